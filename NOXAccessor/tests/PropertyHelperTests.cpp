// The XSLT runs and value helpers of the property code.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Properties/ValueReaders.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/XmlGenerator/Model/FrameData.h"
#include "NOXAccessor/tests/PropertyTestSupport.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/tests/XsltTestSupport.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/AcValues.h"
#include "tests/support/FakeAccessor.h"
#include "tests/support/FakeRegistration.h"
#include "tests/support/LogCapture.h"

namespace {

using vordal::test::LogCapture;
using vordal::test::TestArea;

// A multi-area document written with the older namespace, which the first
// namespace rule brings up to date.
const char kOlderMultiArea[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<wexo:properties xmlns:wexo="http://www.vordal.org/brisca/protocol/wexo/model/wexo">)"
    R"(<wexo:group wexo:name="g1"/></wexo:properties>)";

class TransformXMLTest : public ::testing::Test {
protected:
    // TransformXML finds its rules by resource name, so the resources have to be set up before the
    // first run.
    void SetUp() override { InitResources(); }
    // Each test gets its own copy, so nothing done to the text in one test reaches another.
    std::string xml_ = kOlderMultiArea;
};

TEST_F(TransformXMLTest, SizeThenCopyGiveTheSameBytes)
{
    // Starts at -1, so a size above 0 can only have been written by the call.
    int size = -1;
    ASSERT_EQ(TransformXML(xml_.data(), L"GetWEXONamespace_1", nullptr, &size), AC_RESULT_SUCCESS);
    ASSERT_GT(size, 0);
    // One byte more than needed, filled with '#': if the call wrote a terminator after its output,
    // this byte would show it.
    std::vector<char> output(static_cast<size_t>(size) + 1, '#');
    // The size goes in as the room available and comes back as the bytes used, so the two calls
    // have to agree on it.
    int capacity = size;
    ASSERT_EQ(TransformXML(xml_.data(), L"GetWEXONamespace_1", output.data(), &capacity), AC_RESULT_SUCCESS);
    EXPECT_EQ(capacity, size);
    EXPECT_EQ(output.back(), '#');  // no terminator written
    const std::string text(output.data(), static_cast<size_t>(size));
    EXPECT_NE(text.find("http://www.vordal.org/zem/protocol/wexo/model/wexo"), std::string::npos);
    EXPECT_EQ(text.find("brisca"), std::string::npos);

    // The second rule runs over the first one's output, terminated by the caller.
    output.back() = '\0';
    int second = 0;
    EXPECT_EQ(TransformXML(output.data(), L"GetWEXONamespace_2", nullptr, &second), AC_RESULT_SUCCESS);
    EXPECT_GT(second, 0);
}

TEST_F(TransformXMLTest, ShortBufferCopiesNothing)
{
    int size = 0;
    ASSERT_EQ(TransformXML(xml_.data(), L"GetWEXONamespace_1", nullptr, &size), AC_RESULT_SUCCESS);
    std::vector<char> output(static_cast<size_t>(size), '#');
    // The buffer itself is large enough, but the call is told one byte less. It must go by the
    // number it was given.
    int capacity = size - 1;
    EXPECT_EQ(TransformXML(xml_.data(), L"GetWEXONamespace_1", output.data(), &capacity),
              AC_RESULT_INSUFFICIENT_BUFFER);
    // The needed size comes back with the refusal, so a caller can allocate and try again. The
    // check below shows that not even a part was copied.
    EXPECT_EQ(capacity, size);
    EXPECT_EQ(std::string(output.begin(), output.end()), std::string(output.size(), '#'));
}

TEST_F(TransformXMLTest, Failures)
{
    // The value 5 is checked again at the end: none of the failures may write a size.
    int size = 5;
    EXPECT_EQ(TransformXML(nullptr, L"GetWEXONamespace_1", nullptr, &size), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(TransformXML(xml_.data(), L"GetWEXONamespace_1", nullptr, nullptr), AC_RESULT_INVALID_PARAM);
    {
        LogCapture log;
        // An unknown rule has a result of its own and a log line, unlike the failures below, which
        // come from the document.
        EXPECT_EQ(TransformXML(xml_.data(), L"GetNoSuchRule", nullptr, &size), AC_RESULT_PROPERTY_NOT_FOUND);
        EXPECT_TRUE(log.Contains(L"RESOURCE NOT FOUND"));
    }
    // The tag is never closed, so the document cannot be parsed, though the rule itself is found.
    std::string broken = "<wexo:properties";
    EXPECT_EQ(TransformXML(broken.data(), L"GetWEXONamespace_1", nullptr, &size),
              AC_RESULT_XALAN_TRANSFORMATION_FAILED);
    // A document that declares an entity is not loaded.
    std::string entity = R"(<!DOCTYPE a [<!ENTITY e SYSTEM "file:///etc/passwd">]><a>&e;</a>)";
    EXPECT_EQ(TransformXML(entity.data(), L"GetWEXONamespace_1", nullptr, &size),
              AC_RESULT_XALAN_TRANSFORMATION_FAILED);
    EXPECT_EQ(size, 5);
}

// An edit rule that writes the first new value and the map's "channelId".
std::string EditRule()
{
    // The separator lets one output string show both lookups: "0.1|CH1" is the new value followed
    // by the channel id.
    return vordal::test::TextSheet(
        "<xsl:value-of select=\"external:GetAdditionalInformation_writer('propertyValue','0','0')\"/>"
        "<xsl:text>|</xsl:text>"
        "<xsl:value-of select=\"external:GetAdditionalInformation_writer('channelId','','')\"/>");
}

TEST(TransformXml, WritesDoublesAtFullPrecisionForUpdatesOfLengths)
{
    // Both libraries must be initialised before the transformation is run.
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    AC_VALUE value{};
    value.nType = AC_VT_DOUBLE;
    // 0.1 has no exact binary form, so the number of digits shows: with 20 decimals the stored
    // double reads 0.10000000000000000555, in short form 0.1.
    value.value.dDouble = 0.1;
    tagImagePropertyAdditionalInfo request;
    request.mPropertyAdditionalInfoMap[L"channelId"] = L"CH1";
    request.pPropertyValues = &value;
    request.nNumOfPropertyValues = 1;
    TestArea area;
    struct Case {
        const wchar_t* action;
        const wchar_t* key;
        const char* expected;
    };
    // The second row changes only the action and the third only the key, so the long form is shown
    // to need both an Update and a length key.
    const Case cases[] = {
        {L"Update", L"ReferencePixelLength", "0.10000000000000000555|CH1"},
        {L"Add", L"ReferencePixelLength", "0.1|CH1"},
        {L"Update", L"ReferenceChannelInfo", "0.1|CH1"},
    };
    const std::string rule = EditRule();
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(std::wstring(c.action) + c.key));
        // The key is fixed when the handle is created, so each row needs its own.
        std::unique_ptr<tagAREA_PROPERTY_HANDLE> handle(CreateAREA_PROPERTY_HANDLE(&area.image, c.key, nullptr));
        // Reset for each row, so a run that wrote nothing could not pass on the text of the row
        // before.
        std::string output = "unchanged";
        ASSERT_EQ(TransformXml(c.action, "<a/>", handle.get(), request, rule.c_str(), output), AC_RESULT_SUCCESS);
        EXPECT_EQ(output, c.expected);
    }
}

