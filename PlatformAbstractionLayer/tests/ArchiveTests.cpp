/*
 * Packs small files through the PAL archive calls and checks the outcome from outside: with
 * libarchive directly, by the raw zip bytes, or by the files on disk. The fixture gives each test
 * a fresh temporary folder with three source files and a path for the archive, which does not
 * exist until a test packs it. PathList turns paths into the pointer arrays the calls take, and
 * ListNames wraps the two-step listing. Several tests provoke a failure and then compare the
 * archive byte for byte with its earlier content.
 */
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL_Archive.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/tests/ArchiveFixtures.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::ReadFile;
using vordal::test::ReadRawArchive;
using vordal::test::TempDir;
using vordal::test::WriteFile;

namespace {

// The tests run under the "C" locale, where the path class cannot widen UTF-8.
std::wstring Wide(const fs::path& p) { return Utf8ToUtf16(p.string()); }

// Pointer arrays as the C interface takes them.
class PathList {
public:
    explicit PathList(std::vector<std::wstring> paths) : paths_(std::move(paths))
    {
        // The pointers lead into the strings held by paths_, so they are taken only after the move
        // and stay valid while this object lives and paths_ is unchanged.
        for (const auto& p : paths_) pointers_.push_back(p.c_str());
    }
    const wchar_t* const* data() const { return pointers_.data(); }
    unsigned int size() const { return static_cast<unsigned int>(pointers_.size()); }

private:
    std::vector<std::wstring> paths_;
    std::vector<const wchar_t*> pointers_;
};

void SetMtime(const fs::path& file, time_t seconds, long nanoseconds)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Lists in two calls: a null list asks only for the count, then an array of that size is filled.
// The names are copied into strings before the buffer is released, so the result does not depend
// on it.
std::vector<std::wstring> ListNames(const fs::path& archive)
{
    int count = 0;
    EXPECT_EQ(PAL_ListPackedContents(Wide(archive).c_str(), nullptr, &count), PAL_RESULT_SUCCESS);
    wchar_t** list = new wchar_t*[count];
    EXPECT_EQ(PAL_ListPackedContents(Wide(archive).c_str(), list, &count), PAL_RESULT_SUCCESS);
    std::vector<std::wstring> names(list, list + count);
    DeletePackedContentsListBuffer(list, count);
    return names;
}

class ArchiveTest : public ::testing::Test {
protected:
    // Three files in different folders, one with a name outside ASCII.
    void SetUp() override
    {
        fs::create_directories(dir / "one");
        fs::create_directories(dir / "two");
        WriteFile(a, "first file");
        WriteFile(b, std::string(100000, 'b'));
        WriteFile(c, "");
        // The fraction of 0.75 seconds shows how times are stored: cutting it off gives
        // 1500000000, while rounding would give 1500000001.
        SetMtime(a, 1500000000, 750000000);
    }

    // The paths below are initialised from dir, so it must be declared before them.
    TempDir dir;
    const fs::path a = dir / "one" / "a.nox";
    const fs::path b = dir / "two" / "b\u00e4\u00f6-\u65e5\u672c.nox";
    const fs::path c = dir / "c.nox";
    const fs::path packed = dir / "set.pnox";
};

// The sources lie in different folders, so bare names in the result show that the folder part was
// dropped. The members come back in the order of the list, not sorted or grouped.
TEST_F(ArchiveTest, PackWritesBareEntriesInListOrderWithFixedMode)
{
    const PathList files({Wide(a), Wide(b), Wide(c)});
    ASSERT_EQ(PAL_Pack(files.data(), files.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);

    const auto members = ReadRawArchive(packed);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].name, "a.nox");
    EXPECT_EQ(members[1].name, "b\xC3\xA4\xC3\xB6-\xE6\x97\xA5\xE6\x9C\xAC.nox");
    EXPECT_EQ(members[2].name, "c.nox");
    for (const auto& m : members) {
        EXPECT_EQ(m.type, static_cast<unsigned>(AE_IFREG)) << m.name;
        EXPECT_EQ(m.perm, 0644u) << m.name;
        // Together with the whole second checked below, this shows that the 0.75 seconds set on
        // the first file were cut off.
        EXPECT_EQ(m.mtimeNanoseconds, 0) << m.name;
    }
    EXPECT_EQ(members[0].mtime, 1500000000);
    EXPECT_EQ(members[0].data, "first file");
    EXPECT_EQ(members[1].data, std::string(100000, 'b'));
    EXPECT_EQ(members[2].size, 0);
}

