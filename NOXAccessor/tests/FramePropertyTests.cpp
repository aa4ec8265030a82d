// Frame properties read through _AC_GetFrameProperty: the per-unit frame
// locations, the frame document kept by the image handle, rule answers,
// "AxisPosition" and damaged frame sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "NOXLoader/NoxReaderTypes.h"
#include "tests/support/AcValues.h"
#include "tests/support/PrivateInstall.h"

namespace {

using vordal::test::HostedArea;
using vordal::test::NoxImageSetSpec;
using vordal::test::RuleFolderInstall;
using vordal::test::RuleText;
using Params = std::vector<std::pair<std::wstring, std::wstring>>;
namespace nox = vordal::nox;

// A fixed time given to every generated frame, so the frame texts do not depend on when the test
// runs.
constexpr char kCreated[] = "2020-01-02T03:04:05+00:00";

// The frame-properties text the generator writes for a key "zZZZtTTT_0_1"
// of the device: Z position Z.5, time position T, stimulation ROIs 7 and 9,
// and the CH1 scales T.5 and 0.25 as additional data. The Z position is
// then stored with a decimal comma ("Z,5"), as some systems write it.
std::string FrameXml(tagNOXW_DeviceType device, const std::string& key)
{
    int z = 0;
    int t = 0;
    // %d reads decimal despite leading zeros and stops at the first other character, so
    // "z002t003_0_1" gives z = 2 and t = 3.
    EXPECT_EQ(std::sscanf(key.c_str(), "z%dt%d", &z, &t), 2) << key;
    CFrameData frame;
    // Both positions come from the key, so a test can tell from the value which frame was read:
    // z002t003 has Z position 2.5 and time position 3.
    frame.axisPositions = {{"ZSTACK", z + 0.5}, {"TIMELAPSE", t}};
    for (const int32_t id : {7, 9}) {
        CRoiData roi;
        roi.type = "POINT";
        roi.shape = "POINT";
        roi.points = {{id, id}};
        frame.stimulationRois[id] = roi;
    }
    frame.creationDateTime = kCreated;
    CFrameAdditionalData scales;
    // The first scale also follows the key, 3.5 for t003, while 0.25 is the same in each frame.
    scales.scales = {t + 0.5, 0.25};
    scales.channelId = "CH1";
    scales.typeName = "scale";
    std::string text = vordal::test::FramePropertiesXml(device, key, frame, {scales});
    // The closing bracket before the number and the end tag after it make the match cover a whole
    // element value; "2.5" alone could also be found inside a longer number such as "12.5".
    const std::string point = ">" + std::to_string(z) + ".5</commonframe:position>";
    const size_t at = text.find(point);
    EXPECT_NE(at, std::string::npos) << text;
    // EXPECT_NE does not end the function, so the index is checked again before the write. The dot
    // has the same offset in the match as in the pattern: for ">2.5<" it is 2, and swapping one
    // character keeps the text length.
    if (at != std::string::npos) {
        text[at + point.find('.')] = ',';
    }
    return text;
}

// A frame-properties section body: the 4-byte prefix, then the text.
std::string FrameBody(tagNOXW_DeviceType device, const std::string& key)
{
    return nox::XmlBody(FrameXml(device, key));
}

// Z 5 × time 20, ten time points per unit: unit 0 holds z001t001 … z005t010,
// unit 1 z001t011 … z005t020.
NoxImageSetSpec TwoUnitSpec(tagNOXW_DeviceType device = NOXW_DEVICE_LSM)
{
    // The two units of 50 frames together hold the 5 × 20 = 100 frames of the axes. With Z running
    // fastest, a unit of 50 covers ten time points, so time index 10 is the first one in unit 1.
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes = {{"ZSTACK", 5}, {"TIMELAPSE", 20}};
    spec.keyDigits = 3;
    spec.fragmentsPerFrame = 1;
    spec.framesPerUnit = {50, 50};
    // The device is captured by value because the spec, and this function with it, outlives the
    // call that builds it.
    spec.framePropertiesBody = [device](const std::string& key) { return FrameBody(device, key); };
    return spec;
}

// Fixture that adds two faulty rules to the install before each test. A rule file is named "Get",
// the key, then ".xsl", so these answer to the keys "Broken" and "NoResult". The first is an
// unclosed tag and fails as a stylesheet; the second is well-formed but produces text in place of
// a result element.
class FrameProperties : public vordal::test::Library {
protected:
    void SetUp() override
    {
        Library::SetUp();
        // "FrameAdditionalData" and "StimulationROIList" are answered by
        // the embedded rules; these two keys have none.
        rules_.Add("GetBroken.xsl", "<xsl:stylesheet");
        std::string other = RuleText({});
        // 17 is the length of "<Result></Result>". If RuleText stopped writing that exact text,
        // find would return npos and replace would throw, so the change could not go unnoticed.
        other.replace(other.find("<Result></Result>"), 17, "<xsl:text>no result</xsl:text>");
        rules_.Add("GetNoResult.xsl", other);
    }

