// Values set on the area of a new file in write mode are saved with the
// written unit and read back from the file, opened plainly and with force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/SetterRoundTripRows.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test;

// Rows kept in sections of their own or in records beside the image
// properties, whatever the device: nested channels, regions, annotations,
// overlay items, LUT planes and lists. The values differ from every default,
// so a value lost on the way reads back as something else.
std::vector<RoundTripRow> SectionSetterRows()
{
    // CH2 moves into a new channel G: still an image channel, now nested.
    const Request group{{L"channelId", L"G"}};
    const Request imaging{{L"roiId", L"2"}};
    const Request analysis{{L"roiId", L"4"}};
    const Request text{{L"objectId", L"a1"}};
    const Request scale{{L"objectId", L"a2"}};
    const Request overlay{{L"layer", L"TOP"}, {L"objectId", L"o1"}};
    const Request lut{{L"channelId", L"CH1"}, {L"planeName", L"red"}};
    return {
        {L"ChannelInfo", {{L"channelId", L"CH1"}}, L"name", {Text(L"green")}, Gives({S(L"green")})},
        {L"ChannelInfo", group, L"name", {Text(L"pair")}, Gives({S(L"pair")})},
        {L"ChannelInfo", {{L"channelId", L"CH2"}}, L"parent", {Text(L"G")}, Gives({S(L"G")})},
        {L"ImagingROIInfo", imaging, L"name", {Text(L"field")}, Gives({S(L"field")})},
        {L"ImagingROIInfo", imaging, L"type", {Text(L"CLIP")}, Gives({S(L"CLIP")})},
        {L"ImagingROIInfo", imaging, L"shape", {Text(L"POLYGON")}, Gives({S(L"POLYGON")})},
        {L"ImagingROIInfo", imaging, L"data", {Point(1, 2), Point(9, 3), Point(4, 8)},
         Gives({P(1, 2), P(9, 3), P(4, 8)})},
        {L"ImagingROIInfo", imaging, L"rotation", {Double(15.0)}, Gives({D(15.0)})},
        {L"AnalysisROIInfo", analysis, L"name", {Text(L"cut")}, Gives({S(L"cut")})},
        {L"AnalysisROIInfo", analysis, L"type", {Text(L"LINE")}, Gives({S(L"LINE")})},
        {L"AnalysisROIInfo", analysis, L"shape", {Text(L"LINE")}, Gives({S(L"LINE")})},
        {L"AnalysisROIInfo", analysis, L"data", {Point(3, 4), Point(6, 1)}, Gives({P(3, 4), P(6, 1)})},
        {L"AnnotationInfo", text, L"type", {Text(L"TEXT")}, Gives({S(L"TEXT")})},
        {L"AnnotationInfo", text, L"shape", {Text(L"POINT")}, Gives({S(L"POINT")})},
        {L"AnnotationInfo", text, L"data", {Point(7, 8)}, Gives({P(7, 8)})},
        {L"AnnotationInfo", text, L"text", {Text(L"hello")}, Gives({S(L"hello")})},
        // Only a scale stores its text position.
        {L"AnnotationInfo", scale, L"type", {Text(L"SCALE")}, Gives({S(L"SCALE")})},
        {L"AnnotationInfo", scale, L"shape", {Text(L"LINE")}, Gives({S(L"LINE")})},
        {L"AnnotationInfo", scale, L"data", {Point(1, 1), Point(5, 1)}, Gives({P(1, 1), P(5, 1)})},
        {L"AnnotationInfo", scale, L"textPosition", {Point(2, 3)}, Gives({P(2, 3)})},
        {L"OverlayItemInfo", overlay, L"size", {Integer(12)}, Gives({I(12)})},
        {L"OverlayItemInfo", overlay, L"isBoldStyle", {Integer(1)}, Gives({I(1)})},
        {L"OverlayItemInfo", overlay, L"lineWidth", {Integer(3)}, Gives({I(3)})},
        {L"LUTInfo", lut, L"gamma", {Double(1.5)}, Gives({D(1.5)})},
        {L"LUTInfo", lut, L"highlight", {Integer(200)}, Gives({I(200)})},
        {L"WorkTagList", {}, L"tags", {Text(L"t1"), Text(L"t2")}, Gives({S(L"t1"), S(L"t2")}), false},
        {L"PixelCalibration", {}, L"x", {Double(0.1)}, Gives({D(0.1)})},
        {L"XYStagePosition", {}, L"position", {Point(5, -6)}, Gives({P(5, -6)})},
        {L"PixelLength", {}, L"xLength", {Double(0.25)}, Gives({D(0.25)})},
        {L"SampleInfo", {}, L"age", {Integer(40)}, Gives({I(40)})},
        {L"ScanInfo", {}, L"shotCount", {Integer(2)}, Gives({I(2)})},
        {L"MacroImageInfo", {}, L"slideArea", {Rect(1, 2, 3, 4)}, Gives({R(1, 2, 3, 4)})},
        {L"AxisInfo", {{L"axisName", L"TIMELAPSE"}}, L"maxSize", {Integer(3)}, Gives({I(3)})},
    };
}

