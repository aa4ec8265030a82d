// Pixels that cannot be stored, each case in a child process: a store that
// fails (under a file-size limit, as on a full disk) is reported by the
// call and by every later release and close, the old set stays whole,
// nothing is left beside it once the handle is closed, and the process
// exits cleanly. A damaged companion is an error, never zeros.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "NOXAccessor/tests/PyramidEditSupport.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
using namespace vordal::test::edits;
namespace fs = std::filesystem;

namespace {

// Writes past the limit fail (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
};

struct ChildRun {
    int status = -1;
    std::string results;
};

// Runs the case in a child process that ends through exit(), so that every
// exit handler (HDF5's among them) runs; the results it reports come back
// through a pipe.
ChildRun RunInChild(const std::function<std::string()>& scenario)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        const std::string results = scenario();
        const ssize_t written = write(pipeEnds[1], results.data(), results.size());
        close(pipeEnds[1]);
        std::exit(written == static_cast<ssize_t>(results.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    ChildRun run;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.results.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    waitpid(pid, &run.status, 0);
    return run;
}

std::string Results(const std::vector<std::pair<const char*, int>>& calls)
{
    std::string text;
    for (const auto& [name, result] : calls) text += (text.empty() ? "" : " ") + std::string(name) + ":" + std::to_string(result);
    return text;
}

uint64_t SizeOf(const std::wstring& path) { return fs::file_size(fs::path(Utf16ToUtf8(path))); }

// The first failing result of the calls, or 0.
int FirstFailure(const std::vector<AC_Result>& results)
{
    for (const AC_Result result : results) {
        if (result != AC_RESULT_SUCCESS) return result;
    }
    return AC_RESULT_SUCCESS;
}

// A read of a rectangle: its result.
AC_Result ReadRect(AC_HIMAGE image, CMN_RECT rect, int samples)
{
    std::vector<uint8_t> bytes(rect.width * rect.height * static_cast<uint64_t>(samples));
    uint64_t size = 0;
    return _AC_GetImageBody(image, &rect, bytes.data(), bytes.size(), &size);
}

// Room for the unit's last blocks, which the release writes before it
// stores the companion.
constexpr uint64_t kUnitGrowth = 256 << 10;

// Bytes that do not compress: what is left to store outgrows the limit.
std::vector<uint8_t> Noise(size_t size)
{
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// The releases of a new set after its bodies, the first under a limit that
// lets the unit be finished but not the companion grow: the area, the area
// again, the group, the file.
std::string NewSetReleases(NewPyramidFile& file, const std::vector<AC_Result>& bodies)
{
    AC_Result release = AC_RESULT_SUCCESS;
    {
        const FileSizeLimit limit(std::max(SizeOf(file.record().strcompanion_in_progress),
                                           SizeOf(file.area().strtemp_file_path) + kUnitGrowth));
        release = _AC_ReleaseArea(file.level(0));
    }
    return Results({{"bodies", FirstFailure(bodies)},
                    {"release", release},
                    {"again", _AC_ReleaseArea(file.level(0))},
                    {"group", _AC_ReleaseGroup(file.group())},
                    {"close", _AC_Close(file.file())}});
}

constexpr uint64_t kOneChunk = 2048;

// Three quarters of one chunk wait in the cache until the last release.
std::string PendingTiles(const fs::path& path)
{
    NewPyramidFile file(path, {kOneChunk}, PyramidSpec(kOneChunk, {{"CH1"}}));
    const AC_HIMAGE image = file.Image(0, L"CH1");
    std::vector<AC_Result> tiles;
    for (CMN_RECT tile : {CMN_RECT{0, 0, 1024, 1024}, CMN_RECT{1024, 0, 1024, 1024}, CMN_RECT{0, 1024, 1024, 1024}}) {
        std::vector<uint8_t> bytes = Noise(tile.width * tile.height);
        tiles.push_back(_AC_SetImageBody(image, &tile, bytes.data(), bytes.size()));
    }
    return NewSetReleases(file, tiles);
}

// A whole chunk is stored at once: only the companion's metadata is left
// for the last release.
std::string StoredChunk(const fs::path& path)
{
    NewPyramidFile file(path, {kOneChunk}, PyramidSpec(kOneChunk, {{"CH1"}}));
    std::vector<uint8_t> bytes = Noise(kOneChunk * kOneChunk);
    return NewSetReleases(file, {_AC_SetImageBody(file.Image(0, L"CH1"), nullptr, bytes.data(), bytes.size())});
}

// One tile in each chunk of a level larger than the cache: the cache makes
// room by storing the oldest, which fails.
std::string RoomInTheCache(const fs::path& path)
{
    constexpr uint64_t kChunk = 2048;
    constexpr uint64_t kWide = 6 * kChunk;
    NewPyramidFile file(path, {kWide}, PyramidSpec(kWide, {{"CH1", 16, "0,0,0;255,255,255", 2}}));
    const AC_HIMAGE image = file.Image(0, L"CH1");
    auto tileAt = [&](uint64_t x, uint64_t y) {
        CMN_RECT tile{x, y, 16, 16};
        std::vector<uint8_t> bytes = PatternRect(0, kEditNumber, 0, 0, tile, 2);
        return _AC_SetImageBody(image, &tile, bytes.data(), bytes.size());
    };
    std::vector<AC_Result> tiles = {tileAt(0, 0)};  // makes the companion
    {
        const FileSizeLimit limit(SizeOf(file.record().strcompanion_in_progress));
        for (uint64_t y = 0; y < kWide; y += kChunk) {
            for (uint64_t x = y == 0 ? kChunk : 0; x < kWide; x += kChunk) tiles.push_back(tileAt(x, y));
        }
    }
    return Results({{"tiles", FirstFailure(tiles)},
                    {"release", _AC_ReleaseArea(file.level(0))},
                    {"group", _AC_ReleaseGroup(file.group())},
                    {"close", _AC_Close(file.file())}});
}

std::wstring CopyOf(const EditSession& session)
{
    return static_cast<tagFILE_HANDLE*>(session.file())->strcompanion_in_progress;
}

// A read-write session's tile waits in its copy's cache; the flush at the
// area's release fails.
std::string ReadWriteFlush(const fs::path& path)
{
    EditSession session(path);
    const AC_Result written = session.Write({0, L"CH2", 1, {256, 256, 256, 256}});
    AC_Result release = AC_RESULT_SUCCESS;
    {
        const FileSizeLimit limit(SizeOf(CopyOf(session)));
        release = _AC_ReleaseArea(session.area(0));
    }
    return Results({{"write", written},
                    {"release", release},
                    {"again", _AC_ReleaseArea(session.area(0))},
                    {"group", _AC_ReleaseGroup(session.group())},
                    {"close", _AC_Close(session.file())}});
}

// A macro image set through a read-write handle goes into the session's
// copy, which may grow by slack bytes only.
std::string MacroImageClose(const fs::path& path, uint64_t slack)
{
    EditSession session(path);
    const std::string macro(size_t{32} << 10, 'n');
    const FileSizeLimit limit(fs::file_size(CompanionOf(path)) + slack);
    return Results({{"macro", SetMacro(session.file(), macro)}, {"close", _AC_Close(session.file())}});
}

// Reads of a stored set whose companion is damaged: one read at open, then
// reads of planes not read before, twice each.
std::string DamagedReads(const fs::path& path, const std::function<void()>& damage)
{
    PyramidReader reader(path);
    const AC_Result opened = reader.opened();
    if (opened != AC_RESULT_SUCCESS) return Results({{"open", opened}});
    const AC_HIMAGE first = reader.Image(reader.Level(0), L"CH1", 0, 0);
    const AC_Result before = ReadRect(first, {0, 0, 256, 256}, 1);
    damage();
    const AC_HIMAGE other = reader.Image(reader.Level(1), L"CH2", 0, 1);
    const CMN_RECT tile{256, 256, 256, 256};
    return Results({{"before", before}, {"read", ReadRect(other, tile, 2)}, {"again", ReadRect(other, tile, 2)}});
}

void ZeroSecondHalf(const fs::path& file)
{
    std::string bytes = ReadFile(file);
    std::fill(bytes.begin() + static_cast<long>(bytes.size() / 2), bytes.end(), '\0');
    WriteFile(file, bytes);
}

void CutInHalf(const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }

struct FailureCase {
    const char* label;
    std::function<std::string(const fs::path&)> scenario;
    const char* expected;
    void (*damage)(const fs::path& companion);  // before the child runs; may be null
};

class PyramidStoreFailures : public testing::Test {
protected:
    TempDir m_dir;
};

}  // namespace

TEST_F(PyramidStoreFailures, AFailedStoreStaysAFailureAndTheOldSetStaysWhole)
{
    const FailureCase cases[] = {
        {"tiles waiting for the last release", &PendingTiles, "bodies:0 release:31 again:31 group:31 close:31", nullptr},
        {"chunks stored, the companion's close", &StoredChunk, "bodies:0 release:31 again:31 group:31 close:31",
         nullptr},
        {"the cache making room", &RoomInTheCache, "tiles:31 release:31 group:31 close:31", nullptr},
        {"the read-write flush", &ReadWriteFlush, "write:0 release:31 again:31 group:31 close:31", nullptr},
        // Refused before anything was accepted: nothing is lost.
        {"no room for the macro image's edit", [](const fs::path& path) { return MacroImageClose(path, 0); },
         "macro:8 close:0", nullptr},
        {"the macro image's companion close", [](const fs::path& path) { return MacroImageClose(path, 4096); },
         "macro:0 close:31", nullptr},
        {"half the companion zeroed", [](const fs::path& path) { return DamagedReads(path, [] {}); },
         "before:0 read:8 again:8", &ZeroSecondHalf},
        {"the companion cut under an open handle",
         [](const fs::path& path) { return DamagedReads(path, [path] { CutInHalf(CompanionOf(path)); }); },
         "before:0 read:8 again:8", nullptr},
    };
    int index = 0;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = m_dir / std::to_string(index++);
        fs::create_directories(folder);
        const fs::path path = folder / "s.nox";
        WriteStoredSet(path);
        if (c.damage != nullptr) c.damage(CompanionOf(path));
        const std::string unit = ReadFile(path);
        const std::string companion = ReadFile(CompanionOf(path));
        const ChildRun run = RunInChild([&] { return c.scenario(path); });
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
        EXPECT_EQ(run.results, c.expected);
        EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"s.nox", "s.nox.hdf5"}));
        EXPECT_TRUE(ReadFile(path) == unit);
        const std::string after = ReadFile(CompanionOf(path));
        // The cut is the case's own doing; the rest of the file stays.
        EXPECT_TRUE(after == companion || after == companion.substr(0, companion.size() / 2));
    }
}
