// The writer lock and the save paths it guards, one row per case, each in a
// fresh folder: a refused upgrade keeps the lock, every name of one file
// shares it, a lock file left by another user never blocks, every path that
// changes a file is refused (26) and leaves it alone while another writer
// holds it or after the file was replaced, and Terminate lets go of it.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/saves/SaveScenarios.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

// Plays competing writers against each other on real files and checks both the returned code and
// what is left on disk. Session drives the accessor inside the test process, opening group and
// area on demand and releasing area, group and file in that order, with the close mode set before
// the release it governs. RunHost and RunHostAs start the save host as a separate process, the
// second under another user, and the Terminate rows work in a forked child. Most rows take the
// file's bytes or fingerprint before the step under test and compare them afterwards.
extern char** environ;

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

// Serves as both user and group id of the child that RunHostAs starts.
constexpr uid_t kNobody = 65534;
// Frames are square with one byte a pixel, so a whole plane is 32 * 32 = 1024 bytes.
constexpr uint64_t kPlainSide = 32;  // of saves::WritePlain with seed 1
// Differs from kOtherPixel so that a stored frame tells which of two competing sessions wrote it.
constexpr uint8_t kSessionPixel = 0xA1;
constexpr uint8_t kOtherPixel = 0xB2;
constexpr uint8_t kThumbnailPixel = 0x5A;
// Close modes handed to SetCloseMode: 1 saves the pending edits at the release or close that
// follows, 0 drops them. A thumbnail already set is still to be written at a close with 0, which
// the thumbnail rows rely on.
constexpr int kKeep = 1;
constexpr int kDiscard = 0;

// One file opened through an accessor of its own; what is still open is
// closed with mode 0 with its scope.
class Session {
public:
    // The accessor is built from path_, so path_ has to stay declared before accessor_: members
    // are initialised in declaration order, not in the order of this list. A failed open is only
    // recorded in opened_, which leaves the row to decide whether it matters.
    Session(const fs::path& path, int mode) : path_(path.wstring()), accessor_(path_)
    {
        opened_ = accessor_.failed() ? VORDA_RESULT_FAILURE : Open(a(), path_.c_str(), mode, &file_);
    }
    // Discard is set first because the mode in force decides what releasing the area does with
    // rewritten frames. Then the handles go from the innermost out. Handles already released are
    // null and skipped, while one whose release was refused is still set and is let go here
    // without saving.
    ~Session()
    {
        if (forgotten_) return;
        if (file_ != nullptr) SetCloseMode(a(), file_, kDiscard);
        if (area_ != nullptr) ReleaseArea(a(), area_);
        if (group_ != nullptr) ReleaseGroup(a(), group_);
        if (file_ != nullptr) Close(a(), file_);
    }
    // A copy would release the same handles a second time.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    VORDA_HANDLE a() const { return accessor_.get(); }
    AC_HFILE file() const { return file_; }
    AC_HAREA area() const { return area_; }
    int opened() const { return opened_; }

