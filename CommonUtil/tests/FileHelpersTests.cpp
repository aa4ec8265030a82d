/*
 * Checks the file helpers: splitting names, completing relative paths, telling files from folders,
 * renaming and listing. Tests that touch the disk build their own files in a TempDir, so they
 * don't depend on each other. Wide turns those paths into the wide text that many of the helpers
 * take.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "CommonUtil/FileHelpers.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::TempDir;
using vordal::test::WriteFile;

namespace {

std::wstring Wide(const fs::path& path) { return Utf8ToUtf16(path.string()); }

}  // namespace

// Slash and backslash both count, and the last of either kind decides. A trailing separator gives
// an empty name, and a text without a separator comes back whole.
TEST(FileNameWithoutPath, TakesThePartAfterTheLastSeparatorOfEitherKind)
{
    const std::pair<const char*, const char*> cases[] = {
        {"dir\\sub/file.txt", "file.txt"}, {"dir/sub\\file.txt", "file.txt"}, {"name.so", "name.so"},
        {"dir/", ""},                      {"", ""},                          {"/abs/x", "x"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(FileNameWithoutPath(path), expected) << path;
    }
}

// An absolute path ignores the base, and an empty base stands for the current directory. An empty
// path is refused with a thrown C string.
TEST(FullPathIfRelative, PrefixesTheBaseFolderOfRelativePaths)
{
    EXPECT_EQ(FullPathIfRelative(L"/etc/x.ini", L"/base"), L"/etc/x.ini");
    EXPECT_EQ(FullPathIfRelative(L"AccessorManager.ini", L"/opt/lib"), L"/opt/lib/AccessorManager.ini");
    EXPECT_EQ(FullPathIfRelative(L"../x/./y", L"/b"), L"/b/../x/./y");  // nothing is normalised
    EXPECT_EQ(FullPathIfRelative(L"name", L""), Wide(fs::current_path()) + L"/name");
    EXPECT_EQ(CurrentDir(), Wide(fs::current_path()));
    EXPECT_THROW(FullPathIfRelative(L"", L"/b"), const char*);
}

// A symbolic link counts as what it points to, so folder-link is a folder and file-link a file. A
// missing name is neither.
TEST(ExistenceTests, FilesAndFoldersAreTellApart)
{
    const TempDir dir;
    WriteFile(dir / "file", "x");
    fs::create_directory(dir / "folder");
    fs::create_directory_symlink(dir / "folder", dir / "folder-link");
    fs::create_symlink(dir / "file", dir / "file-link");
    struct Case {
        const char* name;
        bool file;
        bool folder;
    };
    const Case cases[] = {
        {"file", true, false},        {"folder", false, true},       {"missing", false, false},
        {"folder-link", false, true}, {"file-link", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists((dir / c.name).string()), c.file);
        EXPECT_EQ(DirExists((dir / c.name).string()), c.folder);
        // With a null folder the first argument is the whole path; the next check passes name and
        // folder separately and must agree.
        EXPECT_EQ(FileExists(Wide(dir / c.name), nullptr), c.file);
        EXPECT_EQ(FileExists(Utf8ToUtf16(c.name), Wide(dir.path()).c_str()), c.file);
    }
    // A name that starts with "/" gives a doubled separator, which is accepted.
    EXPECT_TRUE(FileExists(L"/file", Wide(dir.path()).c_str()));
}

TEST(Rename, OneAttemptReportedAsZeroOrMinusOne)
{
    const TempDir dir;
    WriteFile(dir / "from", "x");
    EXPECT_EQ(_wrename(Wide(dir / "from"), Wide(dir / "to")), 0);
    EXPECT_TRUE(fs::exists(dir / "to"));
    // Cleared first, so that ENOENT below comes from the second rename, whose source has already
    // moved away.
    errno = 0;
    EXPECT_EQ(_wrename(Wide(dir / "from"), Wide(dir / "again")), -1);
    EXPECT_EQ(errno, ENOENT);
}

// Without recursion the list receives bare names, added behind what it already holds. The
// extension is compared with case, so A.DLL is left out, and so is the folder c.dll despite its
// matching name.
TEST(GetFileList, ByExtensionListsMatchingFileNamesOnly)
{
    const TempDir dir;
    for (const char* name : {"a.dll", "b.txt", "A.DLL"}) {
        WriteFile(dir / name, "x");
    }
    fs::create_directory(dir / "c.dll");
    std::vector<std::wstring> list = {L"kept"};
    GetFileList(Wide(dir.path()), L".dll", list, false);
    EXPECT_EQ(list, (std::vector<std::wstring>{L"kept", L"a.dll"}));
}

// With recursion the list receives full paths, and the extension does not filter: L"" and
// L".ome.tif" give the same five files. Folders are searched but not listed themselves.
TEST(GetFileList, RecursiveListsThePathsOfEveryFileAtAnyDepth)
{
    const TempDir dir;
    WriteFile(dir / "b.txt", "x");
    WriteFile(dir / "noext", "x");
    fs::create_directories(dir / "a.d" / "deeper.d");
    WriteFile(dir / "a.d" / "x.bin", "x");
    WriteFile(dir / "a.d" / "deeper.d" / "y.z", "x");
    fs::create_directory(dir / "plain");
    WriteFile(dir / "plain" / "hidden.txt", "x");

    const std::wstring root = Wide(dir.path());
    // The order counts too: it ascends by path, so a.d/deeper.d comes before a.d/x.bin.
    const std::vector<std::wstring> expected = {
        root + L"/a.d/deeper.d/y.z",
        root + L"/a.d/x.bin",
        root + L"/b.txt",
        root + L"/noext",
        root + L"/plain/hidden.txt",
    };
    for (const wchar_t* extension : {L"", L".ome.tif"}) {
        std::vector<std::wstring> list;
        GetFileList(root, extension, list, true);
        EXPECT_EQ(list, expected);
    }

    // A folder that does not exist adds nothing and raises no exception.
    std::vector<std::wstring> missing;
    GetFileList(Wide(dir / "missing"), L"", missing, true);
    EXPECT_TRUE(missing.empty());
}
