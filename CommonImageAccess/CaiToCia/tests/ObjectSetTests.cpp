// The document, level, area and image property sets as a host reads them,
// over the test format whose objects answer through the model's own
// handlers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "EntryPointSupport.h"
#include "PropsetSetSupport.h"

using namespace fakefmt;
using namespace ciatest;

namespace {

using Params = HostParams::Entries;

// width x height pixels of `gap` µm with one grey channel, one level per
// grid, a tile at every grid position of every level.
ImageSpec Handled(uint32_t width, uint32_t height, std::vector<LevelSpec> grids, double gap = 1,
                  std::optional<std::wstring> xUnits = kMicrometres, std::optional<std::wstring> yUnits = kMicrometres)
{
    ImageSpec spec = PyramidImage(width, height, std::move(grids));
    // A missing unit stays std::nullopt on its axis; the PixelLength test uses this to build
    // images whose gaps cannot be turned into lengths.
    spec.dimensions = {PixelDim(X, width, gap, xUnits), PixelDim(Y, height, gap, yUnits)};
    // With the table off, the sets come from the model's handlers, so the expected texts in this
    // file follow from the spec's own fields.
    spec.propsetsFromTable = false;
    AddAllTiles(spec);
    return spec;
}

// The document has a switch of its own beside the image's, so a test of handler answers passes
// both Handled images and this spec.
DocSpec HandledDoc()
{
    DocSpec doc;
    doc.propsetsFromTable = false;
    return doc;
}

// The text is the whole set flattened, with keys in order, "; " between entries and points in
// brackets, so a surplus or missing key fails the comparison too. A refused call has the empty
// text. sawLine must hold even where the caller names no log line.
void ExpectAsked(const Asked& asked, AC_Result result, const std::wstring& text)
{
    EXPECT_EQ(asked.result, result);
    EXPECT_EQ(asked.text, text);
    EXPECT_TRUE(asked.sawLine);
}

}  // namespace

