// Host threads writing and reading pyramid files while another reads a Nox
// file: the companion work of one thread never interleaves with another's,
// and every read returns the pixels written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/PyramidFileSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadRounds.h"

namespace {

using namespace vordal::test;

// Three consecutive rounds let the plain reader visit each of its three frames once.
constexpr int kRounds = 3;
// Side lengths in pixels by level: level 1 has half the side of level 0.
constexpr uint64_t kSides[] = {512, 256};

// Writes a two-level pyramid of one 16-bit channel numbered number, then
// reads every level back.
bool WriteAndReadPyramid(const std::filesystem::path& path, int number)
{
    {
        // The inner scope destroys the writer before the reader below opens the same path.
        NewPyramidFile file(path, {kSides[0], kSides[1]},
                            PyramidSpec(kSides[0], {{"CH1", 16, "0,0,0;255,255,255", 2}}));
        for (size_t level = 0; level < 2; ++level) {
            // The written pattern depends on the level and on the thread's number, so pixels that
            // strayed from another level or thread would fail the comparison below.
            if (file.WriteLevel(level, L"CH1", number, kSides[level], 2) != AC_RESULT_SUCCESS) {
                return false;
            }
        }
        if (file.Finish() != AC_RESULT_SUCCESS) {
            return false;
        }
    }
    PyramidReader reader(path);
    if (reader.opened() != AC_RESULT_SUCCESS) {
        return false;
    }
    for (int level = 0; level < 2; ++level) {
        // The rectangle spans the whole level: 512 by 512 at level 0, 256 by 256 at level 1.
        const CMN_RECT rect{0, 0, kSides[level], kSides[level]};
        if (PyramidReader::Read(reader.Image(reader.Level(level), L"CH1"), rect) !=
            PatternRect(level, number, 0, 0, rect, 2)) {
            return false;
        }
    }
    return true;
}

// Returns an empty string on failure, which then differs from the expected frame; a failed release
// counts as a failure even if the pixels were read.
std::string ReadFrame(AC_HAREA area, int64_t t)
{
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}};
    AC_HIMAGE image = nullptr;
    if (_AC_GetImage(area, L"CH1", axes, 1, &image) != AC_RESULT_SUCCESS) {
        return {};
    }
    const std::string bytes = WholeImageBody(image);
    return _AC_ReleaseImage(image) == AC_RESULT_SUCCESS ? bytes : std::string();
}

// The library started for one scope.
struct StartedLibrary {
    // Checked with EXPECT, since GoogleTest's ASSERT macros cannot be used in constructors and
    // destructors.
    StartedLibrary() { EXPECT_EQ(Initialize(), VORDA_RESULT_SUCCESS); }
    ~StartedLibrary() { EXPECT_EQ(Terminate(), VORDA_RESULT_SUCCESS); }
};

TEST(NoxThreads, PyramidWritersAndReadersBesideANoxReader)
{
    // The order of these locals matters: destruction runs backwards, so the hosted area goes
    // first, then the folder, and the library is terminated last.
    const StartedLibrary library;
    const TempDir dir;
    NoxImageSetSpec spec;
    spec.width = 32;
    spec.height = 16;
    spec.channels = {{"CH1", 8, "0,0,0;255,255,255", 1, "LZ4"}};
    spec.axes = {{"TIMELAPSE", 3}};
    const HostedArea nox(spec, "plain.nox");
    // Builds one thread's worker. The number is captured by copy since the parameter is gone when
    // the worker runs. Thread 1 in round 0 writes p1_0.nox, so no two threads or rounds share a
    // file and what they can disturb is only state inside the library.
    const auto pyramid = [&dir](int number) {
        return [&dir, number](int round) {
            return WriteAndReadPyramid(dir / ("p" + std::to_string(number) + "_" + std::to_string(round) + ".nox"),
                                       number);
        };
    };
    // Reads one area that stays open for all rounds, with no pyramid work of its own.
    const auto plain = [&nox, &spec](int round) {
        const int t = round % 3;
        return ReadFrame(nox.area(), t) == ImageSetFramePixels(spec, t, "CH1");
    };
    // The two pyramid workers get different numbers, which sets both their file names and their
    // pixels apart.
    EXPECT_EQ(RunRoundsTogether({pyramid(1), pyramid(2), plain}, kRounds), 0);
}

}  // namespace
