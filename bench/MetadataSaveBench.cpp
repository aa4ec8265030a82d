// Saving a metadata edit of a large Nox file (512 MiB of frames): a host's
// read-write session that sets one text and saves in place, beside the bare
// writes the save stands on (the new metainfo block over the old one, the
// header, flushed). The save must write only the metadata, whatever the
// size of the frames; the time ratio (ours / bare) is printed at the end.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxFormat.h"
#include "TimeRatioReporter.h"
#include "NOXAccessor/tests/saves/SaveScenarios.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/AcValues.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::Integer;
using vordal::test::Point;
using vordal::test::saves::SetComment;
using vordal::test::saves::SetOnArea;

constexpr int kSide = 4096;  // one byte per pixel: 16 MiB a frame
constexpr int kFrames = 32;  // 512 MiB
// Both texts have nine characters, so switching from one to the other changes the value but not
// its length. WriteLargeFile stores the first one.
const wchar_t* const kTexts[] = {L"comment-A", L"comment-B"};

fs::path g_file;

// Ends the whole process, since the large file is made before any benchmark runs and there is no
// State yet to carry an error.
void Fail(const char* what)
{
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
}

void WriteLargeFile(const fs::path& path)
{
    const std::wstring wide = path.wstring();
    VORDA_HANDLE accessor = nullptr;
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
    // The || chain runs left to right and stops at the first non-zero result, so each call can use
    // the handle filled by the one before it. Size, channel depth and the ZSTACK length are set
    // here, ahead of the first GetImage.
    if (GetAccessorEx(wide.c_str(), &accessor) != 0 || Connect(accessor) != 0 ||
        Open(accessor, wide.c_str(), AC_OM_WRITE, &file) != 0 || AddGroup(accessor, file, nullptr, &group) != 0 ||
        AddArea(accessor, group, 0, nullptr, nullptr, &area) != 0 ||
        SetOnArea(accessor, area, L"ImageSize", nullptr, nullptr, L"size", Point(kSide, kSide)) != 0 ||
        SetOnArea(accessor, area, L"ChannelInfo", L"channelId", L"CH1", L"depth", Integer(1)) != 0 ||
        SetOnArea(accessor, area, L"AxisInfo", L"axisName", L"ZSTACK", L"maxSize", Integer(kFrames)) != 0 ||
        SetComment(accessor, area, kTexts[0]) != 0) {
        Fail("opening the large file");
    }
    std::vector<uint8_t> frame(size_t{kSide} * kSide);
    for (int z = 0; z < kFrames; ++z) {
        for (size_t i = 0; i < frame.size(); ++i) {
            // Runs of 97 equal bytes, wrapping at 256 and shifted by one per frame. For i = 200
            // and z = 3 the byte is 200 / 97 + 3 = 5; at z = 0, i = 24832 gives 256, stored as 0.
            frame[i] = static_cast<uint8_t>(i / 97 + z);
        }
        AC_AXIS_INFO axes[] = {{AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        // No rectangle is passed, and the buffer holds exactly one whole frame of 4096 x 4096
        // bytes. The image handle is released before the next z asks for its own.
        if (GetImage(accessor, area, L"CH1", axes, 1, &image) != 0 ||
            SetImageBody(accessor, image, nullptr, frame.data(), frame.size()) != 0 ||
            ReleaseImage(accessor, image) != 0) {
            Fail("writing a frame");
        }
    }
    // Handles go back from the innermost outwards: area, group, then file.
    if (ReleaseArea(accessor, area) != 0 || ReleaseGroup(accessor, group) != 0 || Close(accessor, file) != 0) {
        Fail("finishing the large file");
    }
    Disconnect(accessor);
    ReleaseAccessor(&accessor);
}

// Read-write open, one text set, close mode 1, close: the in-place save.
void OursMetadataEditSave(benchmark::State& state)
{
    const std::wstring wide = g_file.wstring();
    // The increment comes before the modulo, so the first session of a run writes kTexts[1], the
    // next kTexts[0], and so on in turn.
    int turn = 0;
    for (auto _ : state) {
        VORDA_HANDLE accessor = nullptr;
        AC_HFILE file = nullptr;
        AC_HGROUP group = nullptr;
        AC_HAREA area = nullptr;
        // The whole session is timed, from getting the accessor to closing the file. The close
        // mode has to be set while the file is still open, because Close acts on it.
        if (GetAccessor(wide.c_str(), &accessor) != 0 || Connect(accessor) != 0 ||
            Open(accessor, wide.c_str(), AC_OM_READ_WRITE, &file) != 0 || GetGroup(accessor, file, 0, &group) != 0 ||
            GetArea(accessor, group, 0, 0, &area) != 0 || SetComment(accessor, area, kTexts[++turn % 2]) != 0 ||
            SetCloseMode(accessor, file, 1) != 0 || ReleaseArea(accessor, area) != 0 ||
            ReleaseGroup(accessor, group) != 0 || Close(accessor, file) != 0) {
            state.SkipWithError("edit session failed");
            break;
        }
        Disconnect(accessor);
        ReleaseAccessor(&accessor);
    }
}

// The same bytes written bare: the metainfo block over itself and the
// header, then flushed.
void BareMetadataWrite(benchmark::State& state)
{
    // The loader serves only to find where the metainfo block lies. The offset and body size are
    // copied into info, which stays usable after NOXL_Close.
    tagNOX_FILE_INFO* reader = nullptr;
    tagNOXL_BLOCK* block = nullptr;
    NOXL_BLOCK_INFO info{};
    if (NOXL_Open(g_file.wstring().c_str(), 0, nullptr, nullptr, 0, &reader) != NOXL_RESULT_SUCCESS ||
        NOXL_GetImageSetMetaInfoBlock(reader, 0, &block) != NOXL_RESULT_SUCCESS ||
        NOXL_GetBlockInfo(block, &info) != NOXL_RESULT_SUCCESS) {
        state.SkipWithError("cannot read the file");
        return;
    }
    NOXL_Close(reader);
    const int fd = ::open(g_file.c_str(), O_RDWR | O_CLOEXEC);
    // Room for the block's own header plus its body, as info.offset is used as the start of the
    // whole block.
    std::vector<uint8_t> bytes(vordal::nox::kBlockHeaderSize + static_cast<size_t>(info.bodySize));
    std::vector<uint8_t> header(vordal::nox::kHeaderSize);
    if (fd < 0 || ::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(info.offset)) < 0 ||
        ::pread(fd, header.data(), header.size(), 0) < 0) {
        state.SkipWithError("cannot read the block");
        return;
    }
    // The loop writes back the bytes just read, so the file's content does not change. One
    // fdatasync per iteration covers all three writes and counts in the time.
    for (auto _ : state) {
        if (::pwrite(fd, header.data(), header.size(), 0) < 0 ||
            ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(info.offset)) < 0 ||
            ::pwrite(fd, header.data(), header.size(), 0) < 0 || ::fdatasync(fd) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
    ::close(fd);
}

// Benchmarks run in the order they are registered, so the bare writes work on the block as the
// edit sessions left it.
BENCHMARK(OursMetadataEditSave)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BareMetadataWrite)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // This is the library's own Initialize, not the benchmark one above; it comes before the first
    // accessor call and is paired with Terminate at the end.
    if (Initialize() != 0) return 1;
    const char* root = getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr ? root : "/var/tmp") + "/metadata-save-bench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name only after this
    // call.
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path folder = pattern;
    g_file = folder / "large.nox";
    WriteLargeFile(g_file);
    std::printf("file: %ju bytes\n", static_cast<uintmax_t>(fs::file_size(g_file)));
    TimeRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered functions exactly.
    const double ours = reporter.Time("OursMetadataEditSave");
    const double bare = reporter.Time("BareMetadataWrite");
    // A benchmark filter can leave one side out, so the ratio needs both times. With 6 ms against
    // 4 ms it prints 1.50.
    if (ours > 0 && bare > 0) {
        std::printf("metadata edit save: %.3f ms, bare writes %.3f ms, ratio (ours / bare) %.2f\n", ours, bare,
                    ours / bare);
    }
    fs::remove_all(folder);
    Terminate();
    return 0;
}
