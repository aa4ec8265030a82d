// Archives from outside: whatever they hold, nothing may be written outside
// the target folder, and entries that are not plain files are refused.
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL_Archive.h"
#include "PlatformAbstractionLayer/tests/ArchiveFixtures.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::ArchiveKind;
using vordal::test::ArchiveMember;
using vordal::test::ReadFile;
using vordal::test::TempDir;
using vordal::test::TreeBelow;
using vordal::test::WriteFile;

namespace {

// A file beside the target folder, used as the aim of the hard link and of the link already in
// place; its content must survive unpacking.
constexpr char kVictim[] = "victim";
constexpr char kVictimContent[] = "must stay";

// The members come from a function because absolute names and link targets need the temporary
// root, which is not known until the test runs.
struct HostileCase {
    const char* label;
    ArchiveKind kind;
    // Members, given the test's root folder (for absolute names).
    std::function<std::vector<ArchiveMember>(const fs::path& root)> members;
    PAL_Result expected;

    // Found by GoogleTest through argument-dependent lookup; failures then show the label instead
    // of the raw bytes of the struct.
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.label; }
};

// A regular file with fixed content. The last two fields, empty here, are the targets of a
// symbolic link and of a hard link, in that order.
ArchiveMember File(std::string name, mode_t perm = 0644)
{
    return {std::move(name), AE_IFREG, perm, "payload", "", ""};
}

// Names must be flat: "a/b" and "a\b" would stay inside the target folder and are refused all the
// same. The "sub/../../escaped" case climbs out only at its second "..", so a look at the start of
// the name would not catch it.
const HostileCase kCases[] = {
    {"dot-dot", ArchiveKind::Zip, [](const fs::path&) { return std::vector{File("../escaped")}; }, PAL_RESULT_FAIL},
    {"dot-dot-deeper", ArchiveKind::Pax,
     [](const fs::path&) { return std::vector{File("sub/../../escaped")}; }, PAL_RESULT_FAIL},
    {"absolute", ArchiveKind::Pax,
     [](const fs::path& root) { return std::vector{File((root / "escaped").string())}; }, PAL_RESULT_FAIL},
    {"folder-part", ArchiveKind::Zip, [](const fs::path&) { return std::vector{File("a/b")}; }, PAL_RESULT_FAIL},
    {"backslash-folder", ArchiveKind::Pax, [](const fs::path&) { return std::vector{File("a\\b")}; },
     PAL_RESULT_FAIL},
    {"symlink-then-write-through", ArchiveKind::Pax,
     [](const fs::path& root) {
         // The first member is a link to the root, so the second, though its name holds no "..",
         // would land in the root if the link were made and followed.
         return std::vector{ArchiveMember{"link", AE_IFLNK, 0777, "", root.string(), ""}, File("link/escaped")};
     },
     PAL_RESULT_FAIL},
    {"hardlink-to-outside", ArchiveKind::Pax,
     [](const fs::path& root) {
         // A hard link keeps the regular file type; what sets it apart is the last field, its
         // target.
         return std::vector{ArchiveMember{"hard", AE_IFREG, 0644, "", "", (root / kVictim).string()}};
     },
     PAL_RESULT_FAIL},
    {"folder-entry", ArchiveKind::Pax,
     [](const fs::path&) { return std::vector{ArchiveMember{"dir/", AE_IFDIR, 0755, "", "", ""}}; },
     PAL_RESULT_FAIL},
    {"device", ArchiveKind::Pax,
     [](const fs::path&) { return std::vector{ArchiveMember{"dev", AE_IFCHR, 0666, "", "", ""}}; },
     PAL_RESULT_FAIL},
    {"fifo", ArchiveKind::Pax,
     [](const fs::path&) { return std::vector{ArchiveMember{"pipe", AE_IFIFO, 0666, "", "", ""}}; },
     PAL_RESULT_FAIL},
    {"dot", ArchiveKind::Pax, [](const fs::path&) { return std::vector{File(".")}; }, PAL_RESULT_FAIL},
    // Contained: unpacked, but without its special permission bits.
    {"setuid", ArchiveKind::Pax, [](const fs::path&) { return std::vector{File("suid", 06777)}; },
     PAL_RESULT_SUCCESS},
};

// dir is declared first because the two paths are built from it while the fixture is constructed.
// The target is just a name at that point; the fixture does not create the folder.
class HostileArchiveTest : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override { WriteFile(dir / kVictim, kVictimContent); }

    TempDir dir;
    const fs::path archive = dir / "hostile.pnox";
    const fs::path target = dir / "target";
};