    // Takes zero-based indices, time first, while the frame keys count from 1: t = 2, z = 1 gives
    // z002t003. A failure is only recorded and the null handle returned, so callers that go on to
    // dereference it rely on success. The caller releases the image.
    AC_HIMAGE Image(HostedArea& host, int64_t t, int64_t z, const wchar_t* channel = L"CH1")
    {
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        EXPECT_EQ(GetImage(host.accessor(), host.area(), channel, axes, 2, &image), VORDA_RESULT_SUCCESS);
        return image;
    }

    RuleFolderInstall rules_;
};

// A frame-property handle, released at the end.
class FrameProperty {
public:
    // An empty parameter set is passed as a null list unless emptyList is set, which lets a test
    // tell "no list" from "a list with nothing in it". The list is local, so it lasts only for the
    // call.
    FrameProperty(AC_HIMAGE image, const wchar_t* key, const Params& params = {}, bool emptyList = false)
    {
        const vordal::test::ParamList list(params);
        result_ = _AC_GetFrameProperty(image, key, params.empty() && !emptyList ? nullptr : list.get(), &handle_);
    }
    // Only a successful request has a handle to release. Copying is deleted below so that two
    // objects cannot release the same one. Tests keep these objects in inner blocks where the
    // property should go before its image.
    ~FrameProperty()
    {
        if (result_ == AC_RESULT_SUCCESS) {
            EXPECT_EQ(_AC_ReleaseProperty(handle_), AC_RESULT_SUCCESS);
        }
    }
    FrameProperty(const FrameProperty&) = delete;
    FrameProperty& operator=(const FrameProperty&) = delete;

