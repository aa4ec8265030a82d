// Values handed out from property handles: the two-call protocol, result
// shapes, conversions by xsi:type, ROI names and corners, date-times, and
// the release of handles.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/PropertyValues.h"
#include "NOXAccessor/Properties/ResultValueConversion.h"
#include "NOXAccessor/tests/PropertyTestSupport.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/FakeAccessor.h"
#include "tests/support/FakeRegistration.h"
#include "tests/support/LogCapture.h"

namespace {

using vordal::test::LogCapture;
using vordal::test::RegisteredProperty;
using vordal::test::ResultText;
using vordal::test::TestArea;

// Reads values through property handles and checks counts, conversions, error codes and who owns
// the texts. Most tests build a small result document, attach it to a registered handle and read a
// parameter by name, first for the count and then for the values. Buffers are filled beforehand
// with a marker value, so each test can tell written elements from those left alone. Handles
// without a result are answered according to the open mode of their area. The last tests cover
// releasing handles and creating them from an image and its parameters.
std::string Strings(const std::string& key, const std::vector<std::string>& texts)
{
    std::vector<std::string> values;
    for (const std::string& text : texts) {
        // The text goes into the attribute unescaped, so a quote, an ampersand or a less-than sign
        // in it would break the document.
        values.push_back(R"(xsi:type="StringValue" value=")" + text + "\"");
    }
    return ResultText({{key, values}});
}

// A value no read writes: shows which elements stayed untouched.
AC_VALUE Untouched()
{
    AC_VALUE value{};
    value.nType = AC_VT_RECT;
    value.value.rRect = {12345, 12345, 12345, 12345};
    return value;
}

// Any string, integer, double or point written to the element changes its type and is noticed. A
// written rectangle is noticed only through its x and height, so fixtures must not use 12345 for
// both of these.
bool IsUntouched(const AC_VALUE& value)
{
    return value.nType == AC_VT_RECT && value.value.rRect.x == 12345 && value.value.rRect.height == 12345;
}

// The area is a member so that it outlives the handles declared in a test body. The handles keep
// pointers into it, and their destructors run before it goes away.
class PropertyValues : public ::testing::Test {
protected:
    TestArea area_;
};

TEST_F(PropertyValues, TwoCallProtocol)
{
    const std::string text = Strings("name", {"a", "b", "c"});
    RegisteredProperty property(area_, L"ChannelInfo", &text);

    int needed = -5;
    ASSERT_EQ(_AC_GetPropertyValue(property.get(), L"name", nullptr, 0, &needed), AC_RESULT_SUCCESS);
    EXPECT_EQ(needed, 3);

    struct Case {
        int capacity;
        AC_Result result;
    };
    // Three values are stored, so the capacities are an exact fit, one to spare and one short.
    for (const Case c : {Case{3, AC_RESULT_SUCCESS}, Case{4, AC_RESULT_SUCCESS}, Case{2, AC_RESULT_INSUFFICIENT_BUFFER}}) {
        SCOPED_TRACE(c.capacity);
        LogCapture log;
        // The buffer has four elements whatever capacity is passed, so a write beyond that
        // capacity lands in valid memory and is seen by the marker checks.
        std::vector<AC_VALUE> values(4, Untouched());
        needed = -5;
        EXPECT_EQ(_AC_GetPropertyValue(property.get(), L"name", values.data(), c.capacity, &needed), c.result);
        EXPECT_EQ(needed, 3);
        if (c.result == AC_RESULT_SUCCESS) {
            ASSERT_EQ(values[0].nType, AC_VT_STRING);
            EXPECT_STREQ(values[0].value.pszString, L"a");
            EXPECT_STREQ(values[2].value.pszString, L"c");
            // With a capacity of 4 the count is still 3, and the spare element must not be cleared
            // or filled.
            EXPECT_TRUE(IsUntouched(values[3]));
        } else {
            EXPECT_TRUE(log.Contains(L"FAILED TO GET PROPERTY VALUE - buffer size too small!"));
            // A short buffer gets nothing, not even the two values that would fit.
            for (const AC_VALUE& value : values) {
                EXPECT_TRUE(IsUntouched(value));
            }
        }
    }
}

