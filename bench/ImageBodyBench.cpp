// Pixel reads through image handles against the bare reads they stand on:
// whole frames through GetImageBody beside NOXL_GetBlockBody of the same
// data blocks (plain, and LZ4 with PAL_Decode), 512 × 512 tiles of an
// 8192 × 8192 frame beside reading just the overlapping fragments and
// copying their rows, and the cost of making and releasing an image handle
// at early and late frames of a 3-unit, 3000-frame file. The throughput
// ratios (ours / bare) are printed at the end.
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/NoxImageSetBuilder.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::NoxImageSetSpec;

constexpr int kFrames = 4;
// The tile loops rely on these sizes dividing evenly: kLargeSide is 16 tiles across, and a tile is
// exactly 4 fragments high (512 / 128). A tile size that is not a multiple of kLargeFragmentRows
// would make TilesBlocks copy the wrong rows.
constexpr uint32_t kTile = 512;
constexpr uint32_t kLargeSide = 8192;
constexpr uint32_t kLargeFragmentRows = 128;
constexpr int kManyFrames = 3000;

// One written file opened down to its area, with a handle per frame.
struct OpenedSet {
    fs::path path;
    // These handles are opened from the accessor downwards, and each is obtained through the one
    // before it, so the destructor lets them go in the opposite order.
    VORDA_HANDLE accessor = nullptr;
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
    std::vector<AC_HIMAGE> images;

    OpenedSet(const fs::path& where, const NoxImageSetSpec& spec, int handles) : path(where)
    {
        vordal::test::WriteImageSet(path, spec);
        const std::wstring wide = path.wstring();
        // The chain stops at the first call that fails, and failure ends the program. A
        // constructed set therefore has its area open, and neither the destructor nor the
        // benchmarks check for null.
        if (GetAccessor(wide.c_str(), &accessor) != 0 || Connect(accessor) != 0 ||
            Open(accessor, wide.c_str(), AC_OM_READ, &file) != 0 || GetGroup(accessor, file, 0, &group) != 0 ||
            GetArea(accessor, group, 0, 0, &area) != 0) {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            std::exit(1);
        }
        // Frame t is taken by its time position, so images[t] is frame t. With handles at 0 the
        // vector stays empty, and Blocks and ReadFrames have nothing to work on.
        for (int t = 0; t < handles; ++t) {
            AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}};
            AC_HIMAGE image = nullptr;
            if (_AC_GetImage(area, L"CH1", axes, 1, &image) != AC_RESULT_SUCCESS) {
                std::fprintf(stderr, "no image %d\n", t);
                std::exit(1);
            }
            images.push_back(image);
        }
    }
    ~OpenedSet()
    {
        for (AC_HIMAGE image : images) _AC_ReleaseImage(image);
        ReleaseArea(accessor, area);
        ReleaseGroup(accessor, group);
        Close(accessor, file);
        Disconnect(accessor);
        ReleaseAccessor(&accessor);
    }
    // The reference points into the info record behind the image handle, so it is to be used only
    // while this set still holds that handle. The frame must be below the handle count given to
    // the constructor.
    const std::vector<tagNOXL_BLOCK*>& Blocks(size_t frame) const
    {
        return NOX_AC_GetImageInfoFromHandle(images[frame])->vdata_blocks;
    }
};

// depth is in bytes per pixel and gives the bit count as depth * 8, so 2 means 16-bit pixels. The
// channel has to stay CH1, the name under which the images are asked for.
NoxImageSetSpec FrameSpec(uint32_t side, uint32_t depth, const char* codec, int fragments, int frames)
{
    NoxImageSetSpec spec;
    spec.width = side;
    spec.height = side;
    spec.channels = {{"CH1", depth * 8, "0,0,0;255,255,255", depth, codec}};
    spec.axes = {{"TIMELAPSE", frames}};
    spec.fragmentsPerFrame = fragments;
    return spec;
}

// Shared by all benchmarks through g. The sets are borrowed pointers to locals of main, while the
// three buffers are owned here and reused, so no timed loop allocates them.
struct Fixtures {
    fs::path folder;
    OpenedSet* plain = nullptr;
    OpenedSet* lz4 = nullptr;
    OpenedSet* large = nullptr;
    OpenedSet* many = nullptr;
    std::vector<uint8_t> out;
    std::vector<uint8_t> scratch;
    std::vector<uint8_t> coded;
};

Fixtures* g = nullptr;