    AC_Result result() const { return result_; }
    AC_HPROPERTY handle() const { return handle_; }
    // Views the opaque handle as the library's own record, so tests can look at its fields. Use it
    // only when result() is success, since the handle is otherwise null.
    tagAREA_PROPERTY_HANDLE& record() const { return *static_cast<tagAREA_PROPERTY_HANDLE*>(handle_); }
    // Asks twice: first with no buffer to learn the count, then with a buffer of that size. A
    // negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size. With no values the second call is skipped and the vector is empty.
    std::vector<AC_VALUE> Values(const wchar_t* name) const
    {
        int count = 0;
        EXPECT_EQ(_AC_GetPropertyValue(handle_, name, nullptr, 0, &count), AC_RESULT_SUCCESS);
        std::vector<AC_VALUE> values(static_cast<size_t>(std::max(count, 0)));
        if (count > 0) {
            EXPECT_EQ(_AC_GetPropertyValue(handle_, name, values.data(), count, &count), AC_RESULT_SUCCESS);
        }
        return values;
    }

private:
    AC_HPROPERTY handle_ = nullptr;
    AC_Result result_ = AC_RESULT_FAILURE;
};

// Opens the image handle to the tests, which use it to reach the kept document, the area's
// location cache and the file reader. The image must not be null.
tagIMAGE_HANDLE& Record(AC_HIMAGE image)
{
    return *static_cast<tagIMAGE_HANDLE*>(image);
}

// Reads the image's file reader has made so far.
uint64_t FileReads(AC_HIMAGE image)
{
    // The counter belongs to the file's reader, which the images of one file share, so only the
    // difference between two readings says what a request cost.
    return Record(image).parea_handle->pfile_info->reader.ReadCount();
}

TEST_F(FrameProperties, RuleKeysAnswerFromTheFrameDocument)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    for (const tagNOXW_DeviceType device : {NOXW_DEVICE_LSM, NOXW_DEVICE_CAMERA}) {
        SCOPED_TRACE(device);
        HostedArea host(TwoUnitSpec(device));
        // The zero-based indices 2 and 1 select time 3, so the first scale expected below is 3 +
        // 0.5 = 3.5.
        AC_HIMAGE image = Image(host, 2, 1);  // z002t003
        {
            const FrameProperty data(image, L"FrameAdditionalData", {{L"channelId", L"CH1"}, {L"type", L"scale"}});
            ASSERT_EQ(data.result(), AC_RESULT_SUCCESS);
            const std::vector<AC_VALUE> values = data.Values(L"data");
            ASSERT_EQ(values.size(), 2U);
            EXPECT_EQ(values[0].nType, AC_VT_DOUBLE);
            EXPECT_DOUBLE_EQ(values[0].value.dDouble, 3.5);
            EXPECT_DOUBLE_EQ(values[1].value.dDouble, 0.25);
        }
        {
            // Asked without parameters, so the constructor passes a null list; the rule must
            // answer all the same. The ids come back as strings in document order.
            const FrameProperty rois(image, L"StimulationROIList");
            ASSERT_EQ(rois.result(), AC_RESULT_SUCCESS);
            const std::vector<AC_VALUE> ids = rois.Values(L"id");
            ASSERT_EQ(ids.size(), 2U);
            EXPECT_STREQ(ids[0].value.pszString, L"7");
            EXPECT_STREQ(ids[1].value.pszString, L"9");
        }
        EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
    }
}

