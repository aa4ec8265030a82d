// Frames of Nox files read back through the exported interface as a host
// reads them: handles, sizes, axes, channel ids, the next-image walk and the
// pixels the image-set builder stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::ImageSetFramePixels;
using vordal::test::NoxImageSetSpec;
using vordal::test::TempDir;
using vordal::test::Wide;

// Z 2 × time 3 frames of two channels, each frame two splits of three
// fragments, the twelve stored splits spread 5, 4, 3 over three units so
// that frames 2 and 4 span units; one reference channel.
NoxImageSetSpec SpanningSpec(const std::string& codec)
{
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

// A host with one accessor: opens a written set and walks down to area 0.
class HostedArea {
public:
    explicit HostedArea(const NoxImageSetSpec& spec, const std::string& name = "set.nox")
    {
        path_ = dir_.path() / name;
        vordal::test::WriteImageSet(path_, spec);
        EXPECT_EQ(GetAccessor(Wide(path_).c_str(), &accessor_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Connect(accessor_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Open(accessor_, Wide(path_).c_str(), AC_OM_READ, &file_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(GetGroup(accessor_, file_, 0, &group_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(GetArea(accessor_, group_, 0, 0, &area_), VORDA_RESULT_SUCCESS);
    }
    ~HostedArea()
    {
        EXPECT_EQ(ReleaseArea(accessor_, area_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(ReleaseGroup(accessor_, group_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Close(accessor_, file_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Disconnect(accessor_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(ReleaseAccessor(&accessor_), VORDA_RESULT_SUCCESS);
    }
    HostedArea(const HostedArea&) = delete;
    HostedArea& operator=(const HostedArea&) = delete;

    VORDA_HANDLE accessor() const { return accessor_; }
    AC_HAREA area() const { return area_; }
    const fs::path& path() const { return path_; }

    // The whole frame of an image through GetImageSize and GetImageBody.
    std::string WholeFrame(AC_HIMAGE image) const
    {
        CMN_RECT rect{};
        EXPECT_EQ(GetImageSize(accessor_, image, &rect), VORDA_RESULT_SUCCESS);
        uint64_t size = 0;
        EXPECT_EQ(GetImageBody(accessor_, image, &rect, nullptr, 0, &size), VORDA_RESULT_SUCCESS);
        std::string bytes(size, '\0');
        EXPECT_EQ(GetImageBody(accessor_, image, &rect, reinterpret_cast<uint8_t*>(bytes.data()), size, &size),
                  VORDA_RESULT_SUCCESS);
        return bytes;
    }
    // The whole frame of a channel at (t, z).
    std::string Frame(const wchar_t* channel, int64_t t, int64_t z) const
    {
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        EXPECT_EQ(GetImage(accessor_, area_, channel, axes, 2, &image), VORDA_RESULT_SUCCESS);
        const std::string bytes = WholeFrame(image);
        EXPECT_EQ(ReleaseImage(accessor_, image), VORDA_RESULT_SUCCESS);
        return bytes;
    }
    std::string Reference(const wchar_t* channel) const
    {
        AC_AXIS_INFO time0[] = {{AC_AT_TIME, 0}};
        AC_HIMAGE image = nullptr;
        EXPECT_EQ(GetImage(accessor_, area_, channel, time0, 1, &image), VORDA_RESULT_SUCCESS);
        const std::string bytes = image != nullptr ? WholeFrame(image) : std::string();
        EXPECT_EQ(ReleaseImage(accessor_, image), VORDA_RESULT_SUCCESS);
        return bytes;
    }

private:
    TempDir dir_;
    fs::path path_;
    VORDA_HANDLE accessor_ = nullptr;
    AC_HFILE file_ = nullptr;
    AC_HGROUP group_ = nullptr;
    AC_HAREA area_ = nullptr;
};

class Library : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Initialize(), VORDA_RESULT_SUCCESS); }
    void TearDown() override { EXPECT_EQ(Terminate(), VORDA_RESULT_SUCCESS); }
};

class ImageReadEndToEnd : public Library, public ::testing::WithParamInterface<const char*> {};

TEST_P(ImageReadEndToEnd, EveryFrameOfEveryChannelReadsBackAsStored)
{
    const NoxImageSetSpec spec = SpanningSpec(GetParam());
    const HostedArea host(spec);
    for (int frame = 0; frame < 6; ++frame) {
        const int z = frame % 2;
        const int t = frame / 2;
        EXPECT_EQ(host.Frame(L"CH1", t, z), ImageSetFramePixels(spec, frame, "CH1")) << "frame " << frame;
        EXPECT_EQ(host.Frame(L"CH2", t, z), ImageSetFramePixels(spec, frame, "CH2")) << "frame " << frame;
    }
    EXPECT_EQ(host.Reference(L"CH1_ref"), ImageSetFramePixels(spec, -1, "CH1"));
}

TEST_P(ImageReadEndToEnd, HandleAnswersItsAxesChannelAndSize)
{
    const HostedArea host(SpanningSpec(GetParam()));
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, 2}, {AC_AT_Z, 1}};
    AC_HIMAGE image = nullptr;
    ASSERT_EQ(GetImage(host.accessor(), host.area(), L"CH2", axes, 2, &image), VORDA_RESULT_SUCCESS);
    // Two splits of three fragments, the header blocks bound only when coded.
    const tagIMAGE_HANDLE* record = NOX_AC_GetImageInfoFromHandle(image);
    EXPECT_EQ(record->strframe_key, L"z2t3_0_2");
    EXPECT_EQ(record->vdata_blocks.size(), 6u);
    EXPECT_EQ(record->vheader_blocks.size(), std::string(GetParam()) == "NONE" ? 0u : 6u);
    EXPECT_TRUE(record->parea_handle->bframe_spans_units);
    CMN_RECT rect{};
    EXPECT_EQ(GetImageSize(host.accessor(), image, &rect), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(rect.width, 5u);
    EXPECT_EQ(rect.height, 12u);
    int count = 0;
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
    AC_HIMAGE image = nullptr;
    EXPECT_EQ(_AC_GetNextImage(host.area(), channels, 2, axes, 2, &image), AC_RESULT_NO_FRAME);
    EXPECT_EQ(image, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Codecs, ImageReadEndToEnd, ::testing::Values("NONE", "LZ4"));

}  // namespace