    // Can be called repeatedly: a group or area that is already open is kept, so RewriteFrame and
    // EditComment work on the same area handle. The first failing call's result is returned, and a
    // group obtained before a failing GetArea stays for the destructor.
    int OpenArea()
    {
        int result = group_ == nullptr ? GetGroup(a(), file_, 0, &group_) : VORDA_RESULT_SUCCESS;
        if (result == VORDA_RESULT_SUCCESS && area_ == nullptr) result = GetArea(a(), group_, 0, 0, &area_);
        return result;
    }
    // The first plane of the stored area written anew, all of one value.
    int RewriteFrame(uint8_t pixel)
    {
        // Each later call runs only while result is still success, so the caller gets the first
        // failure. The frame is not yet in the stored file when this returns; ReleaseAreaWith
        // decides whether it is kept.
        int result = OpenArea();
        AC_AXIS_INFO axes[] = {{AC_AT_Z, 0}};
        AC_HIMAGE image = nullptr;
        if (result == VORDA_RESULT_SUCCESS) result = GetImage(a(), area_, L"CH1", axes, 1, &image);
        std::vector<uint8_t> bytes(kPlainSide * kPlainSide, pixel);
        if (result == VORDA_RESULT_SUCCESS) result = SetImageBody(a(), image, nullptr, bytes.data(), bytes.size());
        // Tests the handle and not the result, so an image is also released when writing its body
        // failed.
        if (image != nullptr) ReleaseImage(a(), image);
        return result;
    }
    // Changes metadata only and writes no frame. The rows that use it expect a refusal at the
    // close, not at the area's release.
    int EditComment(const std::wstring& comment)
    {
        const int result = OpenArea();
        return result == VORDA_RESULT_SUCCESS ? saves::SetComment(a(), area_, comment) : result;
    }
    // The area released, saving its frames with the close mode given.
    int ReleaseAreaWith(int mode)
    {
        // The mode belongs to the file and stays in force after this call, until the next
        // SetCloseMode.
        SetCloseMode(a(), file_, mode);
        const int result = ReleaseArea(a(), area_);
        // A refused release keeps the handle, so a row can try the same save again, as the refused
        // upgrade row does, and the destructor can still release it.
        if (result == VORDA_RESULT_SUCCESS) area_ = nullptr;
        return result;
    }
    int ReleaseGroupNow()
    {
        const int result = ReleaseGroup(a(), group_);
        if (result == VORDA_RESULT_SUCCESS) group_ = nullptr;
        return result;
    }
    // On a refusal file_ stays set, so the destructor closes the file again with the discard mode
    // and the refused edit is not retried.
    int CloseWith(int mode)
    {
        SetCloseMode(a(), file_, mode);
        const int result = Close(a(), file_);
        if (result == VORDA_RESULT_SUCCESS) file_ = nullptr;
        return result;
    }
    int SetStoredSizeThumbnail()
    {
        // The first call passes no buffer and only asks for the stored thumbnail's size; the new
        // one is then made exactly that long. A file without a thumbnail gives size 0 and counts
        // as a failure, since there would be nothing to replace.
        uint32_t size = 0;
        const int got = GetThumbnailData(a(), file_, nullptr, 0, &size);
        if (got != VORDA_RESULT_SUCCESS || size == 0) return got != VORDA_RESULT_SUCCESS ? got : VORDA_RESULT_FAILURE;
        std::vector<uint8_t> bytes(size, kThumbnailPixel);
        return SetThumbnailData(a(), file_, bytes.data(), static_cast<int>(bytes.size()));
    }
    // Unlike the thumbnail, the result of this call itself carries the refusal; the rows do not
    // wait for the close.
    int SetMacroImage(const std::string& bytes) { return saves::SetMacroImage(a(), file_, bytes); }
    // After Terminate the handles are no longer the host's to use.
    void Forget() { forgotten_ = true; }

private:
    // Keeps the wide string alive for the accessor's construction and for the c_str() passed to
    // Open.
    std::wstring path_;
    const saves::Accessor accessor_;
    AC_HFILE file_ = nullptr;
    AC_HGROUP group_ = nullptr;
    AC_HAREA area_ = nullptr;
    int opened_ = VORDA_RESULT_FAILURE;
    // Set once Terminate has run; the destructor then makes no release or close calls.
    bool forgotten_ = false;
};

// The first plane of the file's area as a fresh reader finds it.
std::vector<uint8_t> StoredFrame(const fs::path& path)
{
    // Opens a session of its own, so the result comes from the stored file and not from the state
    // of a session under test.
    Session reader(path, AC_OM_READ);
    // Any failure yields an empty vector, which cannot equal the 1024 bytes a row expects, so a
    // read error shows up as a failed comparison.
    if (reader.opened() != VORDA_RESULT_SUCCESS || reader.OpenArea() != VORDA_RESULT_SUCCESS) return {};
    std::vector<uint8_t> bytes(kPlainSide * kPlainSide);
    AC_AXIS_INFO axes[] = {{AC_AT_Z, 0}};
    AC_HIMAGE image = nullptr;
    uint64_t size = 0;
    CMN_RECT whole{0, 0, kPlainSide, kPlainSide};
    if (GetImage(reader.a(), reader.area(), L"CH1", axes, 1, &image) != VORDA_RESULT_SUCCESS) return {};
    if (GetImageBody(reader.a(), image, &whole, bytes.data(), bytes.size(), &size) != VORDA_RESULT_SUCCESS) {
        bytes.clear();
    }
    ReleaseImage(reader.a(), image);
    return bytes;
}