TEST_F(FrameProperties, AxisPositionReadsTheFrameDocument)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    HostedArea host(TwoUnitSpec());
    AC_HIMAGE image = Image(host, 0, 3);  // z004t001: "4,5"
    {
        const FrameProperty position(image, L"AxisPosition", {{L"axisName", L"ZSTACK"}});
        ASSERT_EQ(position.result(), AC_RESULT_SUCCESS);
        // No rule result hangs on the handle, although the values can be read from it: this key is
        // not answered by a stylesheet as the others are.
        EXPECT_EQ(position.record().ptns_result, nullptr);
        const std::vector<AC_VALUE> values = position.Values(L"position");
        ASSERT_EQ(values.size(), 1U);
        EXPECT_EQ(values[0].nType, AC_VT_DOUBLE);
        // The stored text is "4,5". A conversion that stopped at the comma would give 4, so this
        // also covers reading the decimal comma.
        EXPECT_DOUBLE_EQ(values[0].value.dDouble, 4.5);
    }
    // The axis name is required: an empty list, a null list and a list with a differently named
    // parameter are refused alike.
    EXPECT_EQ(FrameProperty(image, L"AxisPosition", {}, true).result(), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(FrameProperty(image, L"AxisPosition").result(), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(FrameProperty(image, L"AxisPosition", {{L"axis", L"ZSTACK"}}).result(), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
}

// Uses the reader's counter to tell what a request costs: locations plus frame for the first
// request in a unit, the frame alone for another image of that unit, and nothing for an image that
// holds its document. The requests build on each other's cache state, so their order matters.
TEST_F(FrameProperties, LocationsAreLoadedOncePerUnit)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    HostedArea host(TwoUnitSpec());
    AC_HIMAGE first = Image(host, 0, 0);  // unit 0
    tagAREA_HANDLE& area = *Record(first).parea_handle;
    // Returns -1.0 when there is no value. That cannot pass for a real answer here, since times
    // start at 1 and Z positions at 1.5. The gtest ASSERT macros cannot be used in a lambda that
    // returns a value.
    const auto position = [](AC_HIMAGE image, const wchar_t* axis) {
        const FrameProperty property(image, L"AxisPosition", {{L"axisName", axis}});
        EXPECT_EQ(property.result(), AC_RESULT_SUCCESS);
        const std::vector<AC_VALUE> values =
            property.result() == AC_RESULT_SUCCESS ? property.Values(L"position") : std::vector<AC_VALUE>();
        return values.empty() ? -1.0 : values[0].value.dDouble;
    };
    // Reads of one request: the first of a unit also loads its locations.
    const auto readsOf = [](AC_HIMAGE image, auto request) {
        const uint64_t before = FileReads(image);
        request();
        return FileReads(image) - before;
    };
    const uint64_t loading = readsOf(first, [&] { EXPECT_DOUBLE_EQ(position(first, L"TIMELAPSE"), 1.0); });
    ASSERT_EQ(area.map_unit_frame_location.size(), 1U);
    EXPECT_EQ(area.map_unit_frame_location.at(0).size(), 50U);
    // The image holds its document now: nothing is read for it again.
    EXPECT_EQ(readsOf(first, [&] { EXPECT_DOUBLE_EQ(position(first, L"ZSTACK"), 1.5); }), 0U);
    // Another frame of unit 0 reads only its own frame.
    AC_HIMAGE second = Image(host, 0, 1);  // z002t001, unit 0
    // This cost, for an image with no document in a unit already loaded, is the yardstick for the
    // third image further down.
    const uint64_t frameOnly = readsOf(second, [&] { EXPECT_DOUBLE_EQ(position(second, L"ZSTACK"), 2.5); });
    EXPECT_LT(frameOnly, loading);
    EXPECT_EQ(area.map_unit_frame_location.size(), 1U);

    // Time index 10 is past the ten time points of unit 0, so this request must add a second entry
    // to the cache, under unit number 1.
    AC_HIMAGE later = Image(host, 10, 0);  // z001t011, unit 1
    EXPECT_DOUBLE_EQ(position(later, L"TIMELAPSE"), 11.0);
    ASSERT_EQ(area.map_unit_frame_location.size(), 2U);
    EXPECT_EQ(area.map_unit_frame_location.at(1).count(L"z001t011_0_1"), 1U);
    // Back on unit 0, its locations are not loaded again.
    AC_HIMAGE third = Image(host, 0, 2);  // z003t001, unit 0
    // Equality with frameOnly is the proof: loading the unit's locations again would add reads, as
    // the first request showed.
    EXPECT_EQ(readsOf(third, [&] { EXPECT_DOUBLE_EQ(position(third, L"ZSTACK"), 3.5); }), frameOnly);

    // Unit 0 answers from its cache: a key removed from it is not read again.
    AC_HIMAGE again = Image(host, 1, 0);  // z001t002, unit 0
    // This image has not been asked for a property yet, so it needs the location that is now gone.
    // The answer is a refusal with 0 reads, which shows that a miss in a loaded unit does not go
    // back to the file.
    area.map_unit_frame_location.at(0).erase(L"z001t002_0_1");
    EXPECT_EQ(readsOf(again, [&] {
                  EXPECT_EQ(FrameProperty(again, L"StimulationROIList").result(), AC_RESULT_INVALID_PARAM);
              }),
              0U);
    for (AC_HIMAGE image : {first, second, later, third, again}) {
        EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
    }
}

// A rule runs on the document the image keeps, not on a fresh copy from the file, so a change made
// in that document must show in the next request.
TEST_F(FrameProperties, ReadsSeeEditsOfTheImagesDocument)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    HostedArea host(TwoUnitSpec());
    AC_HIMAGE image = Image(host, 0, 0);
    {
        // This first request is also what makes the image parse and keep its document; without it
        // pdom_parser would be empty below.
        const FrameProperty rois(image, L"StimulationROIList");
        ASSERT_EQ(rois.result(), AC_RESULT_SUCCESS);
        EXPECT_EQ(rois.Values(L"id").size(), 2U);
    }
    // The stimulation ROI 9 removed, as a frame edit would.
    xercesc::DOMDocument* document = Record(image).pdom_parser->getDocument();
    // item() counts from 0 and follows document order, so 1 is the second ROI, the one with id 9.
    xercesc::DOMNode* roi = document->getElementsByTagName(C2X("roi:ROI"))->item(1);
    ASSERT_NE(roi, nullptr);
    // removeChild only detaches the node and hands it back; release() then frees it, which Xerces
    // allows only for a node without a parent.
    roi->getParentNode()->removeChild(roi)->release();
    const FrameProperty rois(image, L"StimulationROIList");
    ASSERT_EQ(rois.result(), AC_RESULT_SUCCESS);
    const std::vector<AC_VALUE> ids = rois.Values(L"id");
    ASSERT_EQ(ids.size(), 1U);
    EXPECT_STREQ(ids[0].value.pszString, L"7");
    EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
}

