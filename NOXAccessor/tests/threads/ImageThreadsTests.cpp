// Host threads reading the pixels of different files (coded fragments, a
// reference image) while another opens and releases image handles of a
// third file: every read returns the stored pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "tests/support/ThreadRounds.h"

namespace {

using vordal::test::HostedArea;
using vordal::test::ImageSetFramePixels;
using vordal::test::NoxImageSetSpec;

// Six consecutive rounds take round % 4 through all four time points and repeat two of them.
constexpr int kRounds = 6;

// Pixels for the readers to compare: coded frames in four fragments each, plus an uncoded 8-bit
// reference image whose device name differs between the files.
NoxImageSetSpec ThreadSpec(const std::string& device)
{
    NoxImageSetSpec spec;
    spec.width = 64;
    spec.height = 40;
    spec.channels = {{"CH1", 16, "0,0,0;255,255,255", 2, "LZ4"}};
    spec.axes = {{"TIMELAPSE", 4}};
    spec.fragmentsPerFrame = 4;
    // Two units of 2 frames add up to the 4 time points of the axis above.
    spec.framesPerUnit = {2, 2};
    spec.referenceChannels = {{"CH1", 8, "0,0,0;255,255,255", 1}};
    spec.referenceDevice = device;
    return spec;
}

// The whole frame of an image handle, or "" on any failure.
std::string ReadWhole(AC_HIMAGE image)
{
    CMN_RECT rect{};
    uint64_t size = 0;
    if (_AC_GetImagePosition(image, &rect) != AC_RESULT_SUCCESS ||
        _AC_GetImageBody(image, &rect, nullptr, 0, &size) != AC_RESULT_SUCCESS) {
        return {};
    }
    std::string bytes(size, '\0');
    if (_AC_GetImageBody(image, &rect, reinterpret_cast<uint8_t*>(bytes.data()), size, &size) != AC_RESULT_SUCCESS) {
        return {};
    }
    return bytes;
}

// An empty string stands for any failure, so the caller's comparison with the expected pixels
// fails without a separate result code.
std::string Read(AC_HAREA area, const wchar_t* channel, int64_t t)
{
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}};
    AC_HIMAGE image = nullptr;
    if (_AC_GetImage(area, channel, axes, 1, &image) != AC_RESULT_SUCCESS) {
        return {};
    }
    const std::string bytes = ReadWhole(image);
    // The handle is released even when the read failed, and a failed release discards pixels that
    // were read well.
    return _AC_ReleaseImage(image) == AC_RESULT_SUCCESS ? bytes : std::string();
}

// The library started for one scope.
struct StartedLibrary {
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns from the function and
    // cannot be used in a constructor or destructor.
    StartedLibrary() { EXPECT_EQ(Initialize(), VORDA_RESULT_SUCCESS); }
    ~StartedLibrary() { EXPECT_EQ(Terminate(), VORDA_RESULT_SUCCESS); }
};

TEST(NoxThreads, ReadersOfDifferentFilesGetTheirOwnPixels)
{
    // Declared first so that it is destroyed last: the three hosted areas go before Terminate
    // runs.
    const StartedLibrary library;
    const NoxImageSetSpec camera = ThreadSpec("CAMERA");
    const NoxImageSetSpec lsm = ThreadSpec("LSM");
    const HostedArea first(camera, "camera.nox");
    const HostedArea second(lsm, "lsm.nox");
    const HostedArea third(lsm, "handles.nox");
    // The worker keeps references only, so the area and the spec passed in must outlive the run;
    // both are locals of the test.
    const auto reader = [](const HostedArea& host, const NoxImageSetSpec& spec) {
        return [&host, &spec](int round) {
            const int t = round % 4;
            return Read(host.area(), L"CH1", t) == ImageSetFramePixels(spec, t, "CH1") &&
                   Read(host.area(), L"CH1_ref", 0) == ImageSetFramePixels(spec, -1, "CH1");
        };
    };
    // Holds four image handles at once before releasing them. The start is rotated by the round:
    // round 1 opens the frames 1, 2, 3, 0.
    const auto handles = [&third](int round) {
        std::vector<AC_HIMAGE> made;
        bool ok = true;
        for (int64_t t = 0; t < 4; ++t) {
            AC_AXIS_INFO axes[] = {{AC_AT_TIME, (t + round) % 4}};
            AC_HIMAGE image = nullptr;
            // The call stands before "&& ok" so that it still runs after an earlier failure; the
            // release loop below does the same.
            ok = _AC_GetImage(third.area(), L"CH1", axes, 1, &image) == AC_RESULT_SUCCESS && ok;
            made.push_back(image);
        }
        for (AC_HIMAGE image : made) {
            ok = _AC_ReleaseImage(image) == AC_RESULT_SUCCESS && ok;
        }
        return ok;
    };
    EXPECT_EQ(vordal::test::RunRoundsTogether({reader(first, camera), reader(second, lsm), handles}, kRounds), 0);
}

}  // namespace