// The save host's exit status for one step: its first public result.
int RunHost(const char* kind, const char* step, const fs::path& file)
{
    // The host's output is dropped because only its exit status is used.
    const std::string command = std::string(VORDAL_SAVE_HOST) + " " + kind + " " + step + " " + file.string() +
                                " >/dev/null 2>&1";
    // std::system returns a wait status, not the exit code. A host killed by a signal becomes -1,
    // which cannot be mistaken for a result that came through an exit status of 0 to 255.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same as another user, with its temporary folder in tmp; -1 when the
// child could not become that user.
int RunHostAs(uid_t user, const char* kind, const char* step, const fs::path& file, const fs::path& tmp)
{
    // Everything the child needs is made before the fork.
    std::vector<std::string> env;
    // The inherited TMPDIR is left out, so the one appended below is the only entry of that name
    // the child sees.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "TMPDIR=", 7) != 0) env.emplace_back(*entry);
    }
    env.push_back("TMPDIR=" + tmp.string());
    // The pointers are taken only after env is complete: another push_back could move the strings
    // and leave them dangling. execle needs the closing null to find the end.
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string program = VORDAL_SAVE_HOST;
    const std::string target = file.string();
    // Between fork and exec the child makes only plain system calls, since another thread could
    // have held a lock, such as the allocator's, at the moment of the fork.
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // The user id goes last: once root is given up, the process may no longer change its
        // groups. Clearing the supplementary groups keeps root's group rights from letting the
        // child in where the other user would be refused.
        if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) _exit(255);
        execle(program.c_str(), program.c_str(), kind, step, target.c_str(), nullptr, envp.data());
        // Reached only when execle failed. _exit leaves without running the exit handlers or
        // flushing the stdio buffers copied from the test process.
        _exit(254);
    }
    int status = 0;
    // child < 0 is tested first because waitpid(-1) would wait for any child at all. Statuses 254
    // and 255 are reserved for the child's own failures, so a host result must stay below 254 to
    // be reported.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) >= 254) return -1;
    return WEXITSTATUS(status);
}

// Removes the session units being written in the folder; how many.
int RemoveNewUnits(const fs::path& folder)
{
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test. Only the folder itself is searched, not its subfolders.
        if (entry.path().filename().string().rfind("temp_", 0) == 0) {
            fs::remove(entry.path());
            ++removed;
        }
    }
    // The count lets a row assert that there was a unit to remove; with 0 its failing save would
    // prove nothing.
    return removed;
}

// Uses the same prefix as RemoveNewUnits; the two have to change together.
bool HasNewUnits(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("temp_", 0) == 0) return true;
    }
    return false;
}

// One temporary folder serves the whole table, and the test body makes a subfolder in it for each
// row.
class WriterLockTable : public Library {
protected:
    TempDir m_dir;
};

// The name is also the trace printed with a failure, so it should identify the case by itself.
struct Row {
    const char* name;
    bool otherUser;  // needs a child of another user: the test runs as root
    // Failed assertions inside run are reported through the test framework; an ASSERT returns from
    // the row alone, not from the table.
    std::function<void(const fs::path& folder)> run;
};