// A frame edit on a read-write camera image is what the next rule read of
// the frame answers.
TEST_F(FrameProperties, EditedAdditionalDataIsReadBack)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    HostedArea host(TwoUnitSpec(NOXW_DEVICE_CAMERA), "set.nox", AC_OM_READ_WRITE);
    AC_HIMAGE image = Image(host, 2, 1);  // z002t003
    const Params request = {{L"channelId", L"CH1"}, {L"type", L"scale"}};
    {
        const FrameProperty data(image, L"FrameAdditionalData", request);
        ASSERT_EQ(data.result(), AC_RESULT_SUCCESS);
        // Three values replace the stored pair 3.5 and 0.25, so the read back checks that the
        // number of values can change as well as the values.
        AC_VALUE values[] = {vordal::test::Double(4.5), vordal::test::Double(-8), vordal::test::Double(0.125)};
        // The edit takes the record of the property handle, so data must still be open here. The
        // handle is released at the end of the block and a new request reads the result.
        EXPECT_EQ(AC_EditFrameAdditionalDataPropertyXml(&data.record(), L"data", values, 3, L"Update"),
                  AC_RESULT_SUCCESS);
    }
    const FrameProperty data(image, L"FrameAdditionalData", request);
    ASSERT_EQ(data.result(), AC_RESULT_SUCCESS);
    const std::vector<AC_VALUE> values = data.Values(L"data");
    ASSERT_EQ(values.size(), 3U);
    EXPECT_DOUBLE_EQ(values[0].value.dDouble, 4.5);
    EXPECT_DOUBLE_EQ(values[1].value.dDouble, -8);
    EXPECT_DOUBLE_EQ(values[2].value.dDouble, 0.125);
    EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
}

TEST_F(FrameProperties, FailuresRegisterNothing)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    HostedArea host(TwoUnitSpec());
    AC_HIMAGE image = Image(host, 0, 0);
    AC_HPROPERTY out = nullptr;
    // The image, the key and the output pointer are each left null in turn, with the other two
    // valid.
    EXPECT_EQ(_AC_GetFrameProperty(nullptr, L"StimulationROIList", nullptr, &out), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetFrameProperty(image, nullptr, nullptr, &out), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetFrameProperty(image, L"StimulationROIList", nullptr, nullptr), AC_RESULT_INVALID_PARAM);
    // Each kind of failure has its own code: no rule for the key, a stylesheet that cannot run,
    // and one that runs but yields no result. The key with a path in front of a known rule name
    // counts as not found.
    const struct {
        const wchar_t* key;
        AC_Result result;
    } cases[] = {
        {L"NoSuchRule", AC_RESULT_PROPERTY_NOT_FOUND},
        {L"../GetStimulationROIList", AC_RESULT_PROPERTY_NOT_FOUND},
        {L"Broken", AC_RESULT_XALAN_TRANSFORMATION_FAILED},
        {L"NoResult", AC_RESULT_DESERIALIZATION_FAILED},
    };
    for (const auto& c : cases) {
        AC_HPROPERTY handle = nullptr;
        EXPECT_EQ(_AC_GetFrameProperty(image, c.key, nullptr, &handle), c.result) << Utf16ToUtf8(c.key);
        EXPECT_EQ(handle, nullptr);
    }
    // The exported call leaves a null handle behind a failure.
    AC_HPROPERTY exported = reinterpret_cast<AC_HPROPERTY>(&out);
    EXPECT_NE(GetFrameProperty(host.accessor(), image, L"NoSuchRule", nullptr, &exported), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(exported, nullptr);
    EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
}

