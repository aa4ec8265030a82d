// Pyramid companion names, file operations with retries, and the section
// body copy.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::OpenedReader;
using vordal::test::TempDir;
using vordal::test::Wide;
using vordal::test::WriteFile;

// A row of the BothNamings table. The listed files are created in an empty folder, and both
// queries are then asked about path in that folder: noxHdf5 is the answer wanted from IsNOX_HDF5,
// mapNoxHdf5 the one from IsMAP_NOX_HDF5. In every row path is itself among the files.
struct CompanionCase {
    const char* path;
    std::vector<const char*> files;
    bool noxHdf5;
    bool mapNoxHdf5;
};

TEST(NoxCompanionNames, BothNamings)
{
    // The first four rows combine the two companions, and neither affects the other's answer:
    // "a.nox.hdf5" decides the first query, "a.hdf5" the second. In the last four the name does
    // not end in a small-letter ".nox", so both answers are false although companions lie beside
    // it; "anox" shows that the dot counts.
    const std::vector<CompanionCase> cases = {
        {"a.nox", {"a.nox", "a.nox.hdf5"}, true, false},
        {"a.nox", {"a.nox", "a.nox.hdf5", "a.hdf5"}, true, true},
        {"a.nox", {"a.nox", "a.hdf5"}, false, true},
        {"a.nox", {"a.nox"}, false, false},
        {"a.NOX", {"a.NOX", "a.NOX.hdf5", "a.hdf5"}, false, false},
        {"a.pnox", {"a.pnox", "a.pnox.hdf5", "a.hdf5"}, false, false},
        {"a.tav2info", {"a.tav2info", "a.tav2info.hdf5", "a.hdf5"}, false, false},
        {"anox", {"anox", "anox.hdf5"}, false, false},
    };
    for (const CompanionCase& c : cases) {
        // A fresh folder per row: the a.nox.hdf5 of the second row, if left over, would turn the
        // false wanted by the third into true.
        TempDir dir;
        for (const char* file : c.files) {
            WriteFile(dir / file, "x");
        }
        const std::wstring path = Wide(dir / c.path);
        EXPECT_EQ(IsNOX_HDF5(path), c.noxHdf5) << c.path << " with " << c.files.size() << " files";
        EXPECT_EQ(IsMAP_NOX_HDF5(path), c.mapNoxHdf5) << c.path << " with " << c.files.size() << " files";
    }
}

TEST(NoxCompanionNames, AnUnopenableCompanionCountsAsAbsent)
{
    // Names that exist but do not open: links to nothing.
    TempDir dir;
    WriteFile(dir / "a.nox", "x");
    fs::create_symlink(dir / "gone1", dir / "a.nox.hdf5");
    fs::create_symlink(dir / "gone2", dir / "a.hdf5");
    EXPECT_FALSE(IsNOX_HDF5(Wide(dir / "a.nox")));
    EXPECT_FALSE(IsMAP_NOX_HDF5(Wide(dir / "a.nox")));
    EXPECT_FALSE(IsExist(Wide(dir / "a.hdf5")));
    EXPECT_TRUE(IsExist(Wide(dir / "a.nox")));
}

// CountPause keeps no state of its own, so the count lives here. SetUp zeroes it, and a test that
// has already paused zeroes it again before its next step.
std::atomic<int> g_pauses{0};
void CountPause(unsigned milliseconds)
{
    EXPECT_EQ(milliseconds, 100u);
    ++g_pauses;
}

// Counts the pauses of the retries instead of sleeping.
class CountedPauses : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pauses = 0;
        // The returned hook is kept for TearDown to put back; otherwise later tests in this
        // process would go on counting instead of pausing.
        previous_ = vordal::nox::SetRetryPause(CountPause);
    }
    void TearDown() override { vordal::nox::SetRetryPause(previous_); }

private:
    vordal::nox::RetryPause previous_ = nullptr;
};

TEST_F(CountedPauses, RenameThatKeepsFailingGivesUpAfterFiftyPauses)
{
    TempDir dir;
    // The source never appears, so each try fails and the result is 1; a rename that works gives 0
    // without a pause.
    EXPECT_EQ(RenameWithRetry(Wide(dir / "missing").c_str(), Wide(dir / "b").c_str()), 1);
    EXPECT_EQ(g_pauses, 50);

    g_pauses = 0;
    WriteFile(dir / "a", "x");
    EXPECT_EQ(RenameWithRetry(Wide(dir / "a").c_str(), Wide(dir / "b").c_str()), 0);
    EXPECT_EQ(g_pauses, 0);
    EXPECT_TRUE(fs::exists(dir / "b"));
}