TEST_F(ArchiveTest, ZipHeadersDeclareDeflateAndUtf8Names)
{
    const PathList files({Wide(b)});
    ASSERT_EQ(PAL_Pack(files.data(), files.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    const std::string bytes = ReadFile(packed);
    // The fixed part of a zip local file header is 30 bytes long, so the offsets read below exist.
    ASSERT_GE(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    // Zip numbers are little-endian: the flags are the two bytes at offset 6 and the method the
    // two at offset 8. The casts to unsigned char keep bytes from 0x80 up from being
    // sign-extended.
    const unsigned flags = static_cast<unsigned char>(bytes[6]) | static_cast<unsigned char>(bytes[7]) << 8;
    const unsigned method = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    EXPECT_TRUE(flags & 0x0800u) << "language encoding flag (UTF-8 names)";
    EXPECT_EQ(method, 8u) << "deflate";
    // The input is 100000 equal bytes, so a file smaller than that shows the data was really
    // compressed, not just labelled so.
    EXPECT_LT(bytes.size(), 100000u);
}

TEST_F(ArchiveTest, MissingFilesAreSkippedAndEmptyListsGiveEmptyArchives)
{
    // The missing file comes first, so the pack has to go on after it to reach the existing one.
    const PathList some({Wide(dir / "missing.nox"), Wide(a)});
    ASSERT_EQ(PAL_Pack(some.data(), some.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    EXPECT_EQ(ListNames(packed), std::vector<std::wstring>{L"a.nox"});

    // When nothing in the list exists, packing still succeeds and replaces the earlier archive
    // with an empty one.
    const PathList missing({Wide(dir / "missing.nox")});
    ASSERT_EQ(PAL_Pack(missing.data(), missing.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    EXPECT_TRUE(ListNames(packed).empty());

    // A null list is accepted together with a count of zero.
    ASSERT_EQ(PAL_Pack(nullptr, 0, Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    EXPECT_TRUE(ListNames(packed).empty());
}

TEST_F(ArchiveTest, PackInnerFileNameUsesLastComponentOfInnerNames)
{
    const PathList sources({Wide(a), Wide(dir / "missing.nox"), Wide(c)});
    // Names pair with sources by index, so the missing source must take "skipped.nox" with it;
    // otherwise the third file would get the wrong name. Both slash and backslash count as
    // separators.
    const PathList inner({L"folder/renamed.nox", L"skipped.nox", L"x\\y\\other.nox"});
    ASSERT_EQ(PAL_PackInnerFileName(sources.data(), inner.data(), sources.size(), Wide(packed).c_str()),
              PAL_RESULT_SUCCESS);
    const auto members = ReadRawArchive(packed);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "renamed.nox");
    EXPECT_EQ(members[0].data, "first file");
    EXPECT_EQ(members[0].mtime, 1500000000);
    EXPECT_EQ(members[1].name, "other.nox");
}

TEST_F(ArchiveTest, UnpackRestoresDataAndWholeSecondTimesOfNonAsciiNames)
{
    const PathList files({Wide(a), Wide(b)});
    ASSERT_EQ(PAL_Pack(files.data(), files.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    // The target folder does not exist yet; unpacking creates it because its parent is there.
    const fs::path target = dir / "unpacked";
    ASSERT_EQ(PAL_Unpack(Wide(packed).c_str(), Wide(target).c_str()), PAL_RESULT_SUCCESS);

    EXPECT_EQ(ReadFile(target / "a.nox"), "first file");
    EXPECT_EQ(ReadFile(target / b.filename()), std::string(100000, 'b'));
    // The source had 0.75 seconds on its time, which the archive dropped, so the unpacked file
    // carries the whole second only.
    struct stat st {};
    ASSERT_EQ(stat((target / "a.nox").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1500000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 0);
    EXPECT_EQ(ListNames(packed), (std::vector<std::wstring>{L"a.nox", Wide(b.filename())}));
}

TEST_F(ArchiveTest, UnpackOverwritesExistingFilesButNeedsTheParentFolder)
{
    const PathList files({Wide(a)});
    ASSERT_EQ(PAL_Pack(files.data(), files.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    const fs::path target = dir / "existing";
    fs::create_directory(target);
    // The old content is longer than the new, so a file that was overwritten without being
    // truncated would keep a tail and fail the comparison.
    WriteFile(target / "a.nox", "old content that is longer");
    ASSERT_EQ(PAL_Unpack(Wide(packed).c_str(), Wide(target).c_str()), PAL_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(target / "a.nox"), "first file");

    // Here two levels are missing. The call fails and must not leave the upper one behind.
    EXPECT_EQ(PAL_Unpack(Wide(packed).c_str(), Wide(dir / "no" / "such").c_str()), PAL_RESULT_FAIL);
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST_F(ArchiveTest, AppendKeepsOldEntriesFirstThenAddsNewOnes)
{
    const PathList first({Wide(a), Wide(b)});
    ASSERT_EQ(PAL_Pack(first.data(), first.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    const PathList more({Wide(c)});
    ASSERT_EQ(PAL_PackAppend(more.data(), more.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);

    const auto members = ReadRawArchive(packed);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].name, "a.nox");
    EXPECT_EQ(members[0].data, "first file");
    // Time, mode and data of an old entry must survive the append, not just its name.
    EXPECT_EQ(members[0].mtime, 1500000000);
    EXPECT_EQ(members[0].perm, 0644u);
    EXPECT_EQ(members[1].data, std::string(100000, 'b'));
    EXPECT_EQ(members[2].name, "c.nox");
    // Nothing is left beside the archive.
    EXPECT_EQ(vordal::test::TreeBelow(dir.path()),
              (std::vector<std::string>{"c.nox", "one", "one/a.nox", "set.pnox", "two", b.lexically_relative(dir.path()).string()}));
}

TEST_F(ArchiveTest, AppendToAnEmptyArchiveAddsTheFiles)
{
    // An archive without entries is still a valid one to append to, unlike a path where no archive
    // exists.
    ASSERT_EQ(PAL_Pack(nullptr, 0, Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    const PathList more({Wide(a)});
    ASSERT_EQ(PAL_PackAppend(more.data(), more.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    EXPECT_EQ(ListNames(packed), std::vector<std::wstring>{L"a.nox"});
}

TEST_F(ArchiveTest, FailedAppendLeavesTheArchiveByteIdentical)
{
    const PathList first({Wide(a), Wide(b)});
    ASSERT_EQ(PAL_Pack(first.data(), first.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    const std::string before = ReadFile(packed);

    // The second new file is a folder: the rebuild fails after the old
    // entries and the first new file have been written.
    const PathList more({Wide(c), Wide(dir / "one")});
    EXPECT_EQ(PAL_PackAppend(more.data(), more.size(), Wide(packed).c_str()), PAL_RESULT_FAIL);
    EXPECT_EQ(ReadFile(packed), before);

    // Appending does not create an archive: a missing one is reported as an invalid parameter, not
    // as a plain failure, and no file appears.
    const PathList missingArchive({Wide(c)});
    EXPECT_EQ(PAL_PackAppend(missingArchive.data(), 1, Wide(dir / "none.pnox").c_str()), PAL_RESULT_INVALID_PARAM);
    EXPECT_FALSE(fs::exists(dir / "none.pnox"));
    // The six are the folders "one" and "two", the three source files and the archive.
    EXPECT_EQ(vordal::test::TreeBelow(dir.path()).size(), 6u) << "no temporary file left behind";
}

TEST_F(ArchiveTest, FailedPackLeavesTheOldArchive)
{
    const PathList first({Wide(a)});
    ASSERT_EQ(PAL_Pack(first.data(), first.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    const std::string before = ReadFile(packed);
    // The first entry is a good file and the second a folder, so the failure comes after packing
    // could have begun, and the old archive must still be whole.
    const PathList bad({Wide(b), Wide(dir / "two")});
    EXPECT_EQ(PAL_Pack(bad.data(), bad.size(), Wide(packed).c_str()), PAL_RESULT_FAIL);
    EXPECT_EQ(ReadFile(packed), before);
}

TEST_F(ArchiveTest, PackThroughALinkReplacesTheFileItLeadsTo)
{
    const PathList first({Wide(a)});
    ASSERT_EQ(PAL_Pack(first.data(), first.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    const fs::path link = dir / "link.pnox";
    fs::create_symlink(packed, link);
    const PathList second({Wide(c)});
    ASSERT_EQ(PAL_Pack(second.data(), second.size(), Wide(link).c_str()), PAL_RESULT_SUCCESS);
    // The link itself has to survive. Replacing it with a regular file would leave the old entry
    // in the archive it points to, which the listing below would show.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ListNames(packed), std::vector<std::wstring>{L"c.nox"});
}

TEST_F(ArchiveTest, ListingChecksTheCallersCapacity)
{
    const PathList files({Wide(a), Wide(b), Wide(c)});
    ASSERT_EQ(PAL_Pack(files.data(), files.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);

    // An array sized for two, as after a count taken before the archive grew.
    wchar_t* list[2] = {nullptr, nullptr};
    // The count goes in as the capacity of the array and comes back as the number of entries: 2
    // in, 3 out. The array stays untouched when it is too small, so there is nothing to release.
    int count = 2;
    EXPECT_EQ(PAL_ListPackedContents(Wide(packed).c_str(), list, &count), PAL_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(list[0], nullptr);
    EXPECT_EQ(list[1], nullptr);

    // Spare room is fine: 5 goes in, 3 comes back, and only those 3 names are handed to the
    // release call.
    count = 5;
    auto* roomy = new wchar_t*[5];
    ASSERT_EQ(PAL_ListPackedContents(Wide(packed).c_str(), roomy, &count), PAL_RESULT_SUCCESS);
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(roomy[2], L"c.nox");
    DeletePackedContentsListBuffer(roomy, count);

    // A negative capacity, a null count pointer and a missing archive are all reported as invalid
    // parameters.
    count = -1;
    EXPECT_EQ(PAL_ListPackedContents(Wide(packed).c_str(), list, &count), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_ListPackedContents(Wide(packed).c_str(), nullptr, nullptr), PAL_RESULT_INVALID_PARAM);
    EXPECT_EQ(PAL_ListPackedContents(Wide(dir / "none.pnox").c_str(), nullptr, &count), PAL_RESULT_INVALID_PARAM);
}

TEST_F(ArchiveTest, DamagedArchivesFailListingUnpackingAndAppending)
{
    WriteFile(a, std::string(200000, 'x') + "tail");
    std::string noise;
    // The largest product, 199999 * 7919, is 1583792081 and still fits a 32-bit int.
    for (int i = 0; i < 200000; ++i) noise += static_cast<char>((i * 7919 + i / 13) & 0xFF);
    WriteFile(b, noise);
    const PathList files({Wide(a), Wide(b)});
    ASSERT_EQ(PAL_Pack(files.data(), files.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    const std::string whole = ReadFile(packed);
    // A zip keeps its central directory at the end, so cutting the file in half removes it along
    // with part of the data.
    WriteFile(packed, whole.substr(0, whole.size() / 2));
    const std::string truncated = ReadFile(packed);

    int count = 0;
    EXPECT_EQ(PAL_ListPackedContents(Wide(packed).c_str(), nullptr, &count), PAL_RESULT_FAIL);
    const fs::path target = dir / "target";
    EXPECT_EQ(PAL_Unpack(Wide(packed).c_str(), Wide(target).c_str()), PAL_RESULT_FAIL);
    const PathList more({Wide(c)});
    EXPECT_EQ(PAL_PackAppend(more.data(), more.size(), Wide(packed).c_str()), PAL_RESULT_FAIL);
    // The failed append must leave even a damaged archive as it was.
    EXPECT_EQ(ReadFile(packed), truncated);
}

TEST_F(ArchiveTest, ArchiveCallsLeaveTheLocaleAsTheyFoundIt)
{
    // Passing null only asks for the current locale. The answer is copied into a string because a
    // later setlocale call may overwrite the buffer it points to.
    const std::string processBefore = setlocale(LC_CTYPE, nullptr);
    // A zero argument queries the thread's locale without changing it. Process and thread are
    // checked separately because each can be switched without the other.
    const locale_t threadBefore = uselocale(static_cast<locale_t>(0));
    // This file has a name outside ASCII, for which the character locale matters.
    const PathList files({Wide(b)});
    ASSERT_EQ(PAL_Pack(files.data(), files.size(), Wide(packed).c_str()), PAL_RESULT_SUCCESS);
    ASSERT_EQ(PAL_Unpack(Wide(packed).c_str(), Wide(dir / "t").c_str()), PAL_RESULT_SUCCESS);
    EXPECT_EQ(setlocale(LC_CTYPE, nullptr), processBefore);
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), threadBefore);
}

TEST_F(ArchiveTest, DeleteFolderRemovesTheTreeAndAlwaysSucceeds)
{
    const fs::path tree = dir / "tree";
    fs::create_directories(tree / "sub");
    WriteFile(tree / "sub" / "f", "x");
    // The path is given with a trailing slash, which must not prevent the removal.
    EXPECT_EQ(PAL_DeleteFolder((Wide(tree) + L"/").c_str()), PAL_RESULT_SUCCESS);
    EXPECT_FALSE(fs::exists(tree));
    // The tree is already gone, and deleting it again still counts as success.
    EXPECT_EQ(PAL_DeleteFolder(Wide(tree).c_str()), PAL_RESULT_SUCCESS);
}

}  // namespace