TEST_F(PropertyValues, InvalidInputsAreRefused)
{
    // The handle carries a readable result, so each row below fails only because of the one
    // argument it spoils.
    const std::string text = Strings("name", {"a"});
    RegisteredProperty property(area_, L"ChannelInfo", &text);
    int notAHandle = 0;
    struct Case {
        const char* what;
        AC_HPROPERTY handle;
        const wchar_t* name;
        bool withNeeded;
    };
    for (const Case& c : {Case{"unregistered", &notAHandle, L"name", true}, Case{"null handle", nullptr, L"name", true},
                          Case{"null name", property.get(), nullptr, true},
                          Case{"null needed", property.get(), L"name", false}}) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        int needed = 77;
        EXPECT_EQ(_AC_GetPropertyValue(c.handle, c.name, nullptr, 0, c.withNeeded ? &needed : nullptr),
                  AC_RESULT_INVALID_PARAM);
        // A direct call leaves the count alone when it refuses its input. The exported call,
        // tested next, behaves differently.
        EXPECT_EQ(needed, 77);
        EXPECT_TRUE(log.Contains(L"INVALID INPUT PARAMETER"));
    }
}

TEST_F(PropertyValues, ExportedCallLeavesMinusOneOnARefusal)
{
    AC_ACCESSOR_DEF def = vordal::test::MakeFakeDefinition();
    // Puts the real functions into an otherwise fake accessor, so the exported call passes through
    // its own layer before it reaches them.
    def.pfnGetPropertyValue = _AC_GetPropertyValue;
    def.pfnReleaseProperty = _AC_ReleaseProperty;
    vordal::test::FakeRegistration registration(L"PROP", def);
    VORDA_HANDLE accessor = nullptr;
    ASSERT_EQ(GetAccessorEx(L"x.prop", &accessor), VORDA_RESULT_SUCCESS);

    int notAHandle = 0;
    int needed = 5;
    EXPECT_EQ(GetPropertyValue(accessor, &notAHandle, L"name", nullptr, 0, &needed), VORDA_RESULT_INVALID_PARAM);
    // The exported layer replaces the caller's 5 with -1 on a refusal, although the function below
    // it does not write the count.
    EXPECT_EQ(needed, -1);

    const std::string text = Strings("name", {"a", "b"});
    RegisteredProperty property(area_, L"ChannelInfo", &text);
    EXPECT_EQ(GetPropertyValue(accessor, property.get(), L"name", nullptr, 0, &needed), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(needed, 2);
    EXPECT_EQ(ReleaseAccessor(&accessor), VORDA_RESULT_SUCCESS);
    Terminate();
}

TEST_F(PropertyValues, ResultShapes)
{
    struct Case {
        const char* what;
        std::string result;
        const wchar_t* name;
        AC_Result expected;
        int needed;
        const wchar_t* logged;  // null: nothing at all
    };
    // Three kinds of nothing: a document without elements is an error, a name that differs only in
    // case is not found, and an element without values is a success with a count of 0. All three
    // write 0 to the count.
    const Case cases[] = {
        {"no elements", ResultText({}), L"name", AC_RESULT_DESERIALIZED_ELEMENT_EMPTY, 0,
         L"DESERIALIZED ELEMENT EMPTY - area prop key = ChannelInfo, output param key = name"},
        {"no match", Strings("name", {"a"}), L"Name", AC_RESULT_PROPERTY_NOT_FOUND, 0, nullptr},
        {"element without values", ResultText({{"name", {}}}), L"name", AC_RESULT_SUCCESS, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegisteredProperty property(area_, L"ChannelInfo", &c.result);
        LogCapture log;
        int needed = 77;
        AC_VALUE value = Untouched();
        EXPECT_EQ(_AC_GetPropertyValue(property.get(), c.name, nullptr, 0, &needed), c.expected);
        EXPECT_EQ(needed, c.needed);
        needed = 77;
        // The same read again with a buffer: code and count must match the size query, and the
        // buffer element must stay as it was.
        EXPECT_EQ(_AC_GetPropertyValue(property.get(), c.name, &value, 1, &needed), c.expected);
        EXPECT_EQ(needed, c.needed);
        EXPECT_TRUE(IsUntouched(value));
        if (c.logged == nullptr) {
            // Covers both calls above: neither a missing name nor an element without values may
            // leave any message.
            EXPECT_TRUE(log.Records().empty());
        } else {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

TEST_F(PropertyValues, AResultWithoutElementListOrWithAHoleIsRefused)
{
    RegisteredProperty property(area_, L"ChannelInfo");
    LogCapture log;
    int needed = 77;
    // The element list is passed separately from the handle, which allows a null list to be tried
    // here without a document that produces one.
    EXPECT_EQ(GetResultPropertyValue(property.record(), nullptr, L"name", nullptr, 0, &needed),
              AC_RESULT_DESERIALIZED_ELEMENT_LIST_EMPTY);
    EXPECT_EQ(needed, 77);
    EXPECT_TRUE(log.Contains(L"ELEMENT LIST EMPTY"));

    // An absent element met while scanning.
    CObjectList holes;
    // A null entry makes the list non-empty, so the scan does start and meets the hole.
    holes.AddTail(nullptr);
    EXPECT_EQ(GetResultPropertyValue(property.record(), &holes, L"name", nullptr, 0, &needed),
              AC_RESULT_DESERIALIZED_ELEMENT_EMPTY);
    // The code is the same as for a document without elements, but there the count is set to 0,
    // while here it keeps its 77.
    EXPECT_EQ(needed, 77);
    EXPECT_TRUE(log.Contains(L"DESERIALIZED ELEMENT EMPTY:'name'"));
}

TEST_F(PropertyValues, HandlesWithoutResultDependOnTheOpenMode)
{
    struct Case {
        int openMode;
        uint32_t dataMode;
        const wchar_t* key;
        AC_Result expected;  // the model answers: "size" is no parameter of "ChannelInfo"
    };
    // Reading modes pass the question on to the model, which refuses it because size is not one of
    // the names of ChannelInfo. Write and append modes are an illegal state, except append with a
    // data mode of 1, where ImageSize is answered. Write with the same data mode stays illegal.
    const Case cases[] = {
        {AC_OM_READ, 0, L"ChannelInfo", AC_RESULT_INVALID_PARAM},
        {AC_OM_READ_WRITE, 0, L"ChannelInfo", AC_RESULT_INVALID_PARAM},
        {AC_OM_WRITE, 0, L"ChannelInfo", AC_RESULT_ILLEGAL_STATE},
        {AC_OM_APPEND, 0, L"ChannelInfo", AC_RESULT_ILLEGAL_STATE},
        {AC_OM_WRITE, 1, L"ImageSize", AC_RESULT_ILLEGAL_STATE},
        {AC_OM_APPEND, 1, L"ImageSize", AC_RESULT_SUCCESS},  // the pyramid's size: a count of 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openMode);
        // A local area instead of the member of the fixture, because the modes are set when the
        // area is built.
        TestArea area(c.openMode, c.dataMode);
        RegisteredProperty property(area, c.key);
        LogCapture log;
        int needed = 77;
        EXPECT_EQ(_AC_GetPropertyValue(property.get(), L"size", nullptr, 0, &needed), c.expected);
        // Compares two truths: the message must appear for an illegal state and must be absent for
        // every other outcome.
        EXPECT_EQ(log.Contains(L"ILLEGAL STATE"), c.expected == AC_RESULT_ILLEGAL_STATE);
    }
}

// Reads every value of name; the needed count after the copy in *count.
std::vector<AC_VALUE> ReadAll(AC_HPROPERTY property, const wchar_t* name, int* count = nullptr)
{
    int needed = 0;
    // EXPECT is used because the ASSERT macros need a function that returns void.
    EXPECT_EQ(_AC_GetPropertyValue(property, name, nullptr, 0, &needed), AC_RESULT_SUCCESS);
    std::vector<AC_VALUE> values(static_cast<size_t>(needed), Untouched());
    // The count is overwritten with the number of values really copied, which can be lower than
    // the first one. The vector keeps its first size: with three stored values and one left out,
    // it has three elements, the count is 2 and the last element still holds the marker.
    EXPECT_EQ(_AC_GetPropertyValue(property, name, values.data(), needed, &needed), AC_RESULT_SUCCESS);
    if (count != nullptr) {
        *count = needed;
    }
    return values;
}

TEST_F(PropertyValues, ValuesAreConvertedByTheirType)
{
    // One parameter can hold values of different types, and each is converted by its own xsi:type.
    // The numbers are stored with a decimal comma as well as a point.
    const std::string text = ResultText({{"v",
                                          {R"(xsi:type="IntValue" value="-42")", R"(xsi:type="IntValue" value="99999999999")",
                                           R"(xsi:type="DoubleValue" value="0,25")", R"(xsi:type="DoubleValue" value="0.25")",
                                           R"(xsi:type="DoubleValue" value="1,5")", R"(xsi:type="PointValue" xValue="7" yValue="-8")",
                                           R"(xsi:type="RectValue" xValue="-1" yValue="2" widthValue="30" heightValue="-4")"}}});
    RegisteredProperty property(area_, L"ObjectiveLensInfo", &text);
    int count = 0;
    const std::vector<AC_VALUE> values = ReadAll(property.get(), L"v", &count);
    // Guards the fixed indexes below.
    ASSERT_EQ(count, 7);
    EXPECT_EQ(values[0].nType, AC_VT_INTEGER);
    EXPECT_EQ(values[0].value.nInteger, -42);
    EXPECT_EQ(values[1].value.nInteger, 0);  // outside 32 bits
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(values[i].nType, AC_VT_DOUBLE);
    }
    // Exact comparison is fine here, since 0.25 and 1.5 have exact binary forms.
    EXPECT_EQ(values[2].value.dDouble, 0.25);
    EXPECT_EQ(values[3].value.dDouble, 0.25);
    EXPECT_EQ(values[4].value.dDouble, 1.5);
    EXPECT_EQ(values[5].nType, AC_VT_POINT);
    EXPECT_EQ(values[5].value.point.x, 7);
    EXPECT_EQ(values[5].value.point.y, -8);
    EXPECT_EQ(values[6].nType, AC_VT_RECT);
    // The rectangle fields are unsigned with 64 bits, so a stored -1 wraps to the largest value
    // and -4 to 2 to the power of 64 minus 4. Negative input is neither refused nor clamped.
    EXPECT_EQ(values[6].value.rRect.x, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(values[6].value.rRect.y, 2u);
    EXPECT_EQ(values[6].value.rRect.width, 30u);
    EXPECT_EQ(values[6].value.rRect.height, static_cast<uint64_t>(-4));
}

TEST_F(PropertyValues, DoubleValuesReadTheSameUnderAnyLocale)
{
    const char* texts[] = {"0,25", "0.25", "1,5", "1.5", "-2,75e1", " 3", "abc", ""};
    // Compares the two readers with each other for every text, including a leading blank, a
    // non-number and the empty text. The two fixed numbers at the end catch the case where both
    // readers go wrong in the same way.
    const auto check = [&] {
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            EXPECT_EQ(ReadDoubleValueText(Utf8ToUtf16(text).c_str()), ParseDecimalPointOrComma(text));
        }
        EXPECT_EQ(ReadDoubleValueText(L"0,25"), 0.25);
        EXPECT_EQ(ReadDoubleValueText(L"1,5"), 1.5);
    };
    check();
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    // The first pass has already run at this point, so a machine without the locale skips only the
    // second pass.
    if (german == nullptr) {
        GTEST_SKIP() << "no de_DE locale installed";
    }
    // Changes the locale of the calling thread only and hands back the one to restore. German
    // number format uses a decimal comma, which would mislead a reader that depends on the locale.
    const locale_t previous = uselocale(german);
    check();
    // The old locale must be back in place before the German one is freed, because a locale still
    // in use must not be freed.
    uselocale(previous);
    freelocale(german);
}

TEST_F(PropertyValues, DateTimesEndingInZGetAnOffset)
{
    struct Case {
        const wchar_t* key;
        const char* stored;
        const wchar_t* handedOut;
    };
    // The final Z becomes +00:00 only for the date-time keys: the same text under UserComment
    // comes back unchanged. A text that already has an offset and an empty text are also left as
    // they are.
    const Case cases[] = {
        {L"CreationDateTime", "2019-06-01T12:00:00Z", L"2019-06-01T12:00:00+00:00"},
        {L"UpdateDateTime", "2020-01-02T03:04:05Z", L"2020-01-02T03:04:05+00:00"},
        {L"CreationDateTime", "2019-06-01T12:00:00+09:00", L"2019-06-01T12:00:00+09:00"},
        {L"CreationDateTime", "", L""},
        {L"UserComment", "2019-06-01T12:00:00Z", L"2019-06-01T12:00:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The parameter is called dateTime in every row, so it is the key of the handle that
        // decides about the conversion.
        const std::string text = Strings("dateTime", {c.stored});
        RegisteredProperty property(area_, c.key, &text);
        const std::vector<AC_VALUE> values = ReadAll(property.get(), L"dateTime");
        ASSERT_EQ(values.size(), 1u);
        EXPECT_STREQ(values[0].value.pszString, c.handedOut);
        // Only a converted text is a copy the handle owns.
        const bool converted = Utf8ToUtf16(c.stored) != c.handedOut;
        // ReadAll makes two calls, yet a converted text adds just one entry, so the size query
        // must not store a copy.
        EXPECT_EQ(property.record().vvalues.size(), converted ? 1u : 0u);
    }
}

TEST_F(PropertyValues, NegativeIdsAreLeftOut)
{
    const std::string text = Strings("id", {"3", "-1", "5"});
    RegisteredProperty property(area_, L"EnabledChannelIdList", &text);
    int needed = 0;
    ASSERT_EQ(_AC_GetPropertyValue(property.get(), L"id", nullptr, 0, &needed), AC_RESULT_SUCCESS);
    // The size query counts all stored values, including the one that will be left out, so it
    // gives an upper bound.
    EXPECT_EQ(needed, 3);
    std::vector<AC_VALUE> values(3, Untouched());
    ASSERT_EQ(_AC_GetPropertyValue(property.get(), L"id", values.data(), 3, &needed), AC_RESULT_SUCCESS);
    // After the copy the count is 2. The kept ids 3 and 5 move together without a gap, and the
    // third element is not written, so a caller has to go by this second count.
    EXPECT_EQ(needed, 2);
    EXPECT_STREQ(values[0].value.pszString, L"3");
    EXPECT_STREQ(values[1].value.pszString, L"5");
    EXPECT_TRUE(IsUntouched(values[2]));
}

TEST_F(PropertyValues, ValuesOfUnknownTypeAreLeftOut)
{
    const std::string text = ResultText(
        {{"v", {R"(xsi:type="IntValue" value="1")", R"(xsi:type="BoolValue" value="true")", R"(xsi:type="IntValue" value="2")"}}});
    RegisteredProperty property(area_, L"SystemInfo", &text);
    int count = 0;
    const std::vector<AC_VALUE> values = ReadAll(property.get(), L"v", &count);
    // The size query gave 3, but the value of unknown type is skipped during the copy. The integer
    // after it moves up to index 1, and index 2 keeps the marker.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(values[0].value.nInteger, 1);
    EXPECT_EQ(values[1].value.nInteger, 2);
    EXPECT_TRUE(IsUntouched(values[2]));
}

// Builds the three elements the region tests need. The data point also carries a width and a
// height, from which the corners are worked out.
std::string RoiResult(const std::string& type, const std::string& shape)
{
    return ResultText({{"type", {R"(xsi:type="StringValue" value=")" + type + "\""}},
                       {"shape", {R"(xsi:type="StringValue" value=")" + shape + "\""}},
                       {"data", {R"(xsi:type="PointValue" xValue="10" yValue="20" widthValue="5" heightValue="3")"}}});
}

TEST_F(PropertyValues, RectanglesAreHandedOutAsFourCorners)
{
    for (const char* shape : {"Rectangle", "Ellipse", "POLYGON"}) {
        SCOPED_TRACE(shape);
        const std::string text = RoiResult("RectangleROI", shape);
        RegisteredProperty property(area_, L"ImagingROIInfo", &text);
        int count = 0;
        const std::vector<AC_VALUE> values = ReadAll(property.get(), L"data", &count);
        ASSERT_EQ(count, 4);
        // The corners lie inside the region, so width and height count the first pixel: x runs
        // from 10 to 10 + 5 - 1 = 14 and y from 20 to 20 + 3 - 1 = 22. They go round the rectangle
        // starting from the stored point, and callers depend on that order.
        const AC_POINT expected[] = {{10, 20}, {14, 20}, {14, 22}, {10, 22}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(values[i].nType, AC_VT_POINT);
            EXPECT_EQ(values[i].value.point.x, expected[i].x);
            EXPECT_EQ(values[i].value.point.y, expected[i].y);
        }
    }
    // Other shapes hand out the stored point as it is.
    const std::string line = RoiResult("LineROI", "Line");
    RegisteredProperty property(area_, L"AnnotationInfo", &line);
    const std::vector<AC_VALUE> values = ReadAll(property.get(), L"data");
    // The width and height stored with the point add no further values here: one stored point
    // gives one point.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].value.point.x, 10);
}

TEST_F(PropertyValues, CornersNeedAPointValue)
{
    const std::string text = ResultText({{"shape", {R"(xsi:type="StringValue" value="Rectangle")"}},
                                         {"data", {R"(xsi:type="StringValue" value="10")"}}});
    RegisteredProperty property(area_, L"AnalysisROIInfo", &text);
    int needed = 0;
    ASSERT_EQ(_AC_GetPropertyValue(property.get(), L"data", nullptr, 0, &needed), AC_RESULT_SUCCESS);
    // The size query answers 4 from the shape alone, before the stored value turns out to be a
    // string.
    EXPECT_EQ(needed, 4);
    std::vector<AC_VALUE> values(4, Untouched());
    // Only the copy finds that there is no point to work from. It fails as a whole and leaves all
    // four elements alone.
    EXPECT_EQ(_AC_GetPropertyValue(property.get(), L"data", values.data(), 4, &needed),
              AC_RESULT_DESERIALIZED_VALUE_EMPTY);
    for (const AC_VALUE& value : values) {
        EXPECT_TRUE(IsUntouched(value));
    }
}

TEST_F(PropertyValues, RoiNamesAreMappedForRoiKeysOnly)
{
    struct Case {
        const wchar_t* key;
        const wchar_t* parameter;
        const char* stored;
        const wchar_t* handedOut;
    };
    // A name is mapped only if key, parameter and text all fit. FreeLineROI becomes LINE as the
    // type of a region key, but stays as stored under shape, under name and under AnnotationInfo.
    // A text with no mapping, such as BackgroundROI, is handed out unchanged.
    const Case cases[] = {
        {L"AnalysisROIInfo", L"type", "FreeLineROI", L"LINE"},
        {L"AnalysisROIInfo", L"type", "RectangleROI", L"CLIP"},
        {L"ImagingROIInfo", L"type", "CLVGyrandoROI", L"CLV_GYRANDO"},
        {L"StimulationROIInfo", L"type", "MappingROI", L"MAPPING"},
        {L"StimulationROIInfo", L"type", "MultiPointROI", L"MULTI_POINT"},
        {L"ImagingROIInfo", L"shape", "Free Region", L"POLYGON"},
        {L"ImagingROIInfo", L"shape", "Ellipse", L"ELLIPSE"},
        {L"ImagingROIInfo", L"shape", "MultiPoint", L"POINT"},
        {L"ImagingROIInfo", L"type", "BackgroundROI", L"BackgroundROI"},
        {L"ImagingROIInfo", L"shape", "FreeLineROI", L"FreeLineROI"},
        {L"AnnotationInfo", L"type", "FreeLineROI", L"FreeLineROI"},
        {L"AnalysisROIInfo", L"name", "FreeLineROI", L"FreeLineROI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string text = ResultText(
            {{Utf16ToUtf8(c.parameter), {std::string(R"(xsi:type="StringValue" value=")") + c.stored + "\""}}});
        RegisteredProperty property(area_, c.key, &text);
        const std::vector<AC_VALUE> values = ReadAll(property.get(), c.parameter);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_STREQ(values[0].value.pszString, c.handedOut);
        // Unlike converted date-times, mapped names add no copy to the handle.
        EXPECT_TRUE(property.record().vvalues.empty());
    }
}

TEST_F(PropertyValues, ReleaseFreesOnceAndRefusesBadHandles)
{
    const std::string text = Strings("dateTime", {"2019-06-01T12:00:00Z"});
    // Created with new so that the test decides when the destructor runs, which has to be after
    // the release by hand.
    auto* property = new RegisteredProperty(area_, L"CreationDateTime", &text);
    const AC_HPROPERTY handle = property->get();
    std::vector<const wchar_t*> handedOut;
    // Each read converts the text again. Later reads must not move or free the texts handed out
    // earlier, because callers still hold those pointers.
    for (int read = 0; read < 3; ++read) {
        handedOut.push_back(ReadAll(handle, L"dateTime")[0].value.pszString);
    }
    // Every text stays readable until the release (ASan checks the reads).
    for (const wchar_t* value : handedOut) {
        EXPECT_STREQ(value, L"2019-06-01T12:00:00+00:00");
    }
    {
        LogCapture log;
        EXPECT_EQ(_AC_ReleaseProperty(handle), AC_RESULT_SUCCESS);
        // The handle is already gone, so its old address must be refused as unregistered and not
        // freed a second time.
        EXPECT_EQ(_AC_ReleaseProperty(handle), AC_RESULT_INVALID_PARAM);
        EXPECT_TRUE(log.Contains(L"FAILED TO RELEASE PROPERTY : INVALID PROPERTY HANDLE"));
        EXPECT_EQ(_AC_ReleaseProperty(nullptr), AC_RESULT_INVALID_PARAM);
        EXPECT_TRUE(log.Contains(L"FAILED TO RELEASE PROPERTY : NULL PROPERTY HANDLE"));
    }
    // The destructor looks the handle up first, finds it no longer registered and skips its own
    // release.
    delete property;
    int needed = 77;
    EXPECT_EQ(_AC_GetPropertyValue(handle, L"dateTime", nullptr, 0, &needed), AC_RESULT_INVALID_PARAM);
}

TEST_F(PropertyValues, CreateHandleTakesTheImageAndItsParameters)
{
    // The key channelId is given twice, with CH1 and then CH2, to show that the later value wins
    // in the map.
    AC_PARAM_ELEMENT elements[3];
    const wchar_t* keys[] = {L"channelId", L"axisName", L"channelId"};
    const wchar_t* texts[] = {L"CH1", L"ZSTACK", L"CH2"};
    for (int i = 0; i < 3; ++i) {
        elements[i].pszKey = keys[i];
        elements[i].pValue = const_cast<wchar_t*>(texts[i]);
    }
    AC_PARAM params;
    params.nSize = 3;
    params.pElements = elements;
    // This handle is never registered, so the unique_ptr owns it and no release call is needed.
    std::unique_ptr<tagAREA_PROPERTY_HANDLE> handle(CreateAREA_PROPERTY_HANDLE(&area_.image, L"AxisPosition", &params));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->strkey, L"AxisPosition");
    EXPECT_EQ(handle->parea_handle, &area_.area);
    EXPECT_EQ(handle->pimage_handle, &area_.image);
    EXPECT_EQ(handle->strframe_key, L"z001t001_0_1");
    EXPECT_EQ(handle->ptns_result, nullptr);
    const std::map<std::wstring, std::wstring> expected = {{L"channelId", L"CH2"}, {L"axisName", L"ZSTACK"}};
    EXPECT_EQ(handle->request_info.mPropertyAdditionalInfoMap, expected);
    // The single name and value pair matches the third and last element, not the first.
    EXPECT_EQ(handle->strparam_name, L"channelId");
    EXPECT_EQ(handle->strparam_value, L"CH2");
    EXPECT_EQ(handle->request_info.pPropertyValues, nullptr);
    EXPECT_EQ(handle->request_info.nNumOfPropertyValues, 0);

    // Null parameters are allowed and simply leave name and value empty.
    std::unique_ptr<tagAREA_PROPERTY_HANDLE> bare(CreateAREA_PROPERTY_HANDLE(&area_.image, L"AxisPosition", nullptr));
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->strparam_name.empty());
    EXPECT_TRUE(bare->strparam_value.empty());

    elements[1].pValue = nullptr;
    // One element with a null value makes the whole creation fail, even though the others are
    // complete.
    EXPECT_EQ(CreateAREA_PROPERTY_HANDLE(&area_.image, L"AxisPosition", &params), nullptr);
    // Restores the value, so that the next failure can only come from the null key.
    elements[1].pValue = const_cast<wchar_t*>(texts[1]);
    elements[2].pszKey = nullptr;
    EXPECT_EQ(CreateAREA_PROPERTY_HANDLE(&area_.image, L"AxisPosition", &params), nullptr);
    EXPECT_EQ(CreateAREA_PROPERTY_HANDLE(nullptr, L"AxisPosition", nullptr), nullptr);
}

}  // namespace