TEST_P(HostileArchiveTest, NothingIsWrittenOutsideTheTargetFolder)
{
    const HostileCase& c = GetParam();
    const auto members = c.members(dir.path());
    vordal::test::WriteRawArchive(archive, c.kind, members);
    // The generator wrote the hostile name as it is.
    ASSERT_EQ(vordal::test::ReadRawArchive(archive).front().name, members.front().name);
    // Taken after the archive is written, so the list holds the victim and the archive, and
    // whatever unpacking adds beside the target makes a difference.
    const auto before = TreeBelow(dir.path());

    EXPECT_EQ(PAL_Unpack(archive.wstring().c_str(), target.wstring().c_str()), c.expected);

    std::vector<std::string> outside;
    for (const auto& p : TreeBelow(dir.path())) {
        // Leaves out the target folder and its contents by prefix. The name the escaping members
        // aim at, "escaped", does not start that way and so stays in the comparison.
        if (p.rfind("target", 0) != 0) outside.push_back(p);
    }
    EXPECT_EQ(outside, before);
    EXPECT_EQ(ReadFile(dir / kVictim), kVictimContent);
    for (const auto& p : TreeBelow(target)) {
        // Neither check follows links, so a link created in the target would fail here even if it
        // pointed to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target / p))) << p;
        struct stat st {};
        ASSERT_EQ(lstat((target / p).c_str(), &st), 0);
        // For the member stored with mode 06777 this shows that setuid and setgid were dropped.
        EXPECT_EQ(st.st_mode & (S_ISUID | S_ISGID | S_ISVTX), 0u) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, HostileArchiveTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.label;
                             // Test names may hold only letters, digits and underscores, so
                             // "dot-dot" becomes "dot_dot".
                             for (char& ch : name) if (ch == '-') ch = '_';
                             return name;
                         });

TEST(HostileArchive, ExistingLinkInTheTargetFolderIsReplacedNotFollowed)
{
    TempDir dir;
    WriteFile(dir / kVictim, kVictimContent);
    const fs::path target = dir / "target";
    fs::create_directory(target);
    // Writing through this link would overwrite the victim, so unpacking has to put a new file in
    // its place.
    fs::create_symlink(dir / kVictim, target / "a.nox");
    const fs::path archive = dir / "a.pnox";
    vordal::test::WriteRawArchive(archive, ArchiveKind::Zip, {File("a.nox")});

    EXPECT_EQ(PAL_Unpack(archive.wstring().c_str(), target.wstring().c_str()), PAL_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(dir / kVictim), kVictimContent);
    EXPECT_FALSE(fs::is_symlink(target / "a.nox"));
    EXPECT_EQ(ReadFile(target / "a.nox"), "payload");
}

TEST(HostileArchive, TooLongTargetPathsAreRefusedNotCut)
{
    TempDir dir;
    const fs::path archive = dir / "long.pnox";
    vordal::test::WriteRawArchive(archive, ArchiveKind::Zip, {File(std::string(200, 'n'))});
    // A step adds 101 characters, a separator and 100 letters, so the path ends between 850 and
    // 950 long, and with the 200-letter name the full path exceeds 1050. Every single name stays
    // below the usual Linux limit of 255 and the whole below 4096, so the refusal is the
    // unpacker's own and not the file system's.
    fs::path target = dir.path();
    while (target.native().size() < 850) target /= std::string(100, 'd');
    fs::create_directories(target);

    EXPECT_EQ(PAL_Unpack(archive.wstring().c_str(), target.wstring().c_str()), PAL_RESULT_FAIL);
    // A name cut to fit would have left a file here.
    EXPECT_TRUE(fs::is_empty(target));
}

TEST(HostileArchive, AppendRefusesToCarryHostileEntriesOver)
{
    TempDir dir;
    const fs::path archive = dir / "a.pnox";
    // One acceptable member stands before the refused one, so the append has to fail even though
    // the archive begins well.
    vordal::test::WriteRawArchive(archive, ArchiveKind::Pax, {File("ok.nox"), File("../escaped")});
    const std::string before = ReadFile(archive);
    WriteFile(dir / "new.nox", "new");
    const std::wstring added = (dir / "new.nox").wstring();
    const wchar_t* files[] = {added.c_str()};
    EXPECT_EQ(PAL_PackAppend(files, 1, archive.wstring().c_str()), PAL_RESULT_FAIL);
    // Compared byte for byte: a failed append leaves the old archive as it was.
    EXPECT_EQ(ReadFile(archive), before);
}

}  // namespace