TEST(TransformXml, FailuresLeaveTheOutput)
{
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    TestArea area;
    tagImagePropertyAdditionalInfo request;
    std::unique_ptr<tagAREA_PROPERTY_HANDLE> handle(
        CreateAREA_PROPERTY_HANDLE(&area.image, L"TransformXmlFailureKey", nullptr));
    std::string output = "unchanged";
    {
        LogCapture log;
        // Here the stylesheet is broken and the document is fine. The result is the same as below,
        // but the log line is missing, so the log tells the two failures apart.
        EXPECT_EQ(TransformXml(L"Update", "<a/>", handle.get(), request, "<not a stylesheet", output),
                  AC_RESULT_XALAN_TRANSFORMATION_FAILED);
        EXPECT_FALSE(log.Contains(L"XALAN TRANSFORMATION FAILED"));
    }
    const std::string rule = EditRule();
    LogCapture log;
    // The other way round: the rule is good and the source document "<a>" is never closed.
    EXPECT_EQ(TransformXml(L"Delete", "<a>", handle.get(), request, rule.c_str(), output),
              AC_RESULT_XALAN_TRANSFORMATION_FAILED);
    EXPECT_TRUE(log.Contains(L"XALAN TRANSFORMATION FAILED"));
    // Checked once after both failures; neither may leave a partial output.
    EXPECT_EQ(output, "unchanged");
}

