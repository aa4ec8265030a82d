// File sets by path: member counts and names, copies, the last metainfo
// block body; and the host's road through a Nox file end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Files/FileSets.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::NoxImageSetSpec;
using vordal::test::ReadFile;
using vordal::test::TempDir;
using vordal::test::Wide;
using vordal::test::WriteFile;

// The frame counts add up to the axis size, 2 + 2 + 2 = 6, so the time points fall t1-t2, t3-t4
// and t5-t6 over the units. LastMetainfoBlockBody depends on this split: it expects t6 in the last
// unit's block and t1 absent from it.
NoxImageSetSpec ThreeUnits()
{
    NoxImageSetSpec spec;
    spec.axes = {{"TIMELAPSE", 6}};
    spec.framesPerUnit = {2, 2, 2};
    return spec;
}

// Asks twice, first with a null buffer for the size and then with a buffer of that size. The
// result receives the code of the last call made, so a failure of the size query is reported as it
// stands. Any failure returns an empty string; a caller that must know the reason has to pass
// result.
std::wstring Name(const std::wstring& path, uint32_t index, AC_Result* result = nullptr)
{
    uint32_t size = 0;
    AC_Result got = _AC_GetFileName(path.c_str(), index, nullptr, &size);
    if (got == AC_RESULT_SUCCESS) {
        // The size is in bytes and counts the terminator, hence the division: with a 4-byte
        // wchar_t, 28 bytes give 7 elements, six characters and the null.
        std::vector<wchar_t> buffer(size / sizeof(wchar_t));
        got = _AC_GetFileName(path.c_str(), index, buffer.data(), &size);
        if (result != nullptr) *result = got;
        // Building the string from the pointer stops at the terminator. Taking the whole vector
        // would keep the null as a character and break the comparisons with paths.
        return got == AC_RESULT_SUCCESS ? std::wstring(buffer.data()) : std::wstring();
    }
    if (result != nullptr) *result = got;
    return {};
}