TEST_F(FrameProperties, ReferenceImagesHaveNone)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec = TwoUnitSpec();
    spec.referenceChannels = {{"CH1"}};
    HostedArea host(spec);
    AC_AXIS_INFO time0[] = {{AC_AT_TIME, 0}};
    AC_HIMAGE image = nullptr;
    // The reference image is requested with a time axis only, unlike the ordinary frames, which
    // need both time and Z.
    ASSERT_EQ(GetImage(host.accessor(), host.area(), L"CH1_ref", time0, 1, &image), VORDA_RESULT_SUCCESS);
    const uint64_t reads = FileReads(image);
    // The refusal must come before any work: the read count stays the same and no unit locations
    // are cached.
    EXPECT_EQ(FrameProperty(image, L"StimulationROIList").result(), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(FileReads(image), reads);
    EXPECT_TRUE(Record(image).parea_handle->map_unit_frame_location.empty());
    EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
}

// Write mode and axis updates: any key gets a plain handle, the file unread.
TEST_F(FrameProperties, WriteModeAndAxisUpdatedAreasAnswerAtOnce)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec = TwoUnitSpec();
    // Three bytes are too few even for the 4-byte prefix, so a request that did read the frame
    // would fail and not merely cost a read.
    spec.framePropertiesBody = [](const std::string&) { return std::string("abc"); };  // never read
    HostedArea host(spec);
    AC_HIMAGE image = Image(host, 0, 0);
    tagAREA_HANDLE& area = *Record(image).parea_handle;
    tagFILE_HANDLE& file = *OwningFileOf(&area);
    // Kept so that the first mode can be switched off again; the lambdas change the live file and
    // area records by reference.
    const int32_t openMode = file.nopen_mode;
    const struct {
        const char* what;
        std::function<void(bool)> set;
    } modes[] = {
        {"write mode", [&](bool on) { file.nopen_mode = on ? AC_OM_WRITE : openMode; }},
        {"axes updated", [&](bool on) { area.baxis_update = on; }},
    };
    for (const auto& mode : modes) {
        mode.set(true);
        const uint64_t reads = FileReads(image);
        {
            // The key has no rule and would normally be "not found"; success here shows that the
            // key is not looked up in these modes.
            const FrameProperty any(image, L"AnyKeyAtAll");
            EXPECT_EQ(any.result(), AC_RESULT_SUCCESS) << mode.what;
            EXPECT_EQ(any.record().ptns_result, nullptr) << mode.what;
        }
        EXPECT_EQ(FileReads(image), reads) << mode.what;
        EXPECT_TRUE(area.map_unit_frame_location.empty()) << mode.what;
        EXPECT_FALSE(Record(image).pdom_parser) << mode.what;
        // Restored before the next round, so that each mode is tested alone and the image is
        // released with the handles in their normal state.
        mode.set(false);
    }
    EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
}

