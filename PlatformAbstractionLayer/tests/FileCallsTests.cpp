/*
 * Exercises the wide-character file calls of PAL_nonwin.h on real files: opening with share flags,
 * making folders, and deleting files and trees. A test makes its own TempDir, fills it through
 * WriteFile or std::filesystem, passes names through Wide to the call under test, and then looks
 * at the disk again by a route that does not use that call. The calls report in different ways, so
 * the success value to expect changes from line to line: TRUE or FALSE, 0 or an errno value, 0 or
 * -1, a stream or null.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::ReadFile;
using vordal::test::TempDir;
using vordal::test::WriteFile;

namespace {

std::wstring Wide(const fs::path& path) { return Utf8ToUtf16(path.string()); }

// unique_ptr skips its deleter when it holds null, so a refused open never reaches fclose.
struct StreamCloser {
    void operator()(FILE* stream) const { fclose(stream); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

// An empty Stream stands for a refused open as well as for a missing file; the cause is not kept
// here.
Stream OpenShared(const fs::path& path, int shflag) { return Stream(_wfsopen(Wide(path).c_str(), L"rb", shflag)); }

// lstat describes a link itself, not its target. The mask 07777 drops the file type and keeps the
// permission bits with setuid, setgid and sticky, so a plain 0700 also shows that none of those
// three is set.
mode_t PermissionBits(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

}  // namespace

TEST(ShareModes, AnOpenFileRefusesWhatItsShareFlagsForbid)
{
    struct Case {
        const char* description;
        int held;
        int requested;
        bool granted;
    };
    // Deny none neither blocks nor is blocked, in either order. Two secure opens share the file,
    // while secure against a deny mode is refused whichever of them came first.
    const Case cases[] = {
        {"deny read-write held, deny read-write asked", _SH_DENYRW, _SH_DENYRW, false},
        {"deny write held, deny read asked", _SH_DENYWR, _SH_DENYRD, false},
        {"deny read-write held, secure asked", _SH_DENYRW, _SH_SECURE, false},
        {"secure held, deny write asked", _SH_SECURE, _SH_DENYWR, false},
        {"secure held, secure asked", _SH_SECURE, _SH_SECURE, true},
        {"deny none held, deny read-write asked", _SH_DENYNO, _SH_DENYRW, true},
        {"deny read-write held, deny none asked", _SH_DENYRW, _SH_DENYNO, true},
    };
    const TempDir dir;
    WriteFile(dir / "shared", "content");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Both streams live for one round of the loop. Their closing at its end frees the file, so
        // the next case starts without a holder.
        const Stream holder = OpenShared(dir / "shared", c.held);
        ASSERT_NE(holder, nullptr);
        const Stream second = OpenShared(dir / "shared", c.requested);
        EXPECT_EQ(second != nullptr, c.granted);
    }
    // Closing the holder releases the lock.
    EXPECT_NE(OpenShared(dir / "shared", _SH_DENYRW), nullptr);
    EXPECT_EQ(OpenShared(dir / "missing", _SH_DENYNO), nullptr);
}

TEST(ShareModes, DescriptorOpenReportsTheRefusal)
{
    const TempDir dir;
    WriteFile(dir / "shared", "content");
    const Stream holder = OpenShared(dir / "shared", _SH_DENYRW);
    ASSERT_NE(holder, nullptr);

    // Starts at 0, a valid descriptor number, so the -1 after the refusal must have been stored by
    // the call.
    int fd = 0;
    EXPECT_EQ(_wsopen_s(&fd, Wide(dir / "shared").c_str(), O_RDONLY, _SH_DENYWR, 0), EWOULDBLOCK);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(_wsopen_s(&fd, Wide(dir / "missing").c_str(), O_RDONLY, _SH_DENYNO, 0), ENOENT);
    EXPECT_EQ(fd, -1);

    // O_EXCL makes the open fail if the name exists, so success shows that the file was created
    // here. The size change then cuts the ten bytes written to the first four, "0123".
    ASSERT_EQ(_wsopen_s(&fd, Wide(dir / "new").c_str(), O_RDWR | O_CREAT | O_EXCL, _SH_DENYRW, 0600), 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "0123456789", 10), 10);
    EXPECT_EQ(_chsize_s(fd, 4), 0);
    close(fd);
    EXPECT_EQ(ReadFile(dir / "new"), "0123");
}

TEST(FileOpen, NonAsciiNamesAndOutPointers)
{
    const TempDir dir;
    const fs::path path = dir / "\xC3\xA4pfel.txt";  // "äpfel.txt" in UTF-8
    WriteFile(path, "abc");
    FILE* stream = nullptr;
    // The wide name holds one character where the file on disk has the two bytes C3 A4, so the
    // open succeeds only if the name is converted to UTF-8.
    ASSERT_EQ(_wfopen_s(&stream, (Wide(dir.path()) + L"/\u00e4pfel.txt").c_str(), L"rb"), 0);
    ASSERT_NE(stream, nullptr);
    fclose(stream);
    // The pointer still holds the closed stream's address, so the null checked below shows that a
    // failed open clears it.
    EXPECT_EQ(_wfopen_s(&stream, Wide(dir / "missing").c_str(), L"rb"), ENOENT);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(fopen_s(nullptr, path.c_str(), "rb"), EINVAL);
}

TEST(DeleteFile, RemovesAnExistingFileOnly)
{
    const TempDir dir;
    WriteFile(dir / "file", "x");
    EXPECT_NE(DeleteFile(Wide(dir / "file").c_str()), FALSE);
    EXPECT_FALSE(fs::exists(dir / "file"));
    // The second delete finds no file and reports FALSE, so deleting a missing file does not count
    // as success.
    EXPECT_EQ(DeleteFile(Wide(dir / "file").c_str()), FALSE);
}

TEST(CreateDirectory, PrivateFoldersAndOpenFolders)
{
    const TempDir dir;
    // The mask belongs to the whole process. Setting it to 022 makes the results independent of
    // the environment: a folder asked for with 0777 ends as 0755, while 0700 passes unchanged. The
    // checks below are EXPECT, not ASSERT, so a failure still reaches the line that restores the
    // old mask.
    const mode_t mask = umask(022);
    EXPECT_EQ(CreateDirectory(Wide(dir / "private").c_str(), nullptr), TRUE);
    EXPECT_EQ(PermissionBits(dir / "private"), 0700u);
    EXPECT_EQ(CreateDirectory(Wide(dir / "private").c_str(), nullptr), FALSE);
    EXPECT_EQ(_wmkdir(Wide(dir / "open").c_str()), 0);
    EXPECT_EQ(PermissionBits(dir / "open"), 0755u);
    EXPECT_EQ(_wmkdir(Wide(dir / "open").c_str()), -1);
    umask(mask);
}

// A tree delete removes links, whether given or met inside, and never
// touches what they point to.
TEST(TreeDelete, RemovesTheTreeButNothingALinkPointsTo)
{
    const TempDir dir;
    const fs::path outside = dir / "outside";
    fs::create_directories(outside / "kept");
    WriteFile(outside / "kept" / "precious", "keep me");
    WriteFile(outside / "file", "keep me too");

    const fs::path tree = dir / "tree";
    fs::create_directories(tree / "a" / "b" / "c");
    WriteFile(tree / "top.txt", "x");
    WriteFile(tree / "a" / "b" / "c" / "deep.txt", "x");
    fs::create_directory_symlink(outside / "kept", tree / "a" / "folder-link");
    fs::create_symlink(outside / "file", tree / "a" / "b" / "file-link");
    // Its target does not exist, so a delete that looked through the link would find nothing there
    // and could leave the folder non-empty.
    fs::create_symlink(dir / "nowhere", tree / "dangling");

    EXPECT_EQ(delete_dir_recursive(Wide(tree)), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(ReadFile(outside / "kept" / "precious"), "keep me");
    EXPECT_EQ(ReadFile(outside / "file"), "keep me too");
}

TEST(TreeDelete, ALinkGivenAsThePathIsRemovedNotEntered)
{
    const TempDir dir;
    fs::create_directory(dir / "target");
    WriteFile(dir / "target" / "precious", "keep me");
    fs::create_directory_symlink(dir / "target", dir / "link");

    EXPECT_EQ(DeleteDirectoryWithFiles(Wide(dir / "link").c_str()), 0);
    // symlink_status looks at the link itself, so a link left behind would be noticed whatever
    // became of its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "link")));
    EXPECT_EQ(ReadFile(dir / "target" / "precious"), "keep me");
}

TEST(TreeDelete, FilesMissingPathsAndTheShellCall)
{
    const TempDir dir;
    WriteFile(dir / "file", "x");
    // The path may also name a plain file, which is removed like a tree; a missing path gives -1.
    EXPECT_EQ(delete_dir_recursive(Wide(dir / "file")), 0);
    EXPECT_FALSE(fs::exists(dir / "file"));
    EXPECT_EQ(delete_dir_recursive(Wide(dir / "missing")), -1);

    fs::create_directories(dir / "shell" / "sub");
    WriteFile(dir / "shell" / "sub" / "f", "x");
    // The operation below stores just a pointer into this string, so the string has to outlive the
    // call.
    const std::wstring from = Wide(dir / "shell");
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    EXPECT_EQ(SHFileOperationW(&operation), 0);
    EXPECT_FALSE(fs::exists(dir / "shell"));
}