// The main file holds text that does not parse as an image set, so success here shows that the
// companion's presence alone settles the count and the names.
TEST(NoxFileSets, CompanionOfTheSecondNamingIsCountedWithoutOpening)
{
    TempDir dir;
    WriteFile(dir / "a.nox", "not a Nox file at all");
    WriteFile(dir / "a.hdf5", "pyramid");
    const std::wstring path = Wide(dir / "a.nox");
    uint32_t count = 0;
    EXPECT_EQ(_AC_GetNumOfFiles(path.c_str(), &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 2u);
    uint32_t size = 0;
    EXPECT_EQ(_AC_GetFileName(path.c_str(), 1, nullptr, &size), AC_RESULT_SUCCESS);
    // The companion's name is one character longer than the path (hdf5 against nox), and the
    // terminator adds one more; each takes 4 bytes, so the test expects a 4-byte wchar_t.
    EXPECT_EQ(size, (path.size() + 2) * 4);
    EXPECT_EQ(Name(path, 1), Wide(dir / "a.hdf5"));
    EXPECT_EQ(Name(path, 0), path);
    AC_Result result = AC_RESULT_SUCCESS;
    // Index 2 is the first one past a set of two.
    Name(path, 2, &result);
    EXPECT_EQ(result, AC_RESULT_INVALID_PARAM);
}

TEST(NoxFileSets, BareFileNameSizesOfBothNamings)
{
    // Sizes in bytes as the relative paths "a.nox" give them.
    TempDir dir;
    const fs::path old = fs::current_path();
    // The working directory belongs to the whole process, so it must be put back before the test
    // ends and the temporary folder goes away. The checks in between are EXPECT, which carry on
    // after a failure, so the restoring line is still reached.
    fs::current_path(dir.path());
    WriteFile("a.nox", "x");
    WriteFile("a.hdf5", "x");
    uint32_t size = 0;
    EXPECT_EQ(_AC_GetFileName(L"a.nox", 1, nullptr, &size), AC_RESULT_SUCCESS);
    // a.hdf5 has 6 characters, and (6 + 1) * 4 = 28.
    EXPECT_EQ(size, 28u);
    WriteFile("a.nox.hdf5", "x");
    EXPECT_EQ(_AC_GetFileName(L"a.nox", 1, nullptr, &size), AC_RESULT_SUCCESS);
    // Both companions now exist and the longer name wins: a.nox.hdf5 has 10 characters, and (10 +
    // 1) * 4 = 44.
    EXPECT_EQ(size, 44u);
    EXPECT_EQ(_AC_GetFileName(L"a.nox", 0, nullptr, &size), AC_RESULT_SUCCESS);
    // Index 0 stays the main file: (5 + 1) * 4 = 24.
    EXPECT_EQ(size, 24u);
    fs::current_path(old);
}

TEST(NoxFileSets, CompanionOfTheFirstNamingAndUnits)
{
    TempDir dir;
    // The default spec yields a single unit, so the count of 2 below is that unit and its
    // companion.
    vordal::test::WriteImageSet(dir / "a.nox", {});
    WriteFile(dir / "a.nox.hdf5", "pyramid");
    const std::wstring path = Wide(dir / "a.nox");
    uint32_t count = 0;
    EXPECT_EQ(_AC_GetNumOfFiles(path.c_str(), &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(Name(path, 1), path + L".hdf5");

    const auto set = vordal::test::WriteImageSet(dir / "b.nox", ThreeUnits());
    const std::wstring three = Wide(dir / "b.nox");
    EXPECT_EQ(_AC_GetNumOfFiles(three.c_str(), &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 3u);
    for (uint32_t unit = 0; unit < 3; ++unit) {
        EXPECT_EQ(Name(three, unit), Wide(set.units[unit])) << unit;
    }
    // A buffer one character short: 10, the size needed, nothing copied.
    uint32_t size = 0;
    ASSERT_EQ(_AC_GetFileName(three.c_str(), 2, nullptr, &size), AC_RESULT_SUCCESS);
    // The filler character makes any write by the refused call visible.
    std::vector<wchar_t> buffer(size / 4, L'#');
    uint32_t shortSize = size - 4;
    EXPECT_EQ(_AC_GetFileName(three.c_str(), 2, buffer.data(), &shortSize), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(shortSize, size);
    EXPECT_EQ(buffer[0], L'#');
    // Room for two characters only. The buffer itself is larger, so the refusal must rest on the
    // size passed in; what comes back covers the path, the five characters of .hdf5 and the
    // terminator.
    uint32_t companionSize = 8;
    EXPECT_EQ(_AC_GetFileName(path.c_str(), 1, buffer.data(), &companionSize), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(companionSize, (path.size() + 6) * 4);
}

TEST(NoxFileSets, OtherExtensionsAreUnsupported)
{
    TempDir dir;
    // The content is a valid set, so only the upper-case extension can cause the refusals below.
    vordal::test::WriteImageSet(dir / "A.NOX", {});
    uint32_t count = 0;
    uint32_t size = 0;
    EXPECT_EQ(_AC_GetNumOfFiles(Wide(dir / "A.NOX").c_str(), &count), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_GetFileName(Wide(dir / "A.NOX").c_str(), 0, nullptr, &size), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_CopyFiles(Wide(dir / "A.NOX").c_str(), Wide(dir / "out").c_str()), AC_RESULT_UNSUPPORTED_OPERATION);
    // The output pointer is null as well, yet the extension decides the code.
    EXPECT_EQ(_AC_GetFileId(Wide(dir / "A.NOX").c_str(), nullptr), AC_RESULT_UNSUPPORTED_OPERATION);
    // The public calls name the accessor by extension whatever its case.
    ASSERT_EQ(Initialize(), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(GetNumOfFiles(Wide(dir / "A.NOX").c_str(), &count), VORDA_RESULT_UNSUPPORTED_OPERATION);
    Terminate();

    // The target folder is made before the extension is refused, so a call that fails can still
    // leave a new, empty folder behind.
    WriteFile(dir / "m.tav2info", "<x/>");
    EXPECT_EQ(_AC_CopyFiles(Wide(dir / "m.tav2info").c_str(), Wide(dir / "made" / "here").c_str()),
              AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_FALSE(fs::exists(dir / "made" / "here"));  // one folder level is made, not a tree
    EXPECT_EQ(_AC_CopyFiles(Wide(dir / "m.tav2info").c_str(), Wide(dir / "made").c_str()),
              AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_TRUE(fs::is_directory(dir / "made"));
}

TEST(NoxFileSets, OpenFailuresOfTheCount)
{
    TempDir dir;
    uint32_t count = 0;
    EXPECT_EQ(_AC_GetNumOfFiles(Wide(dir / "missing.nox").c_str(), &count), AC_RESULT_FILE_NOT_FOUND);
    NoxImageSetSpec incomplete;
    incomplete.incompleteUnits = {0};
    vordal::test::WriteImageSet(dir / "i.nox", incomplete);
    // The file exists here, and an unfinished unit gets its own code, distinct from that of a
    // missing file.
    EXPECT_EQ(_AC_GetNumOfFiles(Wide(dir / "i.nox").c_str(), &count), AC_RESULT_INCOMPLETE_FILE);
    EXPECT_EQ(_AC_GetNumOfFiles(nullptr, &count), AC_RESULT_INVALID_PARAM);
}

TEST(NoxFileSets, CopiesAreByteIdenticalAndWhole)
{
    TempDir dir;
    const auto set = vordal::test::WriteImageSet(dir / "a.nox", ThreeUnits());
    // One whole copy block of 1 MiB and a part of the next.
    WriteFile(dir / "a.nox.hdf5", std::string((1 << 20) + 4099, 'p'));
    ASSERT_EQ(_AC_CopyFiles(Wide(dir / "a.nox").c_str(), Wide(dir / "copy").c_str()), AC_RESULT_SUCCESS);
    for (const auto& unit : set.units) {
        // Each unit keeps its own file name in the target folder.
        EXPECT_EQ(ReadFile(dir / "copy" / unit.filename()), ReadFile(unit)) << unit;
    }
    EXPECT_EQ(ReadFile(dir / "copy" / "a.nox.hdf5"), ReadFile(dir / "a.nox.hdf5"));
    // Nothing else is left in the folder (no temporary names).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "copy"), fs::directory_iterator()), 4);

    // The copy is counted as a whole set.
    uint32_t count = 0;
    // With the companion gone, the count of 3 has to come from the copied units themselves.
    fs::remove(dir / "copy" / "a.nox.hdf5");
    EXPECT_EQ(_AC_GetNumOfFiles(Wide(dir / "copy" / "a.nox").c_str(), &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 3u);

    // Copying again replaces the copies.
    WriteFile(dir / "copy" / "a.nox", "stale");
    ASSERT_EQ(_AC_CopyFiles(Wide(dir / "a.nox").c_str(), Wide(dir / "copy").c_str()), AC_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(dir / "copy" / "a.nox"), ReadFile(dir / "a.nox"));

    // The content is not a real packed file; the copy succeeds because the bytes are carried over
    // without being parsed.
    WriteFile(dir / "p.pnox", "packed");
    ASSERT_EQ(_AC_CopyFiles(Wide(dir / "p.pnox").c_str(), Wide(dir / "copy").c_str()), AC_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(dir / "copy" / "p.pnox"), "packed");
}

TEST(NoxFileSets, CopyOntoItselfOrFromNothing)
{
    TempDir dir;
    const auto set = vordal::test::WriteImageSet(dir / "a.nox", ThreeUnits());
    const std::string before = ReadFile(dir / "a.nox");
    // The target is the source's own folder, so each copy would land on the file it is read from.
    // The content and the entry count checked next show that nothing was truncated or added.
    EXPECT_EQ(_AC_CopyFiles(Wide(dir / "a.nox").c_str(), Wide(dir.path()).c_str()), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(ReadFile(dir / "a.nox"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);

    EXPECT_EQ(_AC_CopyFiles(Wide(dir / "missing.pnox").c_str(), Wide(dir / "out").c_str()),
              AC_RESULT_ERROR_IN_READ_DATA);
    WriteFile(dir / "file", "x");
    WriteFile(dir / "p.pnox", "packed");
    // The target names an existing regular file, which cannot serve as a folder, so opening the
    // copy for writing fails.
    EXPECT_EQ(_AC_CopyFiles(Wide(dir / "p.pnox").c_str(), Wide(dir / "file").c_str()), AC_RESULT_WRITE_OPEN_FAIL);
    EXPECT_EQ(_AC_CopyFiles(nullptr, Wide(dir / "out").c_str()), AC_RESULT_INVALID_PARAM);
}

TEST(NoxFileSets, LastMetainfoBlockBody)
{
    TempDir dir;
    const auto set = vordal::test::WriteImageSet(dir / "a.nox", ThreeUnits());
    // Bodies are delivered through the converters, which run while connected.
    ASSERT_EQ(_AC_Connect(), AC_RESULT_SUCCESS);
    unsigned char* body = nullptr;
    uint64_t size = 0;
    ASSERT_EQ(GetLastImageSetMetainfoBlockBody(Wide(dir / "a.nox").c_str(), &body, &size), AC_RESULT_SUCCESS);
    // The caller owns the returned array and frees it with delete[]. Holding it here also lets the
    // later calls reuse the raw pointer without losing this buffer.
    const std::unique_ptr<unsigned char[]> owned(body);
    // Unit 2's block: its range section, the last in the block, lists all
    // three units; its fragments are those of the last two frames.
    const std::string text(reinterpret_cast<char*>(body), size);
    const std::string ranges = vordal::test::FrameRangeBody(set.ranges);
    ASSERT_EQ(set.ranges.size(), 3u);
    // Compares only the tail of the block, as long as the expected range section.
    EXPECT_EQ(text.substr(text.size() - ranges.size()), ranges);
    EXPECT_NE(text.find("t6_0_1_CH2_1"), std::string::npos);
    // Frame t1 lies in the first unit, so its absence shows that the body comes from the last unit
    // alone.
    EXPECT_EQ(text.find("t1_0_1_CH1_0"), std::string::npos);

    EXPECT_EQ(GetLastImageSetMetainfoBlockBody(Wide(dir / "missing.nox").c_str(), &body, &size),
              AC_RESULT_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastImageSetMetainfoBlockBody(nullptr, &body, &size), AC_RESULT_INVALID_PARAM);

    // The completeness check is off when the second companion naming is
    // present: the unit is then refused only for its missing index.
    NoxImageSetSpec incomplete;
    incomplete.incompleteUnits = {0};
    vordal::test::WriteImageSet(dir / "i.nox", incomplete);
    EXPECT_EQ(GetLastImageSetMetainfoBlockBody(Wide(dir / "i.nox").c_str(), &body, &size), AC_RESULT_INCOMPLETE_FILE);
    WriteFile(dir / "i.hdf5", "pyramid");
    EXPECT_EQ(GetLastImageSetMetainfoBlockBody(Wide(dir / "i.nox").c_str(), &body, &size),
              AC_RESULT_ERROR_IN_READ_DATA);
    EXPECT_EQ(_AC_Disconnect(), AC_RESULT_SUCCESS);
}

// The calls nest: initialize, get the accessor, connect, open, then the reverse on the way out.
// The set-up steps are ASSERT because each later step needs the handle or state that the earlier
// one produced.
TEST(NoxEndToEnd, HostRoadThroughAThreeUnitFile)
{
    TempDir dir;
    const auto set = vordal::test::WriteImageSet(dir / "a.nox", ThreeUnits());
    const std::wstring path = Wide(dir / "a.nox");

    ASSERT_EQ(Initialize(), VORDA_RESULT_SUCCESS);
    VORDA_HANDLE accessor = nullptr;
    ASSERT_EQ(GetAccessor(path.c_str(), &accessor), VORDA_RESULT_SUCCESS);
    ASSERT_EQ(Connect(accessor), VORDA_RESULT_SUCCESS);
    AC_HFILE file = nullptr;
    ASSERT_EQ(Open(accessor, path.c_str(), AC_OM_READ, &file), VORDA_RESULT_SUCCESS);

    uint32_t count = 0;
    // Count, names and copy work by path while the same file is held open for reading.
    EXPECT_EQ(GetNumOfFiles(path.c_str(), &count), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(count, 3u);
    uint32_t size = 0;
    EXPECT_EQ(GetFileName(path.c_str(), 2, nullptr, &size), VORDA_RESULT_SUCCESS);
    std::vector<wchar_t> name(size / sizeof(wchar_t));
    EXPECT_EQ(GetFileName(path.c_str(), 2, name.data(), &size), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(name.data()), Wide(set.units[2]));
    EXPECT_EQ(CopyFiles(accessor, path.c_str(), Wide(dir / "copy").c_str()), VORDA_RESULT_SUCCESS);
    // The third unit, index 2, is stored under the suffix _00002.
    EXPECT_EQ(ReadFile(dir / "copy" / "a_00002"), ReadFile(set.units[2]));

    EXPECT_EQ(Close(accessor, file), VORDA_RESULT_SUCCESS);
    // The first close ends the handle's life, so a second close must be refused and not succeed
    // quietly.
    EXPECT_EQ(Close(accessor, file), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseAccessor(&accessor), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Terminate(), VORDA_RESULT_SUCCESS);
    // The instance count is back at zero, so releasing the accessor left no instance behind.
    EXPECT_EQ(unNumOfNoxAccessorInstances, 0u);
}

}  // namespace
