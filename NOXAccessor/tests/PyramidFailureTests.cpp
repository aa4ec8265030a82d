// Pyramid companions that cannot be used: refused or missing companions,
// writes that fail, and a failed finish over an existing file pair.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/Writing/UnitReplacement.h"
#include "NOXAccessor/tests/PyramidFileSupport.h"
#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/PyramidConstants.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

// Drives the accessor's entry points into error paths and checks the result code and what is left
// on disk. NewPyramidFile writes through open handles and Finish releases them, which puts the
// unit and its companion in place; PyramidReader then reopens the pair. Pixels come from a
// computed pattern, so a read is checked by computing the same rectangle again.
constexpr uint64_t kSide = 256;
const ImageSetChannel kByteChannel{"CH1", 8, "0,0,0;255,255,255", 1};

// The number goes into the pattern, not into the channel id: going from 1 to 2 shifts each byte by
// 29 modulo 256, so a later read tells which write it sees. A failed ASSERT here leaves only this
// helper, and the calling test runs on.
void WriteSmallPyramid(const fs::path& path, int number)
{
    NewPyramidFile file(path, {kSide}, PyramidSpec(kSide, {kByteChannel}));
    ASSERT_EQ(file.WriteLevel(0, L"CH1", number, kSide, 1), AC_RESULT_SUCCESS);
    ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
}

int FailingRename(const wchar_t* /*from*/, const wchar_t* /*to*/) { return 1; }

class PyramidFailures : public testing::Test {
protected:
    fs::path Path(const char* name) const { return m_dir / name; }
    TempDir m_dir;
};

}  // namespace

TEST_F(PyramidFailures, ARefusedCompanionIsCorruptForGroupsAndCustomData)
{
    const fs::path path = Path("refused.nox");
    WriteSmallPyramid(path, 1);
    {
        // The scope closes this reader before the version changes, so the next one has to open the
        // companion afresh.
        PyramidReader reader(path);
        ASSERT_EQ(reader.opened(), AC_RESULT_SUCCESS);
        const AC_HIMAGE image = reader.Image(reader.Level(0), L"CH1");
        CMN_RECT rect{0, 0, 16, 16};
        EXPECT_TRUE(PyramidReader::Read(image, rect) == PatternRect(0, 1, 0, 0, rect, 1));
    }
    // A handle checks the companion when it opens it, and keeps it.
    SetCompanionMajorVersion(CompanionOf(path), 2);
    // Opening the file still succeeds, as the constructor expects; opened() holds the result of
    // getting the group, where the refusal shows.
    PyramidReader refused(path);
    EXPECT_EQ(refused.opened(), AC_RESULT_FILE_CORRUPT);
    uint64_t size = 0;
    // Even a size query with no buffer must report the corruption.
    EXPECT_EQ(_AC_GetCustomData(refused.file(), L"MacroImage", nullptr, nullptr, 0, &size), AC_RESULT_FILE_CORRUPT);

    // A companion without the group's pyramid "0".
    const fs::path other = Path("other.nox");
    WriteImageSet(other, NoxImageSetSpec());
    {
        vordal::pyramid::MultiResolutionFile companion;
        ASSERT_EQ(companion.createNewFile(Wide(CompanionOf(other))), 0);
        ASSERT_NE(companion.createPyramid(L"1"), nullptr);
    }
    PyramidReader withoutPyramid(other);
    EXPECT_EQ(withoutPyramid.opened(), AC_RESULT_FILE_CORRUPT);
}