// Records a laser-scanning image keeps, and its reference image.
std::vector<RoundTripRow> LsmSetterRows()
{
    return {
        {L"ReferenceChannelInfo", {{L"channelId", L"R1_ref"}}, L"name", {Text(L"ref")}, Gives({S(L"ref")})},
        {L"ReferenceImageSize", {}, L"size", {Point(64, 48)}, Gives({P(64, 48)})},
        {L"ReferenceLUTInfo", {{L"channelId", L"R1_ref"}, {L"planeName", L"green"}}, L"contrast", {Double(0.75)},
         Gives({D(0.75)})},
        {L"OpticalZoom", {}, L"zoom", {Double(3.0)}, Gives({D(3.0)})},
        {L"BrightnessAdjustmentDetectorInfo", {{L"zId", L"3"}, {L"channelId", L"CH1"}}, L"hv", {Double(500.0)},
         Gives({D(500.0)})},
        {L"BrightnessAdjustmentLaserInfo", {{L"zId", L"3"}, {L"laserId", L"L1"}}, L"power", {Double(5.0)},
         Gives({D(5.0)})},
    };
}

// Records a camera image keeps: the device is set first.
std::vector<RoundTripRow> CameraSetterRows()
{
    return {
        {L"AcquireInfo", {}, L"acquireDevice", {Text(L"Camera")}, Gives({S(L"Camera")})},
        {L"CameraAeInfo", {{L"channelId", L"CH1"}}, L"spotSize", {Double(0.5)}, Gives({D(0.5)})},
        {L"CameraWhiteBalanceInfo", {}, L"redGain", {Double(1.25)}, Gives({D(1.25)})},
        {L"CameraContrastFilterInfo", {}, L"value", {Double(0.3)}, Gives({D(0.3)})},
        {L"CameraGammaInfo", {}, L"value", {Double(2.2)}, Gives({D(2.2)})},
        {L"CameraSharpnessFilterInfo", {}, L"value", {Double(0.7)}, Gives({D(0.7)})},
        {L"INDUSTRY_HdrInfo", {}, L"HDRMode", {Text(L"auto")}, Gives({S(L"auto")})},
        {L"INDUSTRY_ZoomMagnification", {}, L"zoomMagnification", {Double(2.5)}, Gives({D(2.5)})},
        {L"INDUSTRY_ImageProcessingInfo", {{L"id", L"p1"}}, L"key", {Text(L"k1"), Text(L"k2")},
         Gives({S(L"k1"), S(L"k2")})},
        {L"INDUSTRY_ImageProcessingInfo", {{L"id", L"p1"}}, L"order", {Integer(3)}, Gives({I(3)})},
    };
}

std::vector<RoundTripRow> Joined(std::vector<std::vector<RoundTripRow>> parts)
{
    std::vector<RoundTripRow> rows;
    for (std::vector<RoundTripRow>& part : parts) {
        for (RoundTripRow& row : part) rows.push_back(std::move(row));
    }
    return rows;
}

// Sets every row on a new file's area, writes three frames of two channels,
// saves, then reads the pixels and every row back opened plainly (the model
// answers) and with force (the rules answer).
void ExpectRowsReadBackFromTheFile(const std::vector<RoundTripRow>& rows)
{
    TempDir dir;
    const NoxImageSetSpec spec;
    {
        NewNoxFile file(dir / "set.nox", spec);
        for (const RoundTripRow& row : rows) {
            SCOPED_TRACE(Utf16ToUtf8(row.key) + "/" + Utf16ToUtf8(row.name));
            AreaProperty property(&file.area(), row.key, row.request);
            ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
            EXPECT_EQ(Set(&property.record(), row.name, row.values), AC_RESULT_SUCCESS);
        }
        const size_t frameSize = size_t{spec.width} * spec.height;
        for (int t = 0; t < 3; ++t) {
            ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", t), FrameBytes(frameSize, 1, t, 0)), AC_RESULT_SUCCESS);
            ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH2", t), FrameBytes(frameSize, 2, t, 0)), AC_RESULT_SUCCESS);
        }
        ASSERT_EQ(file.ReleaseArea(), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    for (const int mode : {AC_OM_READ, AC_OM_FORCE}) {
        SCOPED_TRACE(mode);
        ReadBack read(dir / "set.nox", mode);
        ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
        EXPECT_EQ(read.Frame(L"CH2", 2), FrameBytes(size_t{spec.width} * spec.height, 2, 2, 0));
        for (const RoundTripRow& row : rows) {
            if (!row.hasRule && mode != AC_OM_READ) continue;  // opened with force, only rules answer
            SCOPED_TRACE(Utf16ToUtf8(row.key) + "/" + Utf16ToUtf8(row.name));
            const AreaProperty property(read.area(), row.key, row.request);
            ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
            EXPECT_EQ(AnswerOf(&property.record(), row.name), row.expected);
        }
    }
}

TEST(SetterFileRoundTrip, ValuesSavedInWriteModeReadBackFromTheFile)
{
    ExpectRowsReadBackFromTheFile(Joined({SavedSetterRows(), SectionSetterRows(), LsmSetterRows()}));
}

TEST(SetterFileRoundTrip, CameraValuesSavedInWriteModeReadBackFromTheFile)
{
    ExpectRowsReadBackFromTheFile(Joined({CameraSetterRows(), SavedSetterRows(), SectionSetterRows()}));
}

}  // namespace