TEST(IsUpdateDoubleProperty, UpdatesOfLengthsAndCalibrations)
{
    TestArea area;
    struct Case {
        const wchar_t* action;
        const wchar_t* key;
        bool expected;
    };
    // The keys show that the name may stand anywhere in the key, as in XPixelCalibrationY. Upper
    // and lower case count in the action and in the key: "update" and "pixellength" both give
    // false.
    const Case cases[] = {
        {L"Update", L"AcquisitionPixelLength", true}, {L"Update", L"UserPixelCalibration", true},
        {L"Update", L"XPixelCalibrationY", true},     {L"Update", L"ReferencePixelLength", true},
        {L"Add", L"AcquisitionPixelLength", false},   {L"Update", L"ImageSize", false},
        {L"update", L"PixelLength", false},           {L"Update", L"pixellength", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<tagAREA_PROPERTY_HANDLE> handle(CreateAREA_PROPERTY_HANDLE(&area.image, c.key, nullptr));
        EXPECT_EQ(IsUpdateDoubleProperty(handle.get(), c.action), c.expected) << Utf16ToUtf8(c.key);
    }
    // A missing handle is answered with false and not with an assertion.
    EXPECT_FALSE(IsUpdateDoubleProperty(nullptr, L"Update"));
}

using vordal::test::Double;
using vordal::test::Integer;
using vordal::test::Point;
using vordal::test::Text;

TEST(GetValue, ReadsTheTypeItCarries)
{
    std::string narrow = "keep";
    std::wstring wide = L"keep";
    // The micro sign is one wide character but two bytes in UTF-8, so the narrow result also
    // proves the conversion.
    const AC_VALUE micro = Text(L"\u00b5m");
    GetValue(&micro, narrow);
    GetValue(&micro, wide);
    EXPECT_EQ(narrow, "\xc2\xb5m");
    EXPECT_EQ(wide, L"\u00b5m");
    // A null text leaves the target alone, so both strings still hold the value read before.
    const AC_VALUE nullText = Text(nullptr);
    GetValue(&nullText, narrow);
    GetValue(&nullText, wide);
    EXPECT_EQ(narrow, "\xc2\xb5m");
    EXPECT_EQ(wide, L"\u00b5m");

    bool flag = false;
    // The value 2 shows that a flag is true for a number other than 1; the zero below must set it
    // back to false.
    const AC_VALUE two = Integer(2);
    GetValue(&two, flag);
    EXPECT_TRUE(flag);
    const AC_VALUE zero = Integer(0);
    GetValue(&zero, flag);
    EXPECT_FALSE(flag);

    const AC_VALUE rect = vordal::test::Rect(1, 2, 3, 4);
    CMN_RECT out{};
    GetValue(&rect, out);
    EXPECT_EQ(out.width, 3u);
    AC_POINT point{};
    // A negative coordinate, so a conversion to an unsigned type would be noticed.
    const AC_VALUE p = Point(-3, 9);
    GetValue(&p, point);
    EXPECT_EQ(point.x, -3);
    EXPECT_EQ(point.y, 9);
}

TEST(GetValue, AnotherTypeIsAnAssertion)
{
    const AC_VALUE half = Double(0.5);
    int number = 7;
    // The assertion arrives as a thrown const char*, which is caught by hand here because the test
    // looks at its text.
    try {
        GetValue(&half, number);
        FAIL() << "no assertion";
    } catch (const char* message) {
        // rfind with position 0 compares only the beginning, so the test does not depend on the
        // line number that follows.
        EXPECT_EQ(std::string(message).rfind("Assertion failed: file ValueReaders.cpp, line ", 0), 0u) << message;
    }
    // The type is checked before anything is stored, so the target keeps its old value.
    EXPECT_EQ(number, 7);
    std::string text = "keep";
    EXPECT_THROW(GetValue(&half, text), const char*);
    EXPECT_EQ(text, "keep");
    // A null value is an assertion too, unlike a value that carries a null text, which is skipped.
    EXPECT_THROW(GetValue(static_cast<const AC_VALUE*>(nullptr), number), const char*);
}

// An edit entry point that reads its first value as an integer.
AC_Result ReadsAnInteger(AC_HPROPERTY, const wchar_t*, AC_VALUE* values, int)
{
    // With a value of another type GetValue throws, and the exception leaves this function before
    // the return is reached.
    int number = 0;
    GetValue(values, number);
    return AC_RESULT_SUCCESS;
}

TEST(GetValue, AssertionReachesTheHostAsFailure)
{
    AC_ACCESSOR_DEF def = vordal::test::MakeFakeDefinition();
    def.pfnSetPropertyValue = ReadsAnInteger;
    // Ties the fake accessor to files ending in "propset", so GetAccessorEx finds it by the name
    // x.propset.
    vordal::test::FakeRegistration registration(L"PROPSET", def);
    VORDA_HANDLE accessor = nullptr;
    ASSERT_EQ(GetAccessorEx(L"x.propset", &accessor), VORDA_RESULT_SUCCESS);
    AC_VALUE half = Double(0.5);
    // The exception thrown inside the accessor must not pass through the host's entry point; it
    // comes back as a result code.
    EXPECT_EQ(SetPropertyValue(accessor, nullptr, L"value", &half, 1), 13);
    // The same accessor handle still works after the failed call.
    AC_VALUE one = Integer(1);
    EXPECT_EQ(SetPropertyValue(accessor, nullptr, L"value", &one, 1), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseAccessor(&accessor), VORDA_RESULT_SUCCESS);
    Terminate();
}

TEST(ToNum, LeadingDecimalInteger)
{
    // Leading blanks and a sign are accepted and reading stops at the first other character, so
    // "\t-3.9" gives -3. A text without digits gives 0, and 99999999999 is held at the largest
    // int, 2147483647.
    const std::pair<const char*, int> cases[] = {
        {" 42abc", 42}, {"-7", -7}, {"", 0}, {"abc", 0}, {"+5", 5}, {"99999999999", 2147483647}, {"\t-3.9", -3},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ToNum(text), expected) << text;
    }
}

