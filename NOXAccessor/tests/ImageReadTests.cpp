// Frames of Nox files read back through the exported interface as a host
// reads them: handles, sizes, axes, channel ids, the next-image walk and the
// pixels the image-set builder stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/ImageTestSupport.h"

namespace {

using vordal::test::HostedArea;
using vordal::test::ImageSetFramePixels;
using vordal::test::Library;
using vordal::test::NoxImageSetSpec;

// Z 2 × time 3 frames of two channels, each frame two splits of three
// fragments, the twelve stored splits spread 5, 4, 3 over three units so
// that frames 2 and 4 span units; one reference channel.
NoxImageSetSpec SpanningSpec(const std::string& codec)
{
    // Six frames of two splits give twelve stored splits, numbered 0 to 11. Units of 5, 4 and 3
    // hold splits 0-4, 5-8 and 9-11, so frame 2 (splits 4 and 5) and frame 4 (splits 8 and 9) each
    // cross a boundary. Changing an axis size or the split count means the three unit sizes must
    // again add up to frames times splits.
    NoxImageSetSpec spec;
    spec.width = 5;
    spec.height = 12;
    spec.channels = {{"CH1", 16, "0,0,0;255,255,255", 2, codec}, {"CH2", 8, "0,0,0;255,255,255", 1, codec}};
    spec.axes = {{"ZSTACK", 2}, {"TIMELAPSE", 3}};
    spec.fragmentsPerFrame = 3;
    spec.splitCount = 2;
    spec.framesPerUnit = {5, 4, 3};
    spec.referenceChannels = {{"CH1", 16, "0,0,0;255,255,255", 2}};
    return spec;
}

// The library is started before and terminated after each test body. A HostedArea local to the
// body is therefore destroyed, and its handles released, while the library is still running.
class ImageReadEndToEnd : public Library, public ::testing::WithParamInterface<const char*> {};

TEST_P(ImageReadEndToEnd, EveryFrameOfEveryChannelReadsBackAsStored)
{
    const NoxImageSetSpec spec = SpanningSpec(GetParam());
    const HostedArea host(spec);
    for (int frame = 0; frame < 6; ++frame) {
        // Z runs fastest in the stored order: frame 5 is z 1, t 2.
        const int z = frame % 2;
        const int t = frame / 2;
        EXPECT_EQ(host.Frame(L"CH1", t, z), ImageSetFramePixels(spec, frame, "CH1")) << "frame " << frame;
        EXPECT_EQ(host.Frame(L"CH2", t, z), ImageSetFramePixels(spec, frame, "CH2")) << "frame " << frame;
    }
    // Frame index -1 makes the builder's pixel function give the reference image instead of a
    // numbered frame.
    EXPECT_EQ(host.Reference(L"CH1_ref"), ImageSetFramePixels(spec, -1, "CH1"));
}

TEST_P(ImageReadEndToEnd, HandleAnswersItsAxesChannelAndSize)
{
    const HostedArea host(SpanningSpec(GetParam()));
    // Time 2 and Z 1 select frame 5, the last one. The frame key below counts both axes from one,
    // hence z2t3.
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, 2}, {AC_AT_Z, 1}};
    AC_HIMAGE image = nullptr;
    ASSERT_EQ(GetImage(host.accessor(), host.area(), L"CH2", axes, 2, &image), VORDA_RESULT_SUCCESS);
    // Two splits of three fragments, the header blocks bound only when coded.
    const tagIMAGE_HANDLE* record = NOX_AC_GetImageInfoFromHandle(image);
    EXPECT_EQ(record->strframe_key, L"z2t3_0_2");
    EXPECT_EQ(record->vdata_blocks.size(), 6u);
    EXPECT_EQ(record->vheader_blocks.size(), std::string(GetParam()) == "NONE" ? 0u : 6u);
    // The flag belongs to the area, not to this image: frame 5 has splits 10 and 11, both in the
    // last unit, yet the flag is set because frames 2 and 4 cross units.
    EXPECT_TRUE(record->parea_handle->bframe_spans_units);
    CMN_RECT rect{};
    EXPECT_EQ(GetImageSize(host.accessor(), image, &rect), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(rect.width, 5u);
    EXPECT_EQ(rect.height, 12u);
    int count = 0;
    // A null buffer with capacity 0 is a size query: it succeeds and reports the count needed.
    EXPECT_EQ(GetImageAxis(host.accessor(), image, nullptr, 0, &count), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(count, 2);
    AC_AXIS_INFO back[2] = {};
    EXPECT_EQ(_AC_GetImageAxis(image, back, 1, &count), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetImageAxis(host.accessor(), image, back, 2, &count), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(back[0].nType, AC_AT_TIME);
    EXPECT_EQ(back[0].nNumber, 2);
    EXPECT_EQ(back[1].nNumber, 1);
    int length = 0;
    EXPECT_EQ(GetImageChannelId(host.accessor(), image, nullptr, 0, &length), VORDA_RESULT_SUCCESS);
    // The length counts the terminator, so "CH2" needs 4 and a capacity of 3 is refused.
    EXPECT_EQ(length, 4);
    wchar_t id[4] = {};
    EXPECT_EQ(_AC_GetImageChannelId(image, id, 3, &length), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetImageChannelId(host.accessor(), image, id, 4, &length), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(id), L"CH2");
    EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
}

TEST_P(ImageReadEndToEnd, NextImageWalkServesEveryChannelAtEveryFrameInOrder)
{
    const NoxImageSetSpec spec = SpanningSpec(GetParam());
    const HostedArea host(spec);
    const wchar_t* channels[] = {L"CH1", L"CH2"};
    // The walk writes the position it served back into this array, so it is declared outside the
    // loops and passed on unchanged. Channels advance first, then Z, then time.
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}, {AC_AT_Z, 0}};
    for (int frame = 0; frame < 6; ++frame) {
        for (const char* channel : {"CH1", "CH2"}) {
            AC_HIMAGE image = nullptr;
            ASSERT_EQ(GetNextImage(host.accessor(), host.area(), channels, 2, axes, 2, &image), VORDA_RESULT_SUCCESS);
            EXPECT_EQ(axes[0].nNumber, frame / 2);
            EXPECT_EQ(axes[1].nNumber, frame % 2);
            EXPECT_EQ(host.WholeFrame(image), ImageSetFramePixels(spec, frame, channel)) << frame << channel;
            EXPECT_EQ(ReleaseImage(host.accessor(), image), VORDA_RESULT_SUCCESS);
        }
    }
    // Twelve calls have used up six frames of two channels; the thirteenth reports no frame and
    // leaves the handle null.
    AC_HIMAGE image = nullptr;
    EXPECT_EQ(_AC_GetNextImage(host.area(), channels, 2, axes, 2, &image), AC_RESULT_NO_FRAME);
    EXPECT_EQ(image, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Codecs, ImageReadEndToEnd, ::testing::Values("NONE", "LZ4"));

}  // namespace
