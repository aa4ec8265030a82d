// The records a save leaves beside a file set act only on the set's own
// files, and only on the very files they were made for. Each row starts in
// a fresh folder; a save is ended (SIGKILL, through strace's fault
// injection) in a child process where a row needs a killed save, and runs
// as the user nobody where a row needs another user.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NOXAccessor/Saving/JournalFile.h"
#include "NOXAccessor/Saving/SetLocation.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/saves/SaveScenarios.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/TempDir.h"

extern char** environ;

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// The exit status of a child that could not become the user nobody.
constexpr int kCannotSwitchUser = 125;
constexpr int kKilledStatus = 128 + 9;
// Sanitizers cannot check leaks of a traced or killed process.
constexpr char kChildEnvironment[] = "ASAN_OPTIONS=detect_leaks=0";
constexpr char kSet[] = "s.nox";
// A GUID as the library writes them.
constexpr char kGuid[] = "0123ABCD-4567-89EF-0123-456789ABCDEF";
// Longer than any recovery may take: the old retries of a crafted record
// stalled each call for seconds.
constexpr auto kQuick = std::chrono::seconds(2);

int Shell(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string HostCommand(const char* kind, const char* step, const fs::path& file)
{
    return std::string(VORDAL_SAVE_HOST) + " " + kind + " " + step + " " + file.string();
}

int RunHost(const char* kind, const char* step, const fs::path& file)
{
    return Shell(std::string(kChildEnvironment) + " " + HostCommand(kind, step, file));
}

// The host as the user nobody (with the folder's group when it is
// group-shared); kCannotSwitchUser when the test cannot switch users.
int RunHostAsNobody(const char* kind, const char* step, const fs::path& file, gid_t group = kNogroup)
{
    if (::geteuid() != 0) {
        return kCannotSwitchUser;
    }
    std::vector<std::string> env = {kChildEnvironment, "TMPDIR=/tmp"};
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string host = VORDAL_SAVE_HOST;
    std::string kindArg = kind;
    std::string stepArg = step;
    std::string path = file.string();
    char* argv[] = {host.data(), kindArg.data(), stepArg.data(), path.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(devnull, STDERR_FILENO);
        const gid_t groups[] = {group};
        if (::setgroups(1, groups) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(kCannotSwitchUser);
        }
        ::umask(002);
        ::execve(host.c_str(), argv, envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The invocation (numbered from 1) of call during the save of kind on
// root/file that is the nth (or, with nth -1, the last) whose traced line
// holds mark; found on a copy of root, so root is left as it is.
int InvocationOf(const fs::path& root, const char* kind, const std::string& file, const std::string& call,
                 const std::string& mark, int nth)
{
    const fs::path copy = root.string() + "-traced";
    const fs::path trace = root.string() + "-trace.txt";
    fs::remove_all(copy);
    fs::copy(root, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    Shell(std::string(kChildEnvironment) + " strace -qq -y -o " + trace.string() + " -e trace=" + call + " " +
          HostCommand(kind, "save", copy / file));
    std::vector<int> marked;
    std::ifstream lines(trace);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        if (line.rfind(call + "(", 0) != 0) {
            continue;
        }
        ++count;
        if (line.find(mark) != std::string::npos) {
            marked.push_back(count);
        }
    }
    fs::remove_all(copy);
    fs::remove(trace);
    if (marked.empty() || nth >= static_cast<int>(marked.size())) {
        return 0;
    }
    return nth < 0 ? marked.back() : marked[static_cast<size_t>(nth)];
}

// Runs the save of kind on root/file and ends it at that invocation of call.
void KillSave(const fs::path& root, const char* kind, const std::string& file, const std::string& call,
              const std::string& mark, int nth)
{
    const int at = InvocationOf(root, kind, file, call, mark, nth);
    ASSERT_GT(at, 0) << "no " << call << " with " << mark;
    EXPECT_EQ(Shell(std::string(kChildEnvironment) + " strace -qq -o /dev/null -e trace=" + call + " -e inject=" + call +
                    ":signal=KILL:when=" + std::to_string(at) + " " + HostCommand(kind, "save", root / file)),
              kKilledStatus);
}

// An edit of root/file (the set s.nox, or a link to it) killed after its
// record and the unit's first write: the unit half-written, its
// ".rollback" beside it.
void KillEditHalfWay(const fs::path& root, const std::string& file = kSet)
{
    KillSave(root, "edit-longer", file, "write", "/s.nox>", 1);
}

// A row that needs another user says so when the test cannot switch users.
bool CannotSwitchUser(int result)
{
    if (result == kCannotSwitchUser) {
        std::printf("row skipped: cannot run a child process as the user nobody\n");
        return true;
    }
    return false;
}

// A pyramid write killed at its first rename: its record, new unit and new
// companion beside the old set, which is untouched.
void KillPyramidWriteAtFirstRename(const fs::path& root)
{
    KillSave(root, "pyramid-over-pyramid", kSet, "rename", "temp_s.nox.", 0);
}

struct FileState {
    bool exists = false;
    std::string bytes;
};

FileState StateOf(const fs::path& path)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)) || fs::is_directory(path)) {
        return {};
    }
    return {true, ReadFile(path)};
}

