// The frame "Get" rules (additional data, axis positions, frame key,
// stimulation regions) over frame documents the metadata generator writes
// for a laser-scanning and a camera frame, answered through the value side;
// over an image-properties section they answer nothing. The frame rows run
// once more end to end: an image of a written image set whose frames carry
// those documents, read through GetFrameProperty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/SectionRuleTableSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "Vordaldll/Vordal.h"

namespace {

using namespace vordal::test;
using xmlgen_test::FixedRoi;

constexpr AC_POINT kNoImageSize = {0, 0};
// The frame of the image at time index 2 and Z index 1 of FrameSpec.
constexpr char kFrameKey[] = "z002t003_0_1";

// Positions Z 2.5 and time 1000, stimulation regions 3 (a multipoint region
// of one point with its pan, zoom, focus and transmissivity) and 6 (a
// turned rectangle).
CFrameData FixtureFrame()
{
    CFrameData frame;
    frame.axisPositions = {{"ZSTACK", 2.5}, {"TIMELAPSE", 1000}};
    frame.creationDateTime = xmlgen_test::kFixedClockText;
    CRoiData points = FixedRoi("MULTI_POINT", "POINT", "stim", "s3", {{4, 7}});
    points.xpan = 0.5;
    points.ypan = 1.25;
    points.zoom = 3;
    points.zPosition = -1;
    points.transmissivity = 20;
    frame.stimulationRois[3] = points;
    CRoiData rect = FixedRoi("CLIP", "POLYGON", "rect", "s6", {{5, 5}, {14, 5}, {14, 9}, {5, 9}});
    rect.rotation = 15;
    frame.stimulationRois[6] = rect;
    return frame;
}

// The frame document of a key: the fixture frame with the additional data
// of channel "1" (types "Scale" and "Offset") and of channel "2".
std::string FrameXml(tagNOXW_DeviceType device, const std::string& key)
{
    return FramePropertiesXml(device, key, FixtureFrame(),
                              {{{1.5, 0.25, -2}, "1", "Scale"}, {{7}, "1", "Offset"}, {{9}, "2", "Scale"}});
}

const RuleSection& LsmFrame()
{
    static const RuleSection section{FrameXml(NOXW_DEVICE_LSM, kFrameKey), kNoImageSize};
    return section;
}

const RuleSection& CameraFrame()
{
    static const RuleSection section{FrameXml(NOXW_DEVICE_CAMERA, kFrameKey), kNoImageSize};
    return section;
}

const RuleSection& ImageProperties()
{
    static const RuleSection section{ImagePropertiesOf(xmlgen_test::FillLsmModel), kNoImageSize};
    return section;
}

const RuleParams kScale = {{L"channelId", L"1"}, {L"type", L"Scale"}};
const RuleParams kZ = {{L"axisName", L"ZSTACK"}};
const RuleParams kPoints = {{L"roiId", L"3"}};
const RuleParams kRect = {{L"roiId", L"6"}};

const SectionRuleRow kRows[] = {
    // The laser-scanning frame.
    {"LsmScales", LsmFrame, L"FrameAdditionalData", kScale, L"data", Gives({D(1.5), D(0.25), D(-2)})},
    {"LsmOtherType", LsmFrame, L"FrameAdditionalData", {{L"channelId", L"1"}, {L"type", L"Offset"}}, L"data",
     Gives({D(7)})},
    {"LsmOtherChannel", LsmFrame, L"FrameAdditionalData", {{L"channelId", L"2"}, {L"type", L"Scale"}}, L"data",
     Gives({D(9)})},
    {"LsmNoSuchEntry", LsmFrame, L"FrameAdditionalData", {{L"channelId", L"3"}, {L"type", L"Scale"}}, L"data",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
    {"LsmTypeIsCaseSensitive", LsmFrame, L"FrameAdditionalData", {{L"channelId", L"1"}, {L"type", L"scale"}},
     L"data", Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
    {"LsmAxesValueZ", LsmFrame, L"AxesValue", {}, L"ZSTACK", Gives({D(2.5)})},
    {"LsmAxesValueTime", LsmFrame, L"AxesValue", {}, L"TIMELAPSE", Gives({D(1000)})},
    {"LsmAxesValueNoLambda", LsmFrame, L"AxesValue", {}, L"LAMBDA", Fails(AC_RESULT_PROPERTY_NOT_FOUND)},
    {"LsmAxisPosition", LsmFrame, L"AxisPosition", kZ, L"position", Gives({D(2.5)})},
    {"LsmFrameIndex", LsmFrame, L"FrameIndex", {}, L"id", Gives({S(L"z002t003_0_1")})},
    {"LsmStimulationList", LsmFrame, L"StimulationROIList", {}, L"id", Gives({S(L"3"), S(L"6")})},
    {"LsmBioStimulationList", LsmFrame, L"BIO_StimulationROIList", {}, L"id", Gives({S(L"3"), S(L"6")})},
    {"LsmMultipointType", LsmFrame, L"StimulationROIInfo", kPoints, L"type", Gives({S(L"MULTI_POINT")})},
    {"LsmMultipointShape", LsmFrame, L"StimulationROIInfo", kPoints, L"shape", Gives({S(L"POINT")})},
    {"LsmMultipointPoints", LsmFrame, L"StimulationROIInfo", kPoints, L"data", Gives({P(4, 7)})},
    {"LsmMultipointName", LsmFrame, L"StimulationROIInfo", kPoints, L"name", Gives({S(L"stim")})},
    {"LsmMultipointObjectId", LsmFrame, L"StimulationROIInfo", kPoints, L"objectId", Gives({S(L"s3")})},
    {"LsmMultipointPanX", LsmFrame, L"StimulationROIInfo", kPoints, L"panX", Gives({D(0.5)})},
    {"LsmMultipointPanY", LsmFrame, L"StimulationROIInfo", kPoints, L"panY", Gives({D(1.25)})},
    {"LsmMultipointZoom", LsmFrame, L"StimulationROIInfo", kPoints, L"zoom", Gives({D(3)})},
    {"LsmMultipointFocus", LsmFrame, L"StimulationROIInfo", kPoints, L"zPosition", Gives({D(-1)})},
    {"LsmMultipointTransmissivity", LsmFrame, L"StimulationROIInfo", kPoints, L"transmissivity", Gives({I(20)})},
    {"LsmRectangleType", LsmFrame, L"StimulationROIInfo", kRect, L"type", Gives({S(L"CLIP")})},
    {"LsmRectangleCorners", LsmFrame, L"StimulationROIInfo", kRect, L"data",
     Gives({P(5, 5), P(14, 5), P(14, 9), P(5, 9)})},
    {"LsmUnknownRegion", LsmFrame, L"StimulationROIInfo", {{L"roiId", L"4"}}, L"type",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
    // The camera frame: another root, the same answers.
    {"CameraScales", CameraFrame, L"FrameAdditionalData", kScale, L"data", Gives({D(1.5), D(0.25), D(-2)})},
    {"CameraAxesValueZ", CameraFrame, L"AxesValue", {}, L"ZSTACK", Gives({D(2.5)})},
    {"CameraAxisPosition", CameraFrame, L"AxisPosition", {{L"axisName", L"TIMELAPSE"}}, L"position",
     Gives({D(1000)})},
    {"CameraFrameIndex", CameraFrame, L"FrameIndex", {}, L"id", Gives({S(L"z002t003_0_1")})},
    {"CameraStimulationList", CameraFrame, L"StimulationROIList", {}, L"id", Gives({S(L"3"), S(L"6")})},
    {"CameraBioStimulationList", CameraFrame, L"BIO_StimulationROIList", {}, L"id", Gives({S(L"3"), S(L"6")})},
    {"CameraMultipointPoints", CameraFrame, L"StimulationROIInfo", kPoints, L"data", Gives({P(4, 7)})},
    {"CameraMultipointTransmissivity", CameraFrame, L"StimulationROIInfo", kPoints, L"transmissivity",
     Gives({I(20)})},
    {"CameraRectangleCorners", CameraFrame, L"StimulationROIInfo", kRect, L"data",
     Gives({P(5, 5), P(14, 5), P(14, 9), P(5, 9)})},
    // Over an image-properties section there is no frame to answer from.
    {"NoScalesInImageProperties", ImageProperties, L"FrameAdditionalData", kScale, L"data",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
    {"NoAxesValueInImageProperties", ImageProperties, L"AxesValue", {}, L"ZSTACK",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
    {"NoAxisPositionInImageProperties", ImageProperties, L"AxisPosition", kZ, L"position",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
    {"NoFrameIndexInImageProperties", ImageProperties, L"FrameIndex", {}, L"id", Gives({})},
    {"NoStimulationRegionsInImageProperties", ImageProperties, L"StimulationROIList", {}, L"id", Gives({})},
};

INSTANTIATE_TEST_SUITE_P(FrameRows, SectionRuleTable, ::testing::ValuesIn(kRows), SectionRowName);

// Documents the generator never writes: axis values of one child node or
// without a position are passed over, an entry lacking an attribute does
// not end the search, a position with a decimal comma.
const RuleSection& HandFrame()
{
    static const RuleSection section{
        SectionDocument("lsmframe:frameProperties", {"xsi", "commonframe", "lsmframe"},
                        "<commonframe:axisValue><commonframe:axisType>ZSTACK</commonframe:axisType>"
                        "</commonframe:axisValue>"
                        "<commonframe:axisValue><commonframe:axisType>ZSTACK</commonframe:axisType>"
                        "<commonframe:axisType>LAMBDA</commonframe:axisType></commonframe:axisValue>"
                        "<commonframe:axisValue><commonframe:position>4,5</commonframe:position>"
                        "<commonframe:axisType>ZSTACK</commonframe:axisType>"
                        "<commonframe:position>9</commonframe:position></commonframe:axisValue>"
                        "<commonframe:additionalData channelId=\"1\"><commonframe:scales>5</commonframe:scales>"
                        "</commonframe:additionalData>"
                        "<commonframe:additionalData xsi:type=\"Scale\" channelId=\"1\">"
                        "<commonframe:scales>6</commonframe:scales></commonframe:additionalData>"
                        "<commonframe:additionalData xsi:type=\"Scale\" channelId=\"1\">"
                        "<commonframe:scales>7</commonframe:scales></commonframe:additionalData>"),
        kNoImageSize};
    return section;
}

const SectionRuleRow kHandRows[] = {
    {"FirstPositionOfTheFirstFullAxisValue", HandFrame, L"AxisPosition", kZ, L"position", Gives({D(4.5)})},
    {"AxisWithoutPosition", HandFrame, L"AxisPosition", {{L"axisName", L"LAMBDA"}}, L"position",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
    {"FirstMatchingEntry", HandFrame, L"FrameAdditionalData", kScale, L"data", Gives({D(6)})},
    // One element per axis value, keyed by its first axis type: the first
    // has no position, which reads 0.
    {"MissingPositionReadsZero", HandFrame, L"AxesValue", {}, L"ZSTACK", Gives({D(0)})},
};

INSTANTIATE_TEST_SUITE_P(HandFrameRows, SectionRuleTable, ::testing::ValuesIn(kHandRows), SectionRowName);

// Every value the frame holds for its stimulation regions reads back equal,
// on both devices.
TEST(FrameRules, EveryStimulationRegionOfTheFrameReadsBack)
{
    const CFrameData frame = FixtureFrame();
    ASSERT_FALSE(frame.stimulationRois.empty());
    for (const SectionOf section : {LsmFrame, CameraFrame}) {
        for (const auto& entry : frame.stimulationRois) {
            const int32_t id = entry.first;
            SCOPED_TRACE(id);
            ExpectRegionReadsBack(entry.second, true, [section, id](const wchar_t* name) {
                return SectionRoadAnswer(
                    {"", section, L"StimulationROIInfo", {{L"roiId", std::to_wstring(id)}}, name, {}});
            });
        }
    }
}

TEST(FrameRules, KeyListsInTheirOrder)
{
    ExpectSectionKeyLists({
        {LsmFrame, L"FrameAdditionalData", kScale, {L"data"}},
        {LsmFrame, L"AxisPosition", kZ, {L"position"}},
        {LsmFrame, L"AxesValue", {}, {L"TIMELAPSE", L"ZSTACK"}},
        {HandFrame, L"AxesValue", {}, {L"ZSTACK", L"ZSTACK", L"ZSTACK"}},
        {LsmFrame, L"FrameIndex", {}, {L"id"}},
        {LsmFrame, L"StimulationROIList", {}, {L"id"}},
        {LsmFrame, L"BIO_StimulationROIList", {}, {L"id"}},
        {LsmFrame, L"StimulationROIInfo", kPoints,
         {L"name", L"objectId", L"type", L"transmissivity", L"panX", L"panY", L"zoom", L"zPosition", L"shape",
          L"rotation", L"data"}},
    });
}

// Z 2 x time 3, every frame carrying the document of its own key.
NoxImageSetSpec FrameSpec(tagNOXW_DeviceType device)
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes = {{"ZSTACK", 2}, {"TIMELAPSE", 3}};
    spec.keyDigits = 3;
    spec.fragmentsPerFrame = 1;
    spec.framePropertiesBody = [device](const std::string& key) {
        return vordal::nox::XmlBody(FrameXml(device, key));
    };
    return spec;
}

// The answer of the exported calls to one row, for an image.
RuleAnswer ExportedAnswer(const HostedArea& host, AC_HIMAGE image, const SectionRuleRow& row)
{
    const ParamList params(row.params);
    AC_HPROPERTY property = nullptr;
    const int got = GetFrameProperty(host.accessor(), image, row.key.c_str(),
                                     row.params.empty() ? nullptr : params.get(), &property);
    if (got != VORDA_RESULT_SUCCESS) {
        ADD_FAILURE() << "GetFrameProperty: " << got;
        return Fails(AC_RESULT_FAILURE);
    }
    RuleAnswer answer;
    int count = 0;
    const int sized = GetPropertyValue(host.accessor(), property, row.parameter.c_str(), nullptr, 0, &count);
    if (sized == VORDA_RESULT_SUCCESS && count > 0) {
        std::vector<AC_VALUE> values(static_cast<size_t>(count));
        EXPECT_EQ(GetPropertyValue(host.accessor(), property, row.parameter.c_str(), values.data(), count, &count),
                  VORDA_RESULT_SUCCESS);
        answer.values = RuleValuesOf(values, count);
    } else if (sized != VORDA_RESULT_SUCCESS) {
        answer.result = AC_RESULT_FAILURE;
    }
    EXPECT_EQ(ReleaseProperty(host.accessor(), property), VORDA_RESULT_SUCCESS);
    return answer;
}

class FrameRulesEndToEnd : public Library {};

// Each frame row whose document is its device's frame, through the
// exported calls on the image of that frame.
TEST_F(FrameRulesEndToEnd, RowsThroughGetFrameProperty)
{
    struct Device {
        tagNOXW_DeviceType type;
        SectionOf frame;
    };
    for (const Device& device : {Device{NOXW_DEVICE_LSM, LsmFrame}, Device{NOXW_DEVICE_CAMERA, CameraFrame}}) {
        SCOPED_TRACE(device.type);
        const HostedArea host(FrameSpec(device.type));
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, 2}, {AC_AT_Z, 1}};
        AC_HIMAGE image = nullptr;
        ASSERT_EQ(GetImage(host.accessor(), host.area(), L"CH1", axes, 2, &image), VORDA_RESULT_SUCCESS);
        int rows = 0;
        for (const SectionRuleRow& row : kRows) {
            if (row.section != device.frame) {
                continue;
            }
            SCOPED_TRACE(row.name);
            ++rows;
            // The exported calls report a failure of the value side only
            // as a failure; the rows' failures are not compared.
            const RuleAnswer expected =
                row.expected.result == AC_RESULT_SUCCESS ? row.expected : Fails(AC_RESULT_FAILURE);
            EXPECT_EQ(ExportedAnswer(host, image, row), expected);
        }
        EXPECT_GT(rows, 5);
        EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
    }
}

}  // namespace