// One iteration reads every frame of the set into the same start of out, each overwriting the
// last. The buffer must hold side * side * depth bytes: 8 MiB for 2048 and 2, well within its 64
// MiB.
void ReadFrames(benchmark::State& state, const OpenedSet& set, uint32_t side, uint32_t depth)
{
    CMN_RECT whole{0, 0, side, side};
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (size_t f = 0; f < set.images.size(); ++f) {
            uint64_t size = 0;
            if (_AC_GetImageBody(set.images[f], &whole, g->out.data(), g->out.size(), &size) != AC_RESULT_SUCCESS) {
                state.SkipWithError("GetImageBody failed");
                return;
            }
            // Counts pixel bytes, not stored ones, so for the LZ4 file the rate is that of decoded
            // data, as in ReadBlocks.
            bytes += uint64_t{side} * side * depth;
        }
        benchmark::DoNotOptimize(g->out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The frames' data blocks read back to back (and decoded when coded).
void ReadBlocks(benchmark::State& state, const OpenedSet& set, bool decode)
{
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (size_t f = 0; f < set.images.size(); ++f) {
            uint64_t at = 0;
            for (tagNOXL_BLOCK* block : set.Blocks(f)) {
                uint64_t size = 0;
                // Plain blocks go straight to their place in out, one after another, with no extra
                // copy. Coded blocks go to the start of coded first, as decoding needs its input
                // apart from the output.
                uint8_t* into = decode ? g->coded.data() : g->out.data() + at;
                const uint64_t room = decode ? g->coded.size() : g->out.size() - at;
                if (NOXL_GetBlockBody(block, into, room, &size) != NOXL_RESULT_SUCCESS) {
                    state.SkipWithError("NOXL_GetBlockBody failed");
                    return;
                }
                if (decode) {
                    int decoded = 0;
                    PAL_Decode(L"LZ4", g->coded.data(), static_cast<int>(size), g->out.data() + at,
                               static_cast<int>(g->out.size() - at), &decoded);
                    // From here size is the decoded length, so the next block lands right behind
                    // this one's pixels and the byte count can be compared with that of
                    // ReadFrames.
                    size = static_cast<uint64_t>(decoded);
                }
                at += size;
            }
            bytes += at;
        }
        benchmark::DoNotOptimize(g->out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BodyPlain(benchmark::State& state) { ReadFrames(state, *g->plain, 2048, 2); }
void BlocksPlain(benchmark::State& state) { ReadBlocks(state, *g->plain, false); }
void BodyLz4(benchmark::State& state) { ReadFrames(state, *g->lz4, 2048, 2); }
void BlocksLz4(benchmark::State& state) { ReadBlocks(state, *g->lz4, true); }

// One iteration covers the large frame in 16 × 16 = 256 tiles, row by row. The rectangle is given
// as origin, width and height, so its last two values stay kTile wherever the tile lies.
void TilesBody(benchmark::State& state)
{
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (uint32_t y = 0; y < kLargeSide; y += kTile) {
            for (uint32_t x = 0; x < kLargeSide; x += kTile) {
                CMN_RECT tile{x, y, kTile, kTile};
                uint64_t size = 0;
                if (_AC_GetImageBody(g->large->images[0], &tile, g->out.data(), g->out.size(), &size) !=
                    AC_RESULT_SUCCESS) {
                    state.SkipWithError("GetImageBody failed");
                    return;
                }
                bytes += size;
            }
        }
        benchmark::DoNotOptimize(g->out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The bare counterpart of TilesBody, with the same tile order. It keeps no fragment between tiles,
// so each one is read again for all 16 tiles across it.
void TilesBlocks(benchmark::State& state)
{
    const std::vector<tagNOXL_BLOCK*>& blocks = g->large->Blocks(0);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (uint32_t y = 0; y < kLargeSide; y += kTile) {
            for (uint32_t x = 0; x < kLargeSide; x += kTile) {
                uint64_t at = 0;
                // Fragments are full-width strips of 128 rows. The tile at y = 512 takes fragments
                // 4 to 7, as 512 / 128 = 4 and 1024 / 128 = 8 is the excluded end.
                for (uint32_t f = y / kLargeFragmentRows; f < (y + kTile) / kLargeFragmentRows; ++f) {
                    uint64_t size = 0;
                    NOXL_GetBlockBody(blocks[f], g->scratch.data(), g->scratch.size(), &size);
                    for (uint32_t row = 0; row < kLargeFragmentRows; ++row) {
                        // A pixel is one byte in the large file, so x and kTile serve as byte
                        // counts. For x = 1024, row 2 starts at 2 * 8192 + 1024 = 17408 in
                        // scratch. Rows are packed in out without gaps, giving 512 * 512 bytes per
                        // tile.
                        std::memcpy(g->out.data() + at, g->scratch.data() + uint64_t{row} * kLargeSide + x, kTile);
                        at += kTile;
                    }
                }
                bytes += at;
            }
        }
        benchmark::DoNotOptimize(g->out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// One handle made and released at frame state.range(0) of the 3-unit file:
// the time should not grow with the frame number.
void HandlePerFrame(benchmark::State& state)
{
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, state.range(0)}};
    for (auto _ : state) {
        AC_HIMAGE image = nullptr;
        if (_AC_GetImage(g->many->area, L"CH1", axes, 1, &image) != AC_RESULT_SUCCESS) {
            state.SkipWithError("GetImage failed");
            return;
        }
        _AC_ReleaseImage(image);
    }
}

}  // namespace

// MinTime and UseRealTime become part of the reported name, as in
// "BlocksPlain/min_time:2.000/real_time", and main looks the rates up by that full name. Real time
// also counts the waiting on file reads, which CPU time would leave out.
BENCHMARK(BlocksPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BodyPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BlocksLz4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BodyLz4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(TilesBlocks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(TilesBody)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// With 1000 frames per unit, these are the first frame of the first unit, the middle of the second
// and the last of the third.
BENCHMARK(HandlePerFrame)->Arg(0)->Arg(1500)->Arg(2999)->Unit(benchmark::kMicrosecond)->UseRealTime();

namespace {

// Keeps each run's throughput so the ratios can be printed after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Only benchmarks that call SetBytesProcessed have this counter, so HandlePerFrame
            // leaves no entry. Runs that ended in an error are left out too.
            const auto found = run.counters.find("bytes_per_second");
            if (found != run.counters.end() && !run.error_occurred) {
                rates[run.benchmark_name()] = found->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Ratio(const char* label, const char* ours, const char* bare)
    {
        // A name without a stored rate reads as 0, so the line is silently dropped when a run was
        // filtered out, failed, or is spelled differently from its registration.
        if (rates[ours] > 0 && rates[bare] > 0) {
            std::printf("%s: %.3f (%.0f MiB/s vs %.0f MiB/s)\n", label, rates[ours] / rates[bare],
                        rates[ours] / (1 << 20), rates[bare] / (1 << 20));
        }
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (Initialize() != 0) return 1;
    const char* root = getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr ? root : "/var/tmp") + "/image-bench-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    Fixtures fixtures;
    g = &fixtures;
    fixtures.folder = pattern;
    {
        NoxImageSetSpec many = FrameSpec(4, 1, "NONE", 2, kManyFrames);
        many.framesPerUnit = {1000, 1000, 1000};
        OpenedSet plain(fixtures.folder / "plain.nox", FrameSpec(2048, 2, "NONE", 8, kFrames), kFrames);
        OpenedSet lz4(fixtures.folder / "lz4.nox", FrameSpec(2048, 2, "LZ4", 8, kFrames), kFrames);
        OpenedSet large(fixtures.folder / "large.nox",
                        FrameSpec(kLargeSide, 1, "NONE", kLargeSide / kLargeFragmentRows, 1), 1);
        // No handles are opened up front, since making them is what HandlePerFrame times. The
        // frames are only 4 × 4 pixels to keep 3000 of them small.
        OpenedSet manyFrames(fixtures.folder / "many.nox", many, 0);
        fixtures.plain = &plain;
        fixtures.lz4 = &lz4;
        fixtures.large = &large;
        fixtures.many = &manyFrames;
        // Sized for the largest use of each buffer: a whole large frame, one of its fragments, and
        // a full uncompressed 2048 × 2048 frame of 2-byte pixels. Resizing also fills them with
        // zeros, so their memory is touched before any timing.
        fixtures.out.resize(uint64_t{kLargeSide} * kLargeSide);
        fixtures.scratch.resize(uint64_t{kLargeSide} * kLargeFragmentRows);
        fixtures.coded.resize(2048 * 2048 * 2);

        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.Ratio("whole frames, plain: GetImageBody / block reads", "BodyPlain/min_time:2.000/real_time",
                       "BlocksPlain/min_time:2.000/real_time");
        reporter.Ratio("whole frames, LZ4: GetImageBody / block reads + PAL_Decode", "BodyLz4/min_time:2.000/real_time",
                       "BlocksLz4/min_time:2.000/real_time");
        reporter.Ratio("512 x 512 tiles: GetImageBody / overlapping fragments + row copies",
                       "TilesBody/min_time:2.000/real_time", "TilesBlocks/min_time:2.000/real_time");
    }
    // The block above has closed all sets by now, so the files are no longer open when the folder
    // goes and the library is still initialised while they close. The error code keeps a failed
    // removal from throwing.
    std::error_code ignored;
    fs::remove_all(fixtures.folder, ignored);
    benchmark::Shutdown();
    Terminate();
    return 0;
}