// Unit 0's frame-location section damaged; unit 1 stays sound. The reader
// refuses such a block when it loads it, so no image of unit 0 is handed out
// and its locations are never decoded; unit 1 answers from its own section.
TEST_F(FrameProperties, DamagedLocationsOfOneUnitLeaveTheOtherWorking)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // Writes a number low byte first, whatever the byte order of the machine: 1000 is 0x3E8 and
    // becomes E8 03 00 00.
    const auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    const std::string key = "z001t001_0_1";
    const auto length = static_cast<uint32_t>(key.size());
    // A sound body is an entry count, then for each entry the name length, the name and a block
    // number. The cases announce two entries but hold one, give a length of 1000 for a
    // 12-character name, and end after two of the block number's four bytes.
    const struct {
        const char* what;
        std::string body;
    } damaged[] = {
        {"count past the end", le32(2) + le32(length) + key + le32(3)},
        {"name length past the end", le32(1) + le32(1000) + key + le32(3)},
        {"block number cut off", le32(1) + le32(length) + key + std::string(2, 3)},
    };
    constexpr int32_t kFrameLocationFileCode = 6;
    for (const auto& c : damaged) {
        NoxImageSetSpec spec = TwoUnitSpec();
        // Only the first unit's section is replaced; the second keeps what the spec generates.
        spec.firstUnitSectionOverrides[kFrameLocationFileCode] = c.body;
        HostedArea host(spec);
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}, {AC_AT_Z, 0}};
        AC_HIMAGE refused = nullptr;
        // Only failure is asked for, not a certain code, because the refusal comes from the reader
        // while it loads the block.
        EXPECT_NE(GetImage(host.accessor(), host.area(), L"CH1", axes, 2, &refused), VORDA_RESULT_SUCCESS) << c.what;
        EXPECT_EQ(refused, nullptr) << c.what;
        AC_HIMAGE sound = Image(host, 10, 0);  // z001t011, unit 1
        ASSERT_NE(sound, nullptr) << c.what;
        const FrameProperty position(sound, L"AxisPosition", {{L"axisName", L"TIMELAPSE"}});
        ASSERT_EQ(position.result(), AC_RESULT_SUCCESS) << c.what;
        const std::vector<AC_VALUE> values = position.Values(L"position");
        ASSERT_EQ(values.size(), 1U) << c.what;
        EXPECT_DOUBLE_EQ(values[0].value.dDouble, 11.0) << c.what;
        // The cache must hold unit 1 alone. An entry for unit 0, even an empty one, would mean its
        // damaged section had been taken as loaded.
        const auto& cached = Record(sound).parea_handle->map_unit_frame_location;
        EXPECT_EQ(cached.size(), 1U) << c.what;
        EXPECT_EQ(cached.count(0), 0U) << c.what;
        EXPECT_EQ(ReleaseImage(host.accessor(), sound), VORDA_RESULT_SUCCESS);
    }
}

TEST_F(FrameProperties, DamagedFrameSectionsFailAndKeepNoDocument)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const struct {
        const char* what;
        std::string body;
        // With no value the test accepts any failure; otherwise the code must match exactly.
        std::optional<AC_Result> result;  // none: the reader's own failure
    } damaged[] = {
        // The reader already refuses a body shorter than its prefix.
        {"3-byte body", std::string("\x01\x02\x03", 3), std::nullopt},
        {"text not well-formed", nox::XmlBody("<lsmframe:frameProperties><commonframe:axisValue>"),
         AC_RESULT_FILE_CORRUPT},
        {"no text", nox::XmlBody(""), AC_RESULT_FILE_CORRUPT},
    };
    for (const auto& c : damaged) {
        NoxImageSetSpec spec = TwoUnitSpec();
        // Capturing the case by reference is enough, since the spec and the host both end within
        // this round of the loop.
        spec.framePropertiesBody = [&c](const std::string&) { return c.body; };
        HostedArea host(spec);
        // The image itself is still handed out: damage in the frame text only comes to light when
        // a property is asked for.
        AC_HIMAGE image = Image(host, 0, 0);
        const AC_Result result = FrameProperty(image, L"StimulationROIList").result();
        if (!c.result) {
            EXPECT_NE(result, AC_RESULT_SUCCESS) << c.what;
        } else {
            EXPECT_EQ(result, *c.result) << c.what;
            // A second request, by way of the key that uses no rule, must fail the same way, so
            // the first failure leaves nothing behind that a later one could mistake for a
            // document.
            EXPECT_EQ(FrameProperty(image, L"AxisPosition", {{L"axisName", L"ZSTACK"}}).result(), *c.result)
                << c.what;
        }
        EXPECT_FALSE(Record(image).pdom_parser) << c.what;
        EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
    }
    // A sound file afterwards still works.
    HostedArea sound(TwoUnitSpec());
    // Opened after all the damaged files in the same process, to show that their failures do not
    // carry over to another file.
    AC_HIMAGE image = Image(sound, 0, 0);
    EXPECT_EQ(FrameProperty(image, L"StimulationROIList").result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseImage(sound.accessor(), image), VORDA_RESULT_SUCCESS);
}

}  // namespace