TEST(DocumentSets, SystemInfoCommentAndFamily)
{
    // Either part of the version may be empty: the space belongs to neither and appears only
    // between two parts, and the brackets go with the build number.
    const struct {
        const char* name;
        std::wstring hardwareVersion;
        std::wstring build;
        std::wstring version;
    } cases[] = {
        {"version and build", L"2.1", L"1234", L"2.1 (Build 1234)"},
        {"version only", L"2.1", L"", L"2.1"},
        {"build only", L"", L"1234", L"(Build 1234)"},
        {"neither", L"", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The spec is handed over when the handles are made, so each case builds its own document
        // instead of changing a shared one.
        DocSpec doc = HandledDoc();
        doc.hardwareName = L"Scanner";
        doc.hardwareVersion = c.hardwareVersion;
        doc.buildNumber = c.build;
        FakeHandles h({Handled(256, 256, {{1, 1}})}, doc);
        // Document sets are asked for through an area handle. With neither version nor build the
        // set still succeeds and keeps its version key, with an empty value.
        ExpectAsked(AskArea(h.Area(), L"SystemInfo", {}), AC_RESULT_SUCCESS,
                    L"deviceName=; name=Scanner; userName=tests; version=" + c.version);
    }
    FakeHandles h({Handled(256, 256, {{1, 1}})}, HandledDoc());
    ExpectAsked(AskArea(h.Area(), L"UserComment", {}), AC_RESULT_SUCCESS, L"comment=a document of the test format");
    ExpectAsked(AskArea(h.Area(), L"IdInfo", {}), AC_RESULT_SUCCESS, L"familyId=fake-family");
    // These sets take no parameters, and giving one is a plain failure, not the invalid-parameter
    // result that the image sets below return.
    for (const wchar_t* set : {L"SystemInfo", L"UserComment", L"IdInfo"}) {
        ExpectAsked(AskArea(h.Area(), set, Params{{L"id", L"1"}}), AC_RESULT_FAILURE, L"");
    }
}

TEST(LevelSets, PixelLength)
{
    // 0.5 µm pixels; level 2 has a quarter of the width.
    FakeHandles h({Handled(1024, 1024, {{4, 4}, {2, 2}, {1, 1}}, 0.5)}, HandledDoc());
    ExpectAsked(AskArea(h.Area(0, 0), L"PixelLength", {}), AC_RESULT_SUCCESS, L"xLength=0.5; yLength=0.5");
    // The level is 1024 / 256 = 4 times coarser than level 0, so a pixel covers 0.5 * 4 = 2 µm.
    ExpectAsked(AskArea(h.Area(0, 2), L"PixelLength", {}), AC_RESULT_SUCCESS, L"xLength=2; yLength=2");
    // The area handle already fixes the level; a parameter naming another one is refused and not
    // followed.
    ExpectAsked(AskArea(h.Area(0, 2), L"PixelLength", Params{{L"level", L"1"}}), AC_RESULT_FAILURE, L"");

    // Without units on both axes the call succeeds with zero lengths, and the gap of 0.5 is not
    // passed on as if it were micrometres.
    FakeHandles noUnits({Handled(256, 256, {{1, 1}}, 0.5, std::nullopt, std::nullopt)}, HandledDoc());
    ExpectAsked(AskArea(noUnits.Area(), L"PixelLength", {}), AC_RESULT_SUCCESS, L"xLength=0; yLength=0");
    // A unit on one axis only is a failure, not a set with one real length and one zero.
    FakeHandles oneAxis({Handled(256, 256, {{1, 1}}, 0.5, kMicrometres, std::nullopt)}, HandledDoc());
    ExpectAsked(AskArea(oneAxis.Area(), L"PixelLength", {}), AC_RESULT_FAILURE, L"");
}

TEST(ImageSets, AxisPosition)
{
    ImageSpec spec = Handled(256, 256, {{1, 1}});
    spec.dimensions.push_back(EvenAxis(T, 0, 1.5, 2, L"10^0s^1"));
    // This axis exists but has a single plane, which is answered just like the wavelength axis
    // that the image lacks altogether.
    spec.dimensions.push_back(EvenAxis(Z, 3, 1, 1, kMicrometres));
    // This replaces the tiles that Handled added, leaving one for each time point; the last index
    // of CFrameIdx is the time.
    spec.tiles = {{CFrameIdx(0, 0, 0, 0), 0, 0, 0, "t0"}, {CFrameIdx(0, 0, 0, 1), 0, 0, 0, "t1"}};
    FakeHandles h({spec}, HandledDoc());
    // Time index 1 lies one step of 1.5 s after the start at 0, which the set reports as 1500 ms.
    // Index 0 would give 0 whatever the unit.
    AC_HIMAGE image = h.Image(L"0", {AxisAt(AC_AT_TIME, 1)});
    // Names are compared by case, so "timelapse" gets this message, while a known name without a
    // usable axis gets the one about the dimension.
    const std::wstring notAxis = L"Value of the first parameter must be TIMELAPSE, ZSTACK or LAMBDA!";
    CheckFrameCases(image, L"AxisPosition", {
        {"single Z plane", {{L"axisName", L"ZSTACK"}}, AC_RESULT_INVALID_PARAM, L"",
         L"The specified dimension 'Z' is not applicable for this image!"},
        {"no wavelength axis", {{L"axisName", L"LAMBDA"}}, AC_RESULT_INVALID_PARAM, L"",
         L"The specified dimension 'L' is not applicable for this image!"},
        {"lower case", {{L"axisName", L"timelapse"}}, AC_RESULT_INVALID_PARAM, L"", notAxis},
        {"two parameters", {{L"axisName", L"TIMELAPSE"}, {L"axisName", L"TIMELAPSE"}}, AC_RESULT_INVALID_PARAM, L"",
         L"This function expects 1 AC_PARAM!"},
        {"no parameter", {}, AC_RESULT_INVALID_PARAM, L"", L"This function expects 1 AC_PARAM!"},
        {"other key", {{L"axis", L"TIMELAPSE"}}, AC_RESULT_INVALID_PARAM, L"",
         L"Name of the first parameter must be 'axisName'!"},
        // After the refusals: two parameters of one key share the cache key
        // of the one parameter, so a cached set would answer them.
        {"1.5 s in milliseconds", {{L"axisName", L"TIMELAPSE"}}, AC_RESULT_SUCCESS, L"position=1500", L""},
    });
}

TEST(ImageSets, StimulationRegionsAndJpegTables)
{
    ImageSpec jpeg7 = Handled(256, 256, {{1, 1}});
    jpeg7.channel.compression = PixelFrameCompressionType::Jpeg7;
    // The length is given because the third byte is zero: without it the string would end after
    // two bytes instead of nine.
    jpeg7.jpegTables = std::string("\xFF\xD8\x00tables", 9);
    // The copy keeps the tables and differs only in compression, so the refusal at the end of the
    // test can come only from the compression type.
    ImageSpec jpeg = jpeg7;
    jpeg.channel.compression = PixelFrameCompressionType::Jpeg;
    FakeHandles h({jpeg7, jpeg}, HandledDoc());
    AC_HIMAGE image = h.Image();

    // An image without stimulation regions still has a list, with an empty id; asking for the
    // details of a region then fails.
    ExpectAsked(AskFrame(image, L"StimulationROIList", {}), AC_RESULT_SUCCESS, L"id=");
    ExpectAsked(AskFrame(image, L"StimulationROIList", Params{{L"id", L"1"}}, L"This function expects no AC_PARAMS!"),
                AC_RESULT_INVALID_PARAM, L"");
    ExpectAsked(AskFrame(image, L"StimulationROIInfo", Params{{L"roiId", L"1"}}), AC_RESULT_FAILURE, L"");

    // The tables as bytes: a text-typed pointer and their count.
    const Asked tables = AskFrame(image, L"JpegTables", {});
    ASSERT_EQ(tables.result, AC_RESULT_SUCCESS);
    AC_VALUE pointer{};
    AC_VALUE size{};
    int count = 0;
    ASSERT_EQ(_AC_GetPropertyValue(tables.set, L"bufPtr", &pointer, 1, &count), AC_RESULT_SUCCESS);
    ASSERT_EQ(_AC_GetPropertyValue(tables.set, L"bufSize", &size, 1, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(pointer.nType, AC_VT_STRING);
    ASSERT_EQ(size.nType, AC_VT_INTEGER);
    // The size must be asserted before the comparison below reads that many bytes through the
    // pointer. The data holds a zero byte and is not wide text despite its type, so only bufSize
    // tells where it ends.
    ASSERT_EQ(size.value.nInteger, 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pointer.value.pszString), 9), jpeg7.jpegTables);
    ExpectAsked(AskFrame(image, L"JpegTables", Params{{L"id", L"1"}}, L"This function takes no AC_PARAMS!"),
                AC_RESULT_INVALID_PARAM, L"");

    AC_HIMAGE plainJpeg = nullptr;
    ASSERT_EQ(_AC_GetImage(h.Area(0, 0, 1), L"0", nullptr, 0, &plainJpeg), AC_RESULT_SUCCESS);
    ExpectAsked(AskFrame(plainJpeg, L"JpegTables", {},
                         L"Call to 'JpegTables' is only valid in case the frame compression type is Jpeg7!!!"),
                AC_RESULT_ILLEGAL_STATE, L"");
}

TEST(AreaSets, ImageSize)
{
    ImageSpec spec = Handled(512, 512, {{2, 2}, {1, 1, 3}});
    // Widths are looked up by a level's key, not its index: level 1 has key 3 and gets 128, while
    // level 0 keeps 256. Heights stay at 256.
    spec.tileWidthByKey = {{3, 128}};
    FakeHandles h({spec}, HandledDoc());
    ExpectAsked(AskArea(h.Area(0, 0), L"ImageSize", {}), AC_RESULT_SUCCESS, L"size=(256,256)");
    // The level's own key.
    ExpectAsked(AskArea(h.Area(0, 1), L"ImageSize", {}), AC_RESULT_SUCCESS, L"size=(128,256)");
    ExpectAsked(AskArea(h.Area(0, 1), L"ImageSize", Params{{L"level", L"1"}}), AC_RESULT_FAILURE, L"");
}

TEST(AreaSets, AnalysisRoiInfo)
{
    // 2048 pixels across; level 1 has half of them (zoom-out factor 2).
    ImageSpec spec = Handled(2048, 2048, {{8, 8}, {4, 4}});
    // Points are in level-0 pixels. For the area below, (1536, 10) halves to (768, 5) and, less
    // the area's corner (512, 0), gives (256, 5). (1024.9, 1025) halves to (512.45, 512.5) and
    // rounds to (0, 513). The far point halves to 5e9, more than a 32-bit integer holds, and its
    // whole set fails instead of being clamped.
    spec.regionList = {
        {1, L"Region A", L"Polygon", L"PolygonROI", 30, {{1536, 10}, {1024.9, 1025}}},
        {7, L"Empty", L"Rectangle", L"RectangleROI", 0, {}},
        {9, L"Far", L"Polygon", L"PolygonROI", 0, {{1e10, 0}}},
    };
    FakeHandles h({spec}, HandledDoc());
    // Area 2 of level 1: row 0, column 2, at pixel (512, 0) of the level.
    AC_HAREA area = h.Area(2, 1);
    const std::wstring regionA = L"data=(256,5),(0,513); name=Region A; rotation=30; shape=Polygon; type=PolygonROI";
    // The base of an id follows its prefix, so "0x1" and "1" name one region. An id without a
    // region is an invalid parameter, but a region without points is a valid answer with empty
    // data. Key names are compared by case.
    CheckAreaCases(area, L"AnalysisROIInfo", {
        {"hexadecimal id", {{L"roiId", L"0x1"}}, AC_RESULT_SUCCESS, regionA, L""},
        {"no points", {{L"roiId", L"7"}}, AC_RESULT_SUCCESS,
         L"data=; name=Empty; rotation=0; shape=Rectangle; type=RectangleROI", L""},
        {"unknown id", {{L"roiId", L"2"}}, AC_RESULT_INVALID_PARAM, L"", L"Invalid roi ID!"},
        {"point beyond a point's range", {{L"roiId", L"9"}}, AC_RESULT_FAILURE, L"", L""},
        {"two parameters", {{L"roiId", L"1"}, {L"roiId", L"1"}}, AC_RESULT_INVALID_PARAM, L"",
         L"This propset function expects 1 param!"},
        {"no parameter", {}, AC_RESULT_INVALID_PARAM, L"", L"This propset function expects 1 param!"},
        {"other key", {{L"roiID", L"1"}}, AC_RESULT_INVALID_PARAM, L"", L"Name of the first parameter must be 'roiId'!"},
        // After the refusal of two parameters, which share its cache key.
        {"decimal id", {{L"roiId", L"1"}}, AC_RESULT_SUCCESS, regionA, L""},
    });
}