struct TestPoint {
    // With this constructor there is no default one, so points can only be made from an x and a y.
    TestPoint(int px, int py) : x(px), y(py) {}
    int x;
    int y;
};

// The fields of a region-of-interest record that the setter fills.
struct TestRoi {
    // SetRoiData uses these members by name, so they cannot be renamed freely. The names differ
    // from the request keys in places: panX fills xpan and panY fills ypan.
    std::string type;
    std::string objectId;
    int transmissivity = 0;
    std::string name;
    std::string shape;
    double rotation = 0.0;
    std::vector<TestPoint> points;
    double xpan = 0.0;
    double ypan = 0.0;
    double zoom = 0.0;
    double zPosition = 0.0;
};

TEST(SetRoiData, SetsTheNamedField)
{
    TestRoi roi;
    // A point is there beforehand, so the size of 3 shows that "data" replaces the list; appending
    // would give 4.
    roi.points = {TestPoint(1, 1)};
    const AC_VALUE points[] = {Point(1, 2), Point(3, 4), Point(5, 6)};
    ASSERT_EQ(SetRoiData(roi, L"data", points, 3), AC_RESULT_SUCCESS);
    ASSERT_EQ(roi.points.size(), 3u);
    EXPECT_EQ(roi.points[2].x, 5);
    EXPECT_EQ(roi.points[2].y, 6);

    const AC_VALUE name = Text(L"first");
    const AC_VALUE type = Text(L"CLIP");
    const AC_VALUE shape = Text(L"POLYGON");
    const AC_VALUE object = Text(L"obj-1");
    const AC_VALUE transmissivity = Integer(40);
    // Five different numbers, so two fields filled from each other's key would be noticed.
    const AC_VALUE numbers[] = {Double(1.5), Double(2.5), Double(3.5), Double(4.5), Double(5.5)};
    EXPECT_EQ(SetRoiData(roi, L"name", &name, 1), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetRoiData(roi, L"type", &type, 1), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetRoiData(roi, L"shape", &shape, 1), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetRoiData(roi, L"objectId", &object, 1), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetRoiData(roi, L"transmissivity", &transmissivity, 1), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetRoiData(roi, L"rotation", &numbers[0], 1), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetRoiData(roi, L"panX", &numbers[1], 1), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetRoiData(roi, L"panY", &numbers[2], 1), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetRoiData(roi, L"zoom", &numbers[3], 1), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetRoiData(roi, L"zPosition", &numbers[4], 1), AC_RESULT_SUCCESS);
    EXPECT_EQ(roi.name, "first");
    EXPECT_EQ(roi.type, "CLIP");
    EXPECT_EQ(roi.shape, "POLYGON");
    EXPECT_EQ(roi.objectId, "obj-1");
    EXPECT_EQ(roi.transmissivity, 40);
    EXPECT_EQ(roi.rotation, 1.5);
    EXPECT_EQ(roi.xpan, 2.5);
    EXPECT_EQ(roi.ypan, 3.5);
    EXPECT_EQ(roi.zoom, 4.5);
    EXPECT_EQ(roi.zPosition, 5.5);
}