bool operator==(const FileState& a, const FileState& b) { return a.exists == b.exists && a.bytes == b.bytes; }

// Every file of the folder and what it holds.
std::vector<std::pair<std::string, FileState>> FolderState(const fs::path& folder)
{
    std::vector<std::pair<std::string, FileState>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.emplace_back(entry.path().filename().string(), StateOf(entry.path()));
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return files;
}

std::wstring Wide(const fs::path& path) { return path.wstring(); }

struct Identity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
};

Identity IdentityOf(const fs::path& path)
{
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_dev, st.st_ino, static_cast<uint64_t>(st.st_size)};
}

void PutFile(vordal::nox::JournalWriter& record, const std::string& name, const Identity& identity)
{
    record.Text(name);
    record.U64(identity.device);
    record.U64(identity.inode);
    record.U64(identity.size);
}

// A well-formed record of a set change whose first step seems done (its
// unit is the set's main file, by identity), with the later steps given.
void CraftChange(const fs::path& root, const std::vector<std::pair<std::string, std::string>>& renames,
                 const std::vector<std::string>& removals)
{
    const fs::path main = root / kSet;
    vordal::nox::JournalWriter record;
    record.Text(kSet);
    PutFile(record, std::string("temp_s.nox.") + kGuid, IdentityOf(main));
    record.U32(static_cast<uint32_t>(renames.size()));
    for (const auto& [from, to] : renames) {
        PutFile(record, from, IdentityOf(root / from));
        record.Text(to);
    }
    record.U32(static_cast<uint32_t>(removals.size()));
    for (const std::string& removed : removals) {
        PutFile(record, removed, fs::is_regular_file(root / removed) ? IdentityOf(root / removed) : Identity{});
    }
    ASSERT_TRUE(record.Save((root / "s.nox.swap").string(), "VORDASW2", main.string()));
}

// A well-formed record of an in-place save of the set's main file that
// cuts it to size and writes nothing.
void CraftRollback(const fs::path& root, uint64_t size)
{
    const fs::path main = root / kSet;
    const Identity identity = IdentityOf(main);
    vordal::nox::JournalWriter record;
    record.Text(kSet);
    record.U64(identity.device);
    record.U64(identity.inode);
    record.U64(size);
    record.U64(0);  // no cut
    record.U32(0);  // no ranges
    record.U32(0);  // no writes
    ASSERT_TRUE(record.Save((root / "s.nox.rollback").string(), "VORDARB2", main.string()));
}

std::string Print(const fs::path& path) { return saves::Fingerprint(Wide(path)); }

int CountFiles(const fs::path& path)
{
    uint32_t count = 0;
    return GetNumOfFiles(Wide(path).c_str(), &count);
}

struct Row {
    const char* name;
    void (*run)(const fs::path& root);
};