TEST_F(CountedPauses, DeletionsAndRemovals)
{
    TempDir dir;
    // RemoveFile takes a missing file as already removed and succeeds at once, while
    // DeleteFileWithRetry takes it as a failure and uses up its 60 pauses.
    EXPECT_EQ(RemoveFile(Wide(dir / "missing").c_str()), AC_RESULT_SUCCESS);
    EXPECT_EQ(g_pauses, 0);
    EXPECT_FALSE(DeleteFileWithRetry(Wide(dir / "missing").c_str()));
    EXPECT_EQ(g_pauses, 60);

    g_pauses = 0;
    WriteFile(dir / "a", "x");
    WriteFile(dir / "b", "x");
    EXPECT_EQ(RemoveFile(Wide(dir / "a").c_str()), AC_RESULT_SUCCESS);
    EXPECT_TRUE(DeleteFileWithRetry(Wide(dir / "b").c_str()));
    EXPECT_EQ(g_pauses, 0);
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_FALSE(fs::exists(dir / "b"));
}

TEST_F(CountedPauses, RemovalThatKeepsFailingGives30)
{
    // A folder with something in it opens for reading but is never removed.
    TempDir dir;
    fs::create_directories(dir / "full");
    WriteFile(dir / "full" / "a", "x");
    EXPECT_EQ(RemoveFile(Wide(dir / "full").c_str()), AC_RESULT_WRITE_OPEN_FAIL);
    EXPECT_EQ(g_pauses, 60);
    EXPECT_TRUE(fs::exists(dir / "full" / "a"));
}

TEST(NoxFileNames, PrefixInsertedBeforeTheFileName)
{
    TempDir dir;
    // The comparisons below are of path text, so the folder is brought to its canonical spelling
    // before it goes into both sides.
    const fs::path folder = fs::canonical(dir.path());
    EXPECT_EQ(GetInsertPrefixFileName(L"temp_", Wide(folder / "a.nox")), Wide(folder / "temp_a.nox"));
    EXPECT_EQ(GetInsertPrefixFileName(L"temp_", Wide(folder) + L"\\b.nox"), Wide(folder / "temp_b.nox"));
}

TEST(NoxSectionBody, CopiedFromTheLastUnit)
{
    TempDir dir;
    vordal::test::NoxImageSetSpec spec;
    // Six time points at two frames per unit make the three units 0 to 2.
    spec.axes = {{"TIMELAPSE", 6}};
    spec.framesPerUnit = {2, 2, 2};
    const auto set = vordal::test::WriteImageSet(dir / "a.nox", spec);
    OpenedReader reader(dir / "a.nox");
    ASSERT_EQ(reader.result(), NOXL_RESULT_SUCCESS);

    // The range section of unit 2 lists all three units; unit 0's only one.
    uint64_t size = 0;
    unsigned char* body = AC_GetSectionBody(reader.get(), NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT, &size);
    ASSERT_NE(body, nullptr);
    const std::string expected = vordal::test::FrameRangeBody(set.ranges);
    ASSERT_EQ(set.ranges.size(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(body), size), expected);
    EXPECT_EQ(body[size], 0);
    // The caller owns the body. The NUL checked above lies one past size, so the buffer is a byte
    // longer than size says.
    delete[] body;

    // An XML section of n text bytes: length word, text, NUL.
    const std::string xml = vordal::test::ImageSetXml(spec);
    body = AC_GetSectionBody(reader.get(), NOXL_SECTION_IMAGE_PROPERTIES, &size);
    ASSERT_NE(body, nullptr);
    // For n text bytes the buffer holds 4 + n + 1, and size leaves out the NUL, so size is n + 4.
    EXPECT_EQ(size + 1, xml.size() + 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(body) + 4), xml);
    // DeleteSectionText takes the address of the text, four bytes into the buffer, and stands in
    // for delete[] here; using both would release the buffer twice.
    DeleteSectionText(reinterpret_cast<char*>(body) + 4);

    EXPECT_EQ(AC_GetSectionBody(reader.get(), NOXL_SECTION_EVENT_LIST), nullptr);
    EXPECT_EQ(AC_GetSectionBody(nullptr, NOXL_SECTION_IMAGE_PROPERTIES), nullptr);
}

}  // namespace
