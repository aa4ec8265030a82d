// Each kind of save runs in a child process that is ended (SIGKILL, through
// strace's fault injection) at each of its file-changing system calls; a
// fresh reader must then find the old file set or the new one, whole.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/saves/SaveScenarios.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

// The system calls that change files.
constexpr const char* kChangingCalls[] = {"write",    "pwrite64", "pwritev",  "ftruncate", "rename",
                                          "renameat", "renameat2", "unlink",  "unlinkat",  "fsync",
                                          "fdatasync"};
// Writes into new temporary files are many and alike (the pyramid's HDF5
// writes): past this many points of one call, every n-th is tried (and the
// last). Renames, removals, cuts and flushes are fewer and all tried.
constexpr size_t kMaxPointsPerCall = 4;

std::string CallSet()
{
    std::string set;
    for (const char* call : kChangingCalls) {
        set += set.empty() ? "" : ",";
        set += call;
    }
    return set;
}

int RunCommand(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string HostCommand(const saves::SaveKind& kind, const char* step, const fs::path& file)
{
    return std::string(VORDAL_SAVE_HOST) + " " + kind.name + " " + step + " " + file.string();
}

// A fresh copy of the folder that holds the old set.
fs::path FreshCopy(const fs::path& pristine, const fs::path& to)
{
    fs::remove_all(to);
    fs::copy(pristine, to, fs::copy_options::recursive);
    return to;
}

// The shell's status for a command ended by SIGKILL.
constexpr int kKilledStatus = 128 + 9;
// Sanitizers cannot check leaks of a traced process.
constexpr char kTracedEnvironment[] = "ASAN_OPTIONS=detect_leaks=0 ";

// The invocations (numbered from 1 per call) of each changing call that
// touch files of the folder: writes to pipes and the like are left out.
std::map<std::string, std::vector<int>> CountCalls(const saves::SaveKind& kind, const fs::path& file,
                                                   const fs::path& trace)
{
    std::map<std::string, std::vector<int>> points;
    if (RunCommand(kTracedEnvironment + std::string("strace -qq -y -o ") + trace.string() + " -e trace=" + CallSet() +
                   " " + HostCommand(kind, "save", file)) != 0) {
        return points;
    }
    std::map<std::string, int> counts;
    std::ifstream lines(trace);
    std::string line;
    const std::string folder = file.parent_path().string() + "/";
    while (std::getline(lines, line)) {
        const size_t open = line.find('(');
        if (open == std::string::npos || line.find("resumed>") != std::string::npos) {
            continue;
        }
        const std::string call = line.substr(0, open);
        const int n = ++counts[call];
        if (line.find(folder) != std::string::npos) {
            points[call].push_back(n);
        }
    }
    return points;
}

// The invocations to end the save at: all of them, or every n-th and the
// last when there are many.
std::vector<int> Sample(const std::vector<int>& all)
{
    const size_t step = all.size() <= kMaxPointsPerCall ? 1 : (all.size() + kMaxPointsPerCall - 1) / kMaxPointsPerCall;
    std::vector<int> points;
    for (size_t i = 0; i < all.size(); i += step) {
        points.push_back(all[i]);
    }
    if (points.back() != all.back()) {
        points.push_back(all.back());
    }
    return points;
}

struct Tally {
    int tried = 0;
    int old = 0;
    int fresh = 0;
    int neither = 0;
};

class SaveKillPoints : public Library {
protected:
    TempDir m_dir;
};

}  // namespace

TEST_F(SaveKillPoints, EveryInterruptedSaveLeavesTheOldSetOrTheNewOne)
{
    ASSERT_EQ(RunCommand("strace -V"), 0) << "strace is needed (scripts/setup installs it)";
    std::map<std::string, Tally> tallies;
    for (const saves::SaveKind* kind = saves::SaveKinds(); kind->name != nullptr; ++kind) {
        SCOPED_TRACE(kind->name);
        const fs::path pristine = m_dir / (std::string(kind->name) + "-old");
        fs::create_directories(pristine);
        ASSERT_EQ(RunCommand(HostCommand(*kind, "old", pristine / kind->file)), 0);
        const std::string oldPrint = saves::Fingerprint((pristine / kind->file).wstring());

        // The whole save, traced: its changing calls and the new set.
        const fs::path saved = FreshCopy(pristine, m_dir / "saved");
        const std::map<std::string, std::vector<int>> counts = CountCalls(*kind, saved / kind->file, m_dir / "trace");
        ASSERT_FALSE(counts.empty());
        const std::string newPrint = saves::Fingerprint((saved / kind->file).wstring());
        ASSERT_NE(oldPrint, newPrint);
        ASSERT_EQ(oldPrint.find(" 0:00000000"), std::string::npos) << oldPrint;
        Tally& tally = tallies[kind->name];
        const auto killAt = [&](const std::string& call, int n) {
            const fs::path killed = FreshCopy(pristine, m_dir / "killed");
            const int ended = RunCommand(kTracedEnvironment + std::string("strace -qq -o /dev/null -e trace=") + call +
                                         " -e inject=" + call + ":signal=KILL:when=" + std::to_string(n) + " " +
                                         HostCommand(*kind, "save", killed / kind->file));
            EXPECT_EQ(ended, kKilledStatus) << call << " #" << n << " did not end the save";
            return killed;
        };
        for (const auto& [call, invocations] : counts) {
            for (const int n : Sample(invocations)) {
                const fs::path killed = killAt(call, n);
                const std::string found = saves::Fingerprint((killed / kind->file).wstring());
                ++tally.tried;
                if (found == oldPrint) {
                    ++tally.old;
                } else if (found == newPrint) {
                    ++tally.fresh;
                } else {
                    ++tally.neither;
                    ADD_FAILURE() << "killed at " << call << " #" << n << ": " << found << "\n old: " << oldPrint
                                  << "\n new: " << newPrint;
                }
            }
        }

        // A write killed half-way leaves temporary files; the next complete
        // write of the target removes them.
        if (std::string(kind->name).rfind("edit-", 0) == 0) {
            continue;
        }
        const auto busiest = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second.size() < b.second.size();
        });
        const fs::path killed = killAt(busiest->first, busiest->second[busiest->second.size() / 2]);
        ASSERT_EQ(RunCommand(HostCommand(*kind, "save", killed / kind->file)), 0);
        EXPECT_EQ(saves::Fingerprint((killed / kind->file).wstring()), newPrint);
        for (const auto& entry : fs::directory_iterator(killed)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.rfind("temp_", 0) != 0 && entry.path().extension() != ".tmp" &&
                        entry.path().extension() != ".rollback" && entry.path().extension() != ".swap" &&
                        entry.path().extension() != ".lock")
                << "left over: " << name;
        }
    }
    std::ostringstream table;
    table << "kind                   tried   old   new  neither\n";
    for (const auto& [name, tally] : tallies) {
        char line[128];
        std::snprintf(line, sizeof line, "%-22s %5d %5d %5d %8d\n", name.c_str(), tally.tried, tally.old, tally.fresh,
                      tally.neither);
        table << line;
    }
    std::printf("%s", table.str().c_str());
}
