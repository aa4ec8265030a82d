/*
 * Checks path calls that consult the file system and others that edit the text alone. The
 * resolution tests share the PathResolution fixture, which builds a small tree with folders, a
 * file and a link, and compare results with paths under its link-free root. The PathEdits tests
 * need no files: they pass short texts and check the edited text together with the returned
 * pointer or flag.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using vordal::test::LogCapture;
using vordal::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Changes the current folder for one scope.
class ScopedCwd {
public:
    // The old folder is saved before the change, so the destructor can go back to it.
    explicit ScopedCwd(const fs::path& to) : previous_(fs::current_path()) { fs::current_path(to); }
    ~ScopedCwd() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// Turns a null result into a visible text, because a std::wstring must not be built from a null
// pointer. The buffer of 1000 elements leaves room for the expected results.
std::wstring FullPath(const std::wstring& path)
{
    wchar_t buffer[1000];
    const wchar_t* result = _wfullpath(buffer, path.c_str(), 1000);
    return result == nullptr ? L"<null>" : result;
}

// The real (link-free) wide path of a test folder.
std::wstring Real(const fs::path& p) { return Utf8ToUtf16(fs::canonical(p).string()); }

class PathResolution : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir_ / "x");
        fs::create_directories(dir_ / "y");
        // The escaped bytes are the UTF-8 form of two umlauts, to cover names outside ASCII.
        fs::create_directories(dir_ / "\xC3\xA4\xC3\xB6 folder");
        vordal::test::WriteFile(dir_ / "file.txt", "data");
        fs::create_directory_symlink(dir_ / "y", dir_ / "link");
        // Expected paths are built on this link-free form, since the temporary folder may itself
        // be reached through a link. It is set after the folders exist, as canonical() fails on a
        // missing path.
        root_ = Real(dir_.path());
    }
    TempDir dir_;
    std::wstring root_;
};

}  // namespace

TEST_F(PathResolution, ResolvesThroughTheFileSystem)
{
    // The inputs in the table are relative, so they depend on this working folder.
    ScopedCwd cwd(dir_.path());
    struct Case {
        std::wstring in;
        std::wstring out;  // relative to the test folder
    };
    // A missing last part is kept, as with new.nox. For "missing/deeper/name" the first part is
    // already missing, so the result stops there and drops the other two without an error. A file
    // used as a folder ends the path in the same way.
    const Case cases[] = {
        {L"new.nox", L"/new.nox"},                          // not there yet
        {L"x/../y", L"/y"},
        {L"./x//", L"/x"},
        {L"link/inner.nox", L"/y/inner.nox"},               // link resolved
        {L"missing/deeper/name", L"/missing"},              // cut after the first missing part
        {L"file.txt/name", L"/file.txt"},                   // a file where a folder is needed
        {L"\u00e4\u00f6 folder/a", L"/\u00e4\u00f6 folder/a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FullPath(c.in), root_ + c.out) << Utf16ToUtf8(c.in);
    }
    EXPECT_EQ(FullPath(root_ + L"/link"), root_ + L"/y");
    // The root keeps its slash, while "./x//" above loses its trailing ones.
    EXPECT_EQ(FullPath(L"/"), L"/");
    EXPECT_EQ(RealPath(L"link"), root_ + L"/y");
}

TEST_F(PathResolution, FailuresGiveNull)
{
    wchar_t buffer[1000];
    wmemset(buffer, L'#', 1000);
    // Cleared so that EINVAL below must come from the call.
    errno = 0;
    EXPECT_EQ(_wfullpath(buffer, L"x", 0), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(_wfullpath(buffer, L"", 1000), nullptr);
    // Too small for the result: nothing written.
    EXPECT_EQ(_wfullpath(buffer, root_.c_str(), static_cast<int>(root_.size())), nullptr);
    EXPECT_EQ(buffer[0], L'#');
    // The size has to include the terminator: size() is refused above, and one more succeeds and
    // returns the buffer itself.
    EXPECT_EQ(_wfullpath(buffer, root_.c_str(), static_cast<int>(root_.size() + 1)), buffer);
    EXPECT_EQ(std::wstring(buffer), root_);

    LogCapture capture;
    // A name this long fails with a log record in addition to the null result. The count is taken
    // before RealPath runs, so it covers _wfullpath alone; RealPath reports the same failure as an
    // empty text.
    const std::wstring tooLong(1000, L'a');
    EXPECT_EQ(_wfullpath(buffer, tooLong.c_str(), 1000), nullptr);
    EXPECT_EQ(capture.Count(L"Internal error"), 1u);
    EXPECT_EQ(RealPath(tooLong), L"");
}

TEST_F(PathResolution, LinkLoopsFailCleanly)
{
    // The first link is created before its target exists, which symlinks allow. Each then points
    // to the other, so resolution can never end at a real file.
    fs::create_symlink(dir_ / "loop2", dir_ / "loop1");
    fs::create_symlink(dir_ / "loop1", dir_ / "loop2");
    EXPECT_EQ(FullPath(root_ + L"/loop1/a"), L"<null>");
}

TEST_F(PathResolution, GetFullPathNameTwoPhase)
{
    const std::wstring path = root_ + L"/x";
    std::wstring buffer(path.size() + 4, L'#');
    // Too small a buffer returns the size needed with the terminator, success the length without
    // it. For a path of 20 characters, sizes 0 and 20 return 21 and size 21 returns 20, so a
    // result below the given size means the path was stored.
    EXPECT_EQ(GetFullPathName(path.c_str(), 0, nullptr, nullptr), path.size() + 1);
    EXPECT_EQ(GetFullPathName(path.c_str(), static_cast<DWORD>(path.size()), buffer.data(), nullptr),
              path.size() + 1);
    EXPECT_EQ(buffer[0], L'#');
    EXPECT_EQ(GetFullPathName(path.c_str(), static_cast<DWORD>(path.size() + 1), buffer.data(), nullptr),
              path.size());
    EXPECT_EQ(std::wstring(buffer.c_str()), path);
    // Unresolvable: the empty path.
    EXPECT_EQ(GetFullPathName(L"", static_cast<DWORD>(buffer.size()), buffer.data(), nullptr), 0u);
    EXPECT_EQ(buffer[0], L'\0');
}

TEST(PathEdits, FindFileName)
{
    // The number is the offset of the file name within the path. Both kinds of slash separate
    // parts, but a trailing one starts no new name: "dir/sub/" gives 4, the start of "sub/".
    const std::pair<const wchar_t*, size_t> cases[] = {
        {L"/data/\u00e4\u00f6/\u00fc/file.nox", 11},
        {L"file.nox", 0},
        {L"dir\\file", 4},
        {L"dir/sub/", 4},
        {L"", 0},
    };
    for (const auto& [path, offset] : cases) {
        EXPECT_EQ(PathFindFileName(path), path + offset) << Utf16ToUtf8(path);
    }
}

TEST(PathEdits, RemoveExtensionFileSpecAndBackslash)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* noExtension;
        const wchar_t* noFileSpec;
        BOOL removed;
    };
    // Both edits turn backslashes into slashes. The extension starts at the last dot even if that
    // dot is in a folder name, so "a.b/c" becomes "a". Removing the file part takes the slash with
    // it, so "/name" ends up empty, and the flag tells whether anything was removed.
    const Case cases[] = {
        {L"dir\\sub\\file.nox", L"dir/sub/file", L"dir/sub", 1},
        {L"a.b/c", L"a", L"a.b", 1},
        {L"dir/.hidden", L"dir/", L"dir", 1},
        {L"name", L"name", L"name", 0},
        {L"/name", L"/name", L"", 1},
        {L"dir/", L"dir/", L"dir", 1},
    };
    for (const Case& c : cases) {
        wchar_t path[64];
        wcscpy(path, c.in);
        PathRemoveExtension(path);
        EXPECT_STREQ(path, c.noExtension) << Utf16ToUtf8(c.in);
        // Both calls edit in place, so the second needs a new copy of the input.
        wcscpy(path, c.in);
        EXPECT_EQ(PathRemoveFileSpec(path), c.removed) << Utf16ToUtf8(c.in);
        EXPECT_STREQ(path, c.noFileSpec) << Utf16ToUtf8(c.in);
    }

    wchar_t withSlash[] = L"dir/";
    // After a removal the result points to the new terminator, offset 3 for "dir". With nothing to
    // remove it points to the last character, offset 2, and for an empty text to its start.
    EXPECT_EQ(PathRemoveBackslashW(withSlash), withSlash + 3);
    EXPECT_STREQ(withSlash, L"dir");
    wchar_t withBackslash[] = L"dir\\";
    EXPECT_EQ(PathRemoveBackslashW(withBackslash), withBackslash + 3);
    EXPECT_STREQ(withBackslash, L"dir");
    wchar_t plain[] = L"dir";
    EXPECT_EQ(PathRemoveBackslashW(plain), plain + 2);
    EXPECT_STREQ(plain, L"dir");
    wchar_t empty[] = L"";
    EXPECT_EQ(PathRemoveBackslashW(empty), empty);
}

TEST(PathEdits, IsUnc)
{
    EXPECT_EQ(PathIsUNC(L"\\\\server\\share"), 1);
    // Two forward slashes are not taken as a network path; the backslashes are required.
    EXPECT_EQ(PathIsUNC(L"//server/share"), 0);
    EXPECT_EQ(PathIsUNC(L"\\single"), 0);
    EXPECT_EQ(PathIsUNC(L""), 0);
}