TEST(SetRoiData, RefusalsChangeNothing)
{
    TestRoi roi;
    roi.name = "kept";
    roi.points = {TestPoint(1, 1)};
    const AC_VALUE name = Text(L"other");
    // An unknown field name gives UNSUPPORTED_OPERATION, while a known name with missing values
    // gives INVALID_PARAM.
    EXPECT_EQ(SetRoiData(roi, L"colour", &name, 1), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(SetRoiData(roi, L"name", nullptr, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(SetRoiData(roi, L"name", &name, 0), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(SetRoiData(roi, L"data", nullptr, 1), AC_RESULT_INVALID_PARAM);
    // A list whose second entry is no point is an assertion before any point goes.
    const AC_VALUE mixed[] = {Point(1, 2), Integer(3)};
    // The same list gives two kinds of refusal: a negative count is a result code, the wrong type
    // inside the list is a thrown assertion.
    EXPECT_EQ(SetRoiData(roi, L"data", mixed, -1), AC_RESULT_INVALID_PARAM);
    EXPECT_THROW(SetRoiData(roi, L"data", mixed, 2), const char*);
    EXPECT_EQ(roi.name, "kept");
    // The old point is still there, so the list is not cleared until all new entries have been
    // read.
    ASSERT_EQ(roi.points.size(), 1u);
    EXPECT_EQ(roi.points[0].x, 1);
}

TEST(SetRoiData, AnEmptyPointListEmptiesThePoints)
{
    TestRoi roi;
    roi.points = {TestPoint(1, 1), TestPoint(2, 2)};
    // For "data" a null pointer is allowed when the count is 0, and means an empty list. With a
    // count of 1 it is refused, and "name" refuses a count of 0.
    EXPECT_EQ(SetRoiData(roi, L"data", nullptr, 0), AC_RESULT_SUCCESS);
    EXPECT_TRUE(roi.points.empty());
}

TEST(SetFrameAdditionalData, NumbersBecomeTheScales)
{
    CFrameAdditionalData record;
    const AC_VALUE doubles[] = {Double(0.5), Double(1.0), Double(2.0)};
    ASSERT_EQ(SetFrameAdditionalData(record, L"scales", doubles, 3), AC_RESULT_SUCCESS);
    EXPECT_EQ(record.scales, (std::vector<double>{0.5, 1.0, 2.0}));

    CFrameAdditionalData converted;
    // Integers are accepted among doubles and converted: 4 is stored as 4.0, in the order given.
    const AC_VALUE mixed[] = {Integer(4), Double(0.25)};
    ASSERT_EQ(SetFrameAdditionalData(converted, L"scales", mixed, 2), AC_RESULT_SUCCESS);
    EXPECT_EQ(converted.scales, (std::vector<double>{4.0, 0.25}));

    CFrameAdditionalData refused;
    // A value set beforehand, to show that no refusal clears or replaces the scales.
    refused.scales = {7.0};
    // The first entry is valid and the second is text. The call must refuse the whole list with a
    // result code, without keeping the 1.0; SetRoiData throws in the like case.
    const AC_VALUE text[] = {Double(1.0), Text(L"2")};
    EXPECT_EQ(SetFrameAdditionalData(refused, L"scales", text, 2), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(SetFrameAdditionalData(refused, L"scales", doubles, -1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(SetFrameAdditionalData(refused, L"scales", nullptr, 2), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(refused.scales, (std::vector<double>{7.0}));
}

}  // namespace