TEST_F(PyramidFailures, WritesThatCannotBeStoredAreReported)
{
    const fs::path path = Path("writes.nox");
    NewPyramidFile file(path, {4096, kSide}, PyramidSpec(4096, {kByteChannel}));
    ASSERT_EQ(file.WriteLevel(1, L"CH1", 1, kSide, 1), AC_RESULT_SUCCESS);
    const AC_HIMAGE large = file.Image(0, L"CH1");
    std::vector<uint8_t> bytes(300 * 300);
    // 4000 + 300 = 4300 runs past the side of 4096.
    CMN_RECT outside{4000, 4000, 300, 300};
    EXPECT_EQ(_AC_SetImageBody(large, &outside, bytes.data(), bytes.size()), AC_RESULT_WRITE_FAILED);
    CMN_RECT inside{0, 0, 300, 300};
    // One byte short of the 300 * 300 * 1 = 90000 the rectangle needs.
    EXPECT_EQ(_AC_SetImageBody(large, &inside, bytes.data(), bytes.size() - 1), AC_RESULT_INVALID_PARAM);
    // A compressed whole level must be one chunk: 4096 is four.
    EXPECT_EQ(_AC_SetImageBodyCompressed(large, nullptr, bytes.data(), bytes.size()), AC_RESULT_UNSUPPORTED_OPERATION);
    // A channel the pyramid does not hold.
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}};
    AC_HIMAGE unknown = nullptr;
    // Getting the handle succeeds, and only storing a body fails. It bypasses file.Image, so
    // Finish does not know it and the test releases it itself.
    ASSERT_EQ(_AC_GetImage(file.level(1), L"CH9", axes, 1, &unknown), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_SetImageBody(unknown, &inside, bytes.data(), bytes.size()), AC_RESULT_FAILURE);
    EXPECT_EQ(_AC_ReleaseImage(unknown), AC_RESULT_SUCCESS);
}

TEST_F(PyramidFailures, ACompanionThatCannotBeMadeFailsTheFirstBody)
{
    const fs::path folder = Path("gone");
    fs::create_directories(folder);
    NewPyramidFile file(folder / "x.nox", {kSide}, PyramidSpec(kSide, {kByteChannel}));
    // The folder must exist while the constructor opens the file, and be gone before the first
    // body creates the companion.
    fs::remove_all(folder);
    EXPECT_EQ(file.WriteLevel(0, L"CH1", 1, kSide, 1), AC_RESULT_WRITE_OPEN_FAIL);
    EXPECT_TRUE(file.record().strcompanion_in_progress.empty());
}

TEST_F(PyramidFailures, AFailedFinishKeepsTheOldPairAndARetryReplacesIt)
{
    const fs::path path = Path("pair.nox");
    WriteSmallPyramid(path, 1);
    const std::string oldUnit = ReadFile(path);
    const std::string oldCompanion = ReadFile(CompanionOf(path));
    {
        NewPyramidFile file(path, {kSide}, PyramidSpec(kSide, {kByteChannel}));
        ASSERT_EQ(file.WriteLevel(0, L"CH1", 2, kSide, 1), AC_RESULT_SUCCESS);
        vordal::nox::SetUnitRename(&FailingRename);
        // EXPECT rather than ASSERT, so that a mismatch still reaches the next line and the
        // failing rename does not stay installed.
        EXPECT_EQ(file.Finish(), AC_RESULT_WRITE_FAILED);
        vordal::nox::SetUnitRename(nullptr);
        EXPECT_EQ(ReadFile(path), oldUnit);
        EXPECT_EQ(ReadFile(CompanionOf(path)), oldCompanion);
        // The failed Finish returned at the area's release and kept that area, the group and the
        // file, so this call releases the same area again.
        ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_dir.path())) left.push_back(entry.path().filename().string());
    // The unit and its companion, with no temporary file beside them.
    EXPECT_EQ(left.size(), 2u) << testing::PrintToString(left);
    PyramidReader reader(path);
    ASSERT_EQ(reader.opened(), AC_RESULT_SUCCESS);
    CMN_RECT rect{0, 0, kSide, kSide};
    // Number 2 makes the first byte 58, where the old pair held 29.
    EXPECT_TRUE(PyramidReader::Read(reader.Image(reader.Level(0), L"CH1"), rect) == PatternRect(0, 2, 0, 0, rect, 1));
}
