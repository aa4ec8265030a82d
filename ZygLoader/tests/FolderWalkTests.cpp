// The file identity's pieces that need no document: SHA-512 against the
// FIPS 180-4 vectors, the folder search one entry at a time, and the size
// total of a container and its companion folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZygLoader/Identity/FileIdentity.h"
#include "ZygLoader/Identity/FolderWalk.h"
#include "ZygLoader/Identity/Sha512.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The length comes from the string, so "" hashes zero bytes. A failed hash is only recorded; the
// caller still gets text.
std::wstring HexOf(const std::string& message)
{
    Sha512Digest digest{};
    EXPECT_TRUE(Sha512(message.data(), message.size(), digest));
    return LowercaseHex(digest);
}

void File(const fs::path& path, size_t bytes)
{
    fs::create_directories(path.parent_path());
    vordal::test::WriteFile(path, std::string(bytes, 'x'));
}

}  // namespace

TEST(Sha512, FipsVectors)
{
    EXPECT_EQ(HexOf("abc"),
              L"ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              L"2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    EXPECT_EQ(HexOf(""),
              L"cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
              L"47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e");
    // These 112 bytes need at least 17 more of padding, a marker byte and a 16-byte length. 129
    // exceeds the 128-byte block, so a second block is hashed.
    EXPECT_EQ(HexOf("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopq"
                    "rstnopqrstu"),
              L"8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
              L"501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909");
}

TEST(FolderEntries, OneEntryAtATime)
{
    vordal::test::TempDir dir;
    File(dir / "f" / "b.txt", 3);
    File(dir / "f" / "a", 1);
    fs::create_directories(dir / "f" / "sub");
    // Sparse: a size past 32 bits in two halves.
    const uint64_t big = (uint64_t{1} << 32) + 7;
    File(dir / "f" / "c.big", 0);
    fs::resize_file(dir / "f" / "c.big", big);

    std::unique_ptr<FolderSearch> search;
    std::unique_ptr<FolderEntry> entry;
    ASSERT_EQ(FindFirstFolderEntry((dir / "f").wstring(), search, entry), PAL_RESULT_SUCCESS);
    std::vector<std::wstring> names;
    // The first call already delivers an entry, so it is recorded before the next one is asked
    // for. Each further call refills the same object.
    do {
        names.push_back(entry->name);
        if (entry->name == L"c.big") {
            EXPECT_EQ(entry->sizeHigh, 1u);
            EXPECT_EQ(entry->sizeLow, 7u);
        }
        if (entry->name == L"sub") {
            EXPECT_EQ(entry->attributes, 0x10u);
        }
    } while (FindNextFolderEntry(*search, *entry) == PAL_RESULT_SUCCESS);
    // The order counts too: names come back sorted, although b.txt was created before a, and sub
    // before c.big.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b.txt", L"c.big", L"sub"}));
    // The loop stops on any result but success; asking once more pins which one marks the end.
    EXPECT_EQ(FindNextFolderEntry(*search, *entry), PAL_RESULT_RESOURCE_NOT_FOUND);

    // Missing, and holding nothing but "." and "..": no search.
    for (const fs::path& folder : {dir / "missing", dir / "f" / "sub"}) {
        // Both pointers still hold the finished search on the first turn, so a failing call has to
        // clear them, not just leave them alone.
        EXPECT_EQ(FindFirstFolderEntry(folder.wstring(), search, entry), PAL_RESULT_FAIL);
        EXPECT_EQ(search, nullptr);
        EXPECT_EQ(entry, nullptr);
    }
}

TEST(FolderWalk, SizeTotals)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, size_t>> files;  // paths in the companion folder
        std::vector<const char*> emptyFolders;
        uint64_t total;  // of the folder alone
    };
    // Entering a subfolder that holds files doubles the running total T before its files are
    // added. Two subfolders: 0 -> 2 * 0 + 10 = 10 -> 2 * 10 + 20 = 40. An empty one does not
    // double: 100 stays 100, then f makes it 2 * 100 + 5 only if T is doubled there, so the
    // expected 105 fixes how the sum is formed.
    const Case cases[] = {
        // a, then b (T 100 -> 2 * 100 + 10), then c.
        {"a file, a folder, a file", {{"a", 100}, {"b/x", 10}, {"c", 1}}, {}, 211},
        {"two subfolders and no files", {{"s1/x", 10}, {"s2/y", 20}}, {}, 40},
        {"an empty subfolder adds nothing", {{"a", 100}, {"f", 5}}, {"e"}, 105},
        {"nesting", {{"a/b/c", 3}}, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vordal::test::TempDir dir;
        const fs::path companion = dir / "_slide_";
        fs::create_directories(companion);
        for (const auto& [path, bytes] : c.files) {
            File(companion / path, bytes);
        }
        for (const char* folder : c.emptyFolders) {
            fs::create_directories(companion / folder);
        }
        EXPECT_EQ(FolderContentSize(companion.wstring()), c.total);
        File(dir / "slide.zyg", 1000);
        // The container's 1000 bytes are added once, outside the doubling: the first case gives
        // 1000 + 211 = 1211.
        EXPECT_EQ(zygidentity::ContainerAndCompanionSize((dir / "slide.zyg").wstring()), 1000 + c.total);
    }
}

TEST(FolderWalk, OnlyAThreeCharacterExtensionHasACompanionFolder)
{
    vordal::test::TempDir dir;
    File(dir / "_slide_" / "a", 100);
    // A decoy: a folder name cut one character short would add 100 to a total below.
    File(dir / "_slid_" / "a", 100);
    File(dir / "slide.tiff", 1000);
    File(dir / "slide.zyg", 500);
    File(dir / "other.zyg", 70);
    EXPECT_EQ(zygidentity::ContainerAndCompanionSize((dir / "slide.tiff").wstring()), 1000u);
    EXPECT_EQ(zygidentity::ContainerAndCompanionSize((dir / "slide.zyg").wstring()), 600u);
    // No "_other_" folder exists, which adds 0 and is no failure.
    EXPECT_EQ(zygidentity::ContainerAndCompanionSize((dir / "other.zyg").wstring()), 70u);
}

TEST(FolderWalk, LinkedFoldersAreNotEntered)
{
    vordal::test::TempDir dir;
    const fs::path companion = dir / "_slide_";
    File(companion / "a", 100);
    File(companion / "stack1" / "t.kuv", 10);
    // Both folder links lead back to the companion folder, so following either would count the
    // same files repeatedly.
    fs::create_directory_symlink(".", companion / "loop");
    fs::create_directory_symlink("..", companion / "stack1" / "up");
    // The name sorts after stack1, so its 100 bytes escape the doubling. Sorted before it, the
    // total would be 2 * 200 + 10 = 410.
    fs::create_symlink("a", companion / "z-link");
    // a (100); the link "loop" adds nothing; stack1 (2 * 100 + 10); the file
    // link counts the file it names (100).
    EXPECT_EQ(FolderContentSize(companion.wstring()), 310u);
    std::vector<std::wstring> files;
    ListFilesRecursively(companion.wstring(), files);
    const std::wstring base = companion.wstring();
    // A file link is listed under its own path, not its target's.
    EXPECT_EQ(files, (std::vector<std::wstring>{base + L"/a", base + L"/stack1/t.kuv", base + L"/z-link"}));
}