// An edit of the archive's member, released to be kept at the close.
void EditMemberToKeep(Session& session)
{
    // A failed ASSERT only leaves this helper, so the callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the row too. The file stays open on return, with its edit waiting for CloseWith.
    ASSERT_EQ(SetCloseMode(session.a(), session.file(), kKeep), VORDA_RESULT_SUCCESS);
    ASSERT_EQ(session.EditComment(L"member edit"), VORDA_RESULT_SUCCESS);
    ASSERT_EQ(session.ReleaseAreaWith(kKeep), VORDA_RESULT_SUCCESS);
    ASSERT_EQ(session.ReleaseGroupNow(), VORDA_RESULT_SUCCESS);
}

// The order does not matter, as no row uses what another left behind. A refusal is checked twice,
// by its code and by the unchanged file, because a path could report IN_USE after it had already
// written.
const Row kRows[] = {
    {"a refused upgrade keeps the shared lock and its unit", false,
     [](const fs::path& folder) {
         // Both sessions have rewritten a frame when the first tries to save, so the second's hold
         // is what refuses it. The second is on the heap so that reset() can close it in mid-row.
         // The retry must then store 1024 bytes of 0xA1; a frame of 0xB2 would mean the discarded
         // session had been saved.
         const fs::path a = folder / "a.nox";
         ASSERT_EQ(saves::WritePlain(a.wstring(), 1, L"first"), VORDA_RESULT_SUCCESS);
         Session first(a, AC_OM_READ_WRITE);
         auto second = std::make_unique<Session>(a, AC_OM_READ_WRITE);
         ASSERT_EQ(first.RewriteFrame(kSessionPixel), VORDA_RESULT_SUCCESS);
         ASSERT_EQ(second->RewriteFrame(kOtherPixel), VORDA_RESULT_SUCCESS);
         EXPECT_EQ(first.ReleaseAreaWith(kKeep), VORDA_RESULT_IN_USE);
         EXPECT_EQ(second->ReleaseAreaWith(kDiscard), VORDA_RESULT_SUCCESS);
         second.reset();
         // The first session still holds the set: another process may not
         // write it, and the session's own save then goes through.
         EXPECT_EQ(RunHost("plain-over-plain", "save", a), VORDA_RESULT_IN_USE);
         EXPECT_EQ(first.ReleaseAreaWith(kKeep), VORDA_RESULT_SUCCESS);
         EXPECT_EQ(StoredFrame(a), std::vector<uint8_t>(kPlainSide * kPlainSide, kSessionPixel));
     }},
    {"a save whose new unit was removed fails and leaves the file", false,
     [](const fs::path& folder) {
         const fs::path a = folder / "a.nox";
         ASSERT_EQ(saves::WritePlain(a.wstring(), 1, L"first"), VORDA_RESULT_SUCCESS);
         const std::string before = saves::Fingerprint(a.wstring());
         Session session(a, AC_OM_READ_WRITE);
         ASSERT_EQ(session.RewriteFrame(kSessionPixel), VORDA_RESULT_SUCCESS);
         // Takes away the unit RewriteFrame began, before the release that would have used it. The
         // save must report a write failure, not success with the old content.
         ASSERT_GT(RemoveNewUnits(folder), 0);
         EXPECT_EQ(session.ReleaseAreaWith(kKeep), VORDA_RESULT_WRITE_FAILED);
         EXPECT_EQ(saves::Fingerprint(a.wstring()), before);
     }},
    {"a write through a symbolic link of a held file", false,
     [](const fs::path& folder) {
         const fs::path a = folder / "a.nox";
         ASSERT_EQ(saves::WritePlain(a.wstring(), 1, L"first"), VORDA_RESULT_SUCCESS);
         // The target is relative and is resolved from the link's own folder. The lock is held
         // through the real name and requested through the link, so a lock tied to the spelling of
         // the path would not be noticed.
         fs::create_symlink("a.nox", folder / "link.nox");
         const std::string before = saves::Fingerprint(a.wstring());
         Session writer(a, AC_OM_WRITE);
         ASSERT_EQ(writer.opened(), VORDA_RESULT_SUCCESS);
         EXPECT_EQ(RunHost("plain-over-plain", "save", folder / "link.nox"), VORDA_RESULT_IN_USE);
         // A save that renamed a new file onto the given path would have turned the link into a
         // regular file.
         EXPECT_TRUE(fs::is_symlink(folder / "link.nox"));
         EXPECT_EQ(saves::Fingerprint(a.wstring()), before);
     }},
    {"an in-place save through a hard link of a held file", false,
     [](const fs::path& folder) {
         const fs::path a = folder / "a.nox";
         ASSERT_EQ(saves::WritePlain(a.wstring(), 1, L"first"), VORDA_RESULT_SUCCESS);
         fs::create_hard_link(a, folder / "hard.nox");
         const std::string before = saves::Fingerprint(a.wstring());
         Session writer(a, AC_OM_WRITE);
         ASSERT_EQ(writer.opened(), VORDA_RESULT_SUCCESS);
         // Opening, editing and releasing the area all succeed beside the writer; only the close,
         // which would change the file, is refused. Both names lead to the same data, so a write
         // through hard.nox would show in the fingerprint of a.nox.
         Session session(folder / "hard.nox", AC_OM_READ_WRITE);
         ASSERT_EQ(session.EditComment(L"session edit"), VORDA_RESULT_SUCCESS);
         ASSERT_EQ(session.ReleaseAreaWith(kKeep), VORDA_RESULT_SUCCESS);
         ASSERT_EQ(session.ReleaseGroupNow(), VORDA_RESULT_SUCCESS);
         EXPECT_EQ(session.CloseWith(kKeep), VORDA_RESULT_IN_USE);
         EXPECT_EQ(saves::Fingerprint(a.wstring()), before);
     }},
    {"a lock file a killed writer of another user left", true,
     [](const fs::path& folder) {
         const fs::path a = folder / "a.nox";
         ASSERT_EQ(saves::WritePlain(a.wstring(), 1, L"first"), VORDA_RESULT_SUCCESS);
         // Set explicitly because the process's umask may have removed the write bits when the
         // file was created.
         fs::permissions(a, fs::perms(0666));
         WriteFile(folder / "a.nox.lock", "");
         // Owned by root and not writable for the child's user, yet no process holds it. The save
         // must succeed all the same, so the file's mere existence may not count as a lock.
         fs::permissions(folder / "a.nox.lock", fs::perms(0644));
         const std::string before = saves::Fingerprint(a.wstring());
         EXPECT_EQ(RunHostAs(kNobody, "plain-over-plain", "save", a, folder), VORDA_RESULT_SUCCESS);
         EXPECT_NE(saves::Fingerprint(a.wstring()), before);
     }},
    {"a lock another user holds keeps the writer out", true,
     [](const fs::path& folder) {
         const fs::path a = folder / "a.nox";
         ASSERT_EQ(saves::WritePlain(a.wstring(), 1, L"first"), VORDA_RESULT_SUCCESS);
         // With the file open to everyone, the refusal below has to come from the held lock and
         // not from file permissions.
         fs::permissions(a, fs::perms(0666));
         const std::string before = saves::Fingerprint(a.wstring());
         Session writer(a, AC_OM_WRITE);
         ASSERT_EQ(writer.opened(), VORDA_RESULT_SUCCESS);
         EXPECT_EQ(RunHostAs(kNobody, "plain-over-plain", "save", a, folder), VORDA_RESULT_IN_USE);
         EXPECT_EQ(saves::Fingerprint(a.wstring()), before);
     }},
    {"a thumbnail at close into a file replaced since the open", false,
     [](const fs::path& folder) {
         const fs::path a = folder / "a.nox";
         ASSERT_EQ(saves::WritePlain(a.wstring(), 1, L"first"), VORDA_RESULT_SUCCESS);
         Session session(a, AC_OM_READ_WRITE);
         ASSERT_EQ(session.SetStoredSizeThumbnail(), VORDA_RESULT_SUCCESS);
         // The host can save although the session is open: a thumbnail waiting for the close does
         // not keep other writers out, whereas the rewritten frame in the first row does. The
         // bytes are read after this save, since it is the host's version that must survive.
         ASSERT_EQ(RunHost("plain-over-plain", "save", a), VORDA_RESULT_SUCCESS);
         const std::string between = ReadFile(a);
         EXPECT_EQ(session.CloseWith(kDiscard), VORDA_RESULT_IN_USE);
         EXPECT_EQ(ReadFile(a), between);
     }},
    {"a thumbnail at close while another writer holds the file", false,
     [](const fs::path& folder) {
         const fs::path a = folder / "a.nox";
         ASSERT_EQ(saves::WritePlain(a.wstring(), 1, L"first"), VORDA_RESULT_SUCCESS);
         Session session(a, AC_OM_READ_WRITE);
         ASSERT_EQ(session.SetStoredSizeThumbnail(), VORDA_RESULT_SUCCESS);
         // Read before the writer opens, so the comparison also covers what opening for writing
         // does to the existing file.
         const std::string before = ReadFile(a);
         Session writer(a, AC_OM_WRITE);
         ASSERT_EQ(writer.opened(), VORDA_RESULT_SUCCESS);
         // No edit to keep: the thumbnail alone changes the file.
         EXPECT_EQ(session.CloseWith(kDiscard), VORDA_RESULT_IN_USE);
         EXPECT_EQ(ReadFile(a), before);
     }},
    {"a macro image into a pyramid set replaced since the open", false,
     [](const fs::path& folder) {
         const fs::path p = folder / "p.nox";
         ASSERT_EQ(saves::WritePyramid(p.wstring(), 1), VORDA_RESULT_SUCCESS);
         Session session(p, AC_OM_READ_WRITE);
         ASSERT_EQ(session.opened(), VORDA_RESULT_SUCCESS);
         // The set is replaced while the session has it open and has changed nothing. The session
         // must notice this although no writer is active any more.
         ASSERT_EQ(RunHost("pyramid-over-pyramid", "save", p), VORDA_RESULT_SUCCESS);
         const std::string between = ReadFile(folder / "p.nox.hdf5");
         EXPECT_EQ(session.SetMacroImage("macro image"), VORDA_RESULT_IN_USE);
         EXPECT_EQ(ReadFile(folder / "p.nox.hdf5"), between);
     }},
    {"a macro image while another writer holds the set", false,
     [](const fs::path& folder) {
         const fs::path p = folder / "p.nox";
         ASSERT_EQ(saves::WritePyramid(p.wstring(), 1), VORDA_RESULT_SUCCESS);
         Session session(p, AC_OM_READ_WRITE);
         ASSERT_EQ(session.opened(), VORDA_RESULT_SUCCESS);
         const std::string before = ReadFile(folder / "p.nox.hdf5");
         Session writer(p, AC_OM_WRITE);
         ASSERT_EQ(writer.opened(), VORDA_RESULT_SUCCESS);
         // The writer has only opened the set and saved nothing, so the refusal comes from its
         // hold alone.
         EXPECT_EQ(session.SetMacroImage("macro image"), VORDA_RESULT_IN_USE);
         EXPECT_EQ(ReadFile(folder / "p.nox.hdf5"), before);
     }},
    {"an archive member edit while another writer holds the archive", false,
     [](const fs::path& folder) {
         const fs::path k = folder / "k.pnox";
         ASSERT_EQ(saves::WritePacked(k.wstring(), 1), VORDA_RESULT_SUCCESS);
         Session session(k, AC_OM_READ_WRITE);
         // Ends with the area and group released successfully; the archive itself is at stake only
         // in the close below. The bytes are read after this step for that reason.
         ASSERT_NO_FATAL_FAILURE(EditMemberToKeep(session));
         const std::string before = ReadFile(k);
         Session writer(k, AC_OM_WRITE);
         ASSERT_EQ(writer.opened(), VORDA_RESULT_SUCCESS);
         EXPECT_EQ(session.CloseWith(kKeep), VORDA_RESULT_IN_USE);
         EXPECT_EQ(ReadFile(k), before);
     }},
    {"an archive member edit after another process packed the archive anew", false,
     [](const fs::path& folder) {
         const fs::path k = folder / "k.pnox";
         ASSERT_EQ(saves::WritePacked(k.wstring(), 1), VORDA_RESULT_SUCCESS);
         Session session(k, AC_OM_READ_WRITE);
         ASSERT_NO_FATAL_FAILURE(EditMemberToKeep(session));
         // The host packs the archive while the member's edit is waiting. Keeping the edit now
         // would write a member of the old archive over the new one, so the close is refused.
         ASSERT_EQ(RunHost("pnox-over-pnox", "save", k), VORDA_RESULT_SUCCESS);
         const std::string between = ReadFile(k);
         EXPECT_EQ(session.CloseWith(kKeep), VORDA_RESULT_IN_USE);
         EXPECT_EQ(ReadFile(k), between);
     }},
    {"Terminate with a write handle open lets go of its lock", false,
     [](const fs::path& folder) {
         const fs::path a = folder / "a.nox";
         ASSERT_EQ(saves::WritePlain(a.wstring(), 1, L"first"), VORDA_RESULT_SUCCESS);
         // Terminate ends the library for the whole process, so it runs in a child and the later
         // rows keep theirs. The codes 100 and 101 mark a failed preparation; otherwise the child
         // returns the result of the second write, which could not succeed if the lock were still
         // held.
         EXPECT_EQ(RunInFork([&] {
                       Session writer(a, AC_OM_WRITE);
                       if (writer.opened() != VORDA_RESULT_SUCCESS || Terminate() != VORDA_RESULT_SUCCESS) return 100;
                       writer.Forget();
                       if (Initialize() != VORDA_RESULT_SUCCESS) return 101;
                       return saves::WritePlain(a.wstring(), 2, L"second");
                   }),
                   VORDA_RESULT_SUCCESS);
     }},
    {"Terminate with a rewriting session open discards its unit", false,
     [](const fs::path& folder) {
         const fs::path a = folder / "a.nox";
         ASSERT_EQ(saves::WritePlain(a.wstring(), 1, L"first"), VORDA_RESULT_SUCCESS);
         const std::string before = saves::Fingerprint(a.wstring());
         EXPECT_EQ(RunInFork([&] {
                       Session session(a, AC_OM_READ_WRITE);
                       if (session.RewriteFrame(kSessionPixel) != VORDA_RESULT_SUCCESS) return 100;
                       if (Terminate() != VORDA_RESULT_SUCCESS) return 101;
                       session.Forget();
                       // Initialize stands first so that the library is up again for the calls
                       // that follow. A unit still in the folder gives 102 and a changed file 103,
                       // which tells the two kinds of leftover apart; the last write then shows
                       // that the path is free.
                       if (Initialize() != VORDA_RESULT_SUCCESS || HasNewUnits(folder)) return 102;
                       if (saves::Fingerprint(a.wstring()) != before) return 103;
                       return saves::WritePlain(a.wstring(), 2, L"second");
                   }),
                   VORDA_RESULT_SUCCESS);
     }},
};

}  // namespace

TEST_F(WriterLockTable, EveryPathThatChangesAFileTakesTheLockOfThatFile)
{
    // Only root can change to another user, so this decides which rows can run.
    const bool root = geteuid() == 0;
    if (root) {
        // The other user's children must reach the rows' folders.
        fs::permissions(m_dir.path(), fs::perms(0755));
    }
    int index = 0;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // The index advances for skipped rows too, so a row's folder name depends only on its
        // place in the table.
        const fs::path folder = m_dir / ("row" + std::to_string(index++));
        fs::create_directory(folder);
        if (row.otherUser) {
            if (!root) {
                std::printf("skipped \"%s\": switching users needs root\n", row.name);
                // Leaves out this row alone; GTEST_SKIP would end the test and drop the rows after
                // it.
                continue;
            }
            // The other user has to create files of its own here, and the mode given by
            // create_directory is reduced by the umask.
            fs::permissions(folder, fs::perms(0777));
        }
        row.run(folder);
    }
}