const Row kRows[] = {
    // 1. A record acts only on files it provably belongs to.
    {"killed edit, then another file copied over the set (same inode)",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         ASSERT_EQ(saves::WritePlain(Wide(root / "other.nox"), 2, L"other"), 0);
         KillEditHalfWay(root);
         ASSERT_TRUE(fs::exists(root / "s.nox.rollback"));
         fs::copy_file(root / "other.nox", root / kSet, fs::copy_options::overwrite_existing);
         const std::string copied = ReadFile(root / kSet);
         EXPECT_EQ(CountFiles(root / kSet), 0);
         EXPECT_EQ(Print(root / kSet), Print(root / "other.nox"));
         EXPECT_EQ(ReadFile(root / kSet), copied);
     }},
    {"killed edit, then the set removed and written anew",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         KillEditHalfWay(root);
         fs::remove(root / kSet);
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 2, L"new"), 0);
         const std::string written = ReadFile(root / kSet);
         EXPECT_EQ(CountFiles(root / kSet), 0);
         EXPECT_EQ(ReadFile(root / kSet), written);
         EXPECT_NE(Print(root / kSet).find("comment new"), std::string::npos);
         EXPECT_FALSE(fs::exists(root / "s.nox.rollback"));
     }},
    {"edit killed after it completed, before its record went",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         KillSave(root, "edit-longer", kSet, "unlink", "s.nox.rollback\"", -1);
         ASSERT_TRUE(fs::exists(root / "s.nox.rollback"));
         EXPECT_NE(Print(root / kSet).find("comment LLLL"), std::string::npos);
     }},
    {"pyramid write killed at its first rename, then the user's own file moved in",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePyramid(Wide(root / kSet), 1), 0);
         ASSERT_EQ(saves::WritePlain(Wide(root / "own.nox"), 2, L"own"), 0);
         KillPyramidWriteAtFirstRename(root);
         ASSERT_TRUE(fs::exists(root / "s.nox.swap"));
         fs::rename(root / "own.nox", root / kSet);
         const auto before = FolderState(root);
         EXPECT_EQ(saves::OpenAndClose(Wide(root / kSet)), 0);
         EXPECT_EQ(FolderState(root), before);
     }},
    {"pyramid write killed at its first rename, then its new unit removed",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePyramid(Wide(root / kSet), 1), 0);
         const std::string old = Print(root / kSet);
         KillPyramidWriteAtFirstRename(root);
         for (const auto& entry : fs::directory_iterator(root)) {
             const std::string name = entry.path().filename().string();
             if (name.rfind("temp_s.nox.", 0) == 0 && name.find(".hdf5.") == std::string::npos) {
                 fs::remove(entry.path());
             }
         }
         const auto before = FolderState(root);
         EXPECT_EQ(saves::OpenAndClose(Wide(root / kSet)), 0);
         EXPECT_EQ(FolderState(root), before);
         EXPECT_EQ(Print(root / kSet), old);
     }},
    // 2. Records name only their own set.
    {"crafted change record naming sibling files",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         WriteFile(root / "victim.txt", "mine");
         WriteFile(root / "other.txt", "also mine");
         CraftChange(root, {{"other.txt", "victim.txt"}}, {"victim.txt", "other.txt"});
         const auto before = FolderState(root);
         saves::Accessor accessor(Wide(root / kSet));
         EXPECT_FALSE(accessor.failed());
         EXPECT_EQ(saves::OpenAndClose(Wide(root / kSet)), 0);
         EXPECT_EQ(FolderState(root), before);
     }},
    {"crafted rollback record cutting the file to nothing",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         CraftRollback(root, 0);
         const auto before = FolderState(root);
         EXPECT_EQ(saves::OpenAndClose(Wide(root / kSet)), 0);
         EXPECT_EQ(FolderState(root), before);
     }},
    {"crafted rollback record growing the file to 1 TiB",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         CraftRollback(root, uint64_t{1} << 40);
         const auto before = FolderState(root);
         EXPECT_EQ(saves::OpenAndClose(Wide(root / kSet)), 0);
         EXPECT_EQ(FolderState(root), before);
     }},
    {"crafted change record whose steps cannot be made",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         fs::create_directories(root / "s_00001" / "inside");
         CraftChange(root, {}, {"s_00001", "s_00002"});
         const auto before = FolderState(root);
         const auto start = std::chrono::steady_clock::now();
         EXPECT_EQ(saves::OpenAndClose(Wide(root / kSet)), 0);
         EXPECT_EQ(CountFiles(root / kSet), 0);
         EXPECT_LT(std::chrono::steady_clock::now() - start, kQuick);
         EXPECT_EQ(FolderState(root), before);
         EXPECT_TRUE(fs::exists(root / "s_00001" / "inside"));
     }},
    // 3. Records have the set's permissions; one that cannot be read stays.
    {"a record takes the permissions of its set",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         fs::permissions(root / kSet, fs::perms(0664));
         KillEditHalfWay(root);
         ASSERT_TRUE(fs::exists(root / "s.nox.rollback"));
         EXPECT_EQ(fs::status(root / "s.nox.rollback").permissions() & fs::perms::all, fs::perms(0664));
     }},
    {"another user's read-only open of a set with a record it cannot read",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         KillEditHalfWay(root);
         // A group-shared folder: the other user may write it, and the
         // killed writer's lock file.
         fs::permissions(root, fs::perms(02777));
         if (fs::exists(root / "s.nox.lock")) {
             fs::permissions(root / "s.nox.lock", fs::perms(0666));
         }
         fs::permissions(root / "s.nox.rollback", fs::perms(0600));
         const auto before = FolderState(root);
         const int opened = RunHostAsNobody("edit-longer", "open", root / kSet);
         if (CannotSwitchUser(opened)) {
             return;
         }
         EXPECT_EQ(opened, VORDA_RESULT_INCOMPLETE_FILE);
         EXPECT_EQ(FolderState(root), before);
     }},
    // 5. Records, temporary files and renames act on the real file.
    {"edit through a symbolic link into another folder, killed half-way",
     [](const fs::path& root) {
         fs::create_directories(root / "data");
         fs::create_directories(root / "links");
         ASSERT_EQ(saves::WritePlain(Wide(root / "data" / kSet), 1, L"old"), 0);
         const std::string old = Print(root / "data" / kSet);
         fs::create_symlink("../data/s.nox", root / "links" / "link.nox");
         KillEditHalfWay(root, "links/link.nox");
         EXPECT_TRUE(fs::exists(root / "data" / "s.nox.rollback"));
         EXPECT_EQ(Print(root / "links" / "link.nox"), old);
         EXPECT_EQ(Print(root / "data" / kSet), old);
     }},
    {"write through a symbolic link into another folder",
     [](const fs::path& root) {
         fs::create_directories(root / "data");
         fs::create_directories(root / "links");
         ASSERT_EQ(saves::WritePlain(Wide(root / "data" / kSet), 1, L"old"), 0);
         fs::create_symlink("../data/s.nox", root / "links" / "link.nox");
         ASSERT_EQ(saves::WritePlain(Wide(root / "links" / "link.nox"), 2, L"new"), 0);
         EXPECT_TRUE(fs::is_symlink(root / "links" / "link.nox"));
         EXPECT_NE(Print(root / "data" / kSet).find("comment new"), std::string::npos);
         EXPECT_EQ(vordal::nox::RealPathOf(Wide(root / "links" / "link.nox")),
                   Wide(fs::canonical(root / "data" / kSet)));
     }},
    {"pyramid write through a symbolic link into another folder, killed at its second rename",
     [](const fs::path& root) {
         fs::create_directories(root / "data");
         fs::create_directories(root / "links");
         ASSERT_EQ(saves::WritePyramid(Wide(root / "data" / kSet), 1), 0);
         fs::create_symlink("../data/s.nox", root / "links" / "link.nox");
         const fs::path scratch = root.string() + "-whole";
         fs::copy(root, scratch, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
         ASSERT_EQ(RunHost("pyramid-over-pyramid", "save", scratch / "links" / "link.nox"), 0);
         const std::string fresh = Print(scratch / "data" / kSet);
         fs::remove_all(scratch);
         KillSave(root, "pyramid-over-pyramid", "links/link.nox", "rename", "s.nox.hdf5\"", 0);
         EXPECT_EQ(Print(root / "data" / kSet), fresh);
         // Read through the link, the set is the same: its companion is the
         // real file's.
         EXPECT_EQ(Print(root / "links" / "link.nox"), fresh);
     }},
    // 8. Cleanup removes only the library's own temporary names.
    {"a write keeps the user's files of similar names",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         for (const char* name : {"s.nox.backup.tmp", "s.nox.before.tmp", "temp_s.nox.mine",
                                  "temp_s.nox.0123abcd-4567-89ef-0123-456789abcdef"}) {
             WriteFile(root / name, name);
         }
         const auto before = FolderState(root);
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 2, L"new"), 0);
         for (const auto& [name, state] : before) {
             if (name != kSet) {
                 EXPECT_EQ(StateOf(root / name), state) << name;
             }
         }
     }},
    {"a killed session's whole-file unit goes with the next save in place",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         WriteFile(root / (std::string("temp_s.nox.") + kGuid), "left by a killed session");
         ASSERT_EQ(saves::EditComment(Wide(root / kSet), L"edited"), 0);
         EXPECT_FALSE(fs::exists(root / (std::string("temp_s.nox.") + kGuid)));
     }},
    // 10. A writable file in a folder the user may not write.
    {"another user's edit of a file it may write in a folder it may not",
     [](const fs::path& root) {
         ASSERT_EQ(saves::WritePlain(Wide(root / kSet), 1, L"old"), 0);
         WriteFile(root / "s.nox.lock", "");
         fs::permissions(root / kSet, fs::perms(0666));
         if (fs::exists(root / "s.nox.lock")) {
             fs::permissions(root / "s.nox.lock", fs::perms(0666));
         }
         fs::permissions(root, fs::perms(0755));
         const std::string before = ReadFile(root / kSet);
         const int edited = RunHostAsNobody("edit-longer", "save", root / kSet);
         if (CannotSwitchUser(edited)) {
             return;
         }
         if (edited == 0) {
             EXPECT_NE(Print(root / kSet).find("comment LLLL"), std::string::npos);
         } else {
             EXPECT_EQ(edited, VORDA_RESULT_WRITE_OPEN_FAIL);
             EXPECT_EQ(ReadFile(root / kSet), before);
         }
     }},
};

class SetRecordTable : public Library {};

}  // namespace

TEST_F(SetRecordTable, RecordsActOnlyOnTheFilesOfTheirOwnSet)
{
    ASSERT_EQ(Shell("strace -V"), 0) << "strace is needed (scripts/setup installs it)";
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const TempDir dir;
        // Other users reach the row's folder.
        fs::permissions(dir.path(), fs::perms(0755));
        const fs::path root = dir / "row";
        fs::create_directory(root);
        row.run(root);
    }
}
