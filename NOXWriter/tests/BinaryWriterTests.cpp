/*
 * Checks the binary writer against real files in a temporary folder. The tests write through the
 * writer and then read the file back by other means, or prepare a file and read it through the
 * writer. Failures are provoked with missing paths, bad arguments, a writer that has no stream and
 * a device that is always full.
 */
#include "NOXWriter/BinaryWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::ReadFile;
using vordal::test::TempDir;
using vordal::test::WriteFile;

namespace {

// Members are destroyed in reverse order, so writer closes its file before dir goes; keep dir
// declared first.
class BinaryWriterTest : public ::testing::Test {
protected:
    TempDir dir;
    CBinaryWriter writer;
};

TEST_F(BinaryWriterTest, CreateModeEmptiesAnExistingFileAndInPlaceModeKeepsIt)
{
    WriteFile(dir / "f", "0123456789");
    ASSERT_TRUE(writer.Open((dir / "f").wstring().c_str()));
    ASSERT_TRUE(writer.Seek(4, CBinaryWriter::kFromStart));
    ASSERT_TRUE(writer.Write("ab", 2));
    EXPECT_EQ(writer.GetCurrPos(), 6u);
    // From position 6 this skips the "6" and puts the "c" at 7, in place of the "7".
    ASSERT_TRUE(writer.Seek(1, CBinaryWriter::kFromCurrent));
    ASSERT_TRUE(writer.Write("c", 1));
    writer.Close();
    EXPECT_EQ(ReadFile(dir / "f"), "0123ab6c89");

    ASSERT_TRUE(writer.Open((dir / "f").wstring().c_str(), CBinaryWriter::kModeCreate));
    writer.Close();
    EXPECT_EQ(fs::file_size(dir / "f"), 0u);
}

TEST_F(BinaryWriterTest, OpenFailures)
{
    EXPECT_FALSE(writer.Open(nullptr, CBinaryWriter::kModeCreate));
    EXPECT_FALSE(writer.Open((dir / "missing").wstring().c_str()));
    // Create mode makes the file but not the folders above it.
    EXPECT_FALSE(writer.Open((dir / "no" / "folder").wstring().c_str(), CBinaryWriter::kModeCreate));
    EXPECT_FALSE(writer.IsOpen());
}

TEST_F(BinaryWriterTest, WithoutAStreamEverythingFailsAndThePositionThrows)
{
    EXPECT_FALSE(writer.Write("x", 1));
    EXPECT_FALSE(writer.Seek(0, CBinaryWriter::kFromStart));
    EXPECT_FALSE(writer.AdjustFileSize(0));
    char c;
    EXPECT_FALSE(writer.ReadFile(&c, 1));
    // Closing without a stream counts as success, so Close can be called twice.
    EXPECT_TRUE(writer.Close());
    EXPECT_THROW(writer.GetCurrPos(), const char*);
}

TEST_F(BinaryWriterTest, SeekWithAnUnknownOriginFails)
{
    ASSERT_TRUE(writer.Open((dir / "f").wstring().c_str(), CBinaryWriter::kModeCreate));
    // 2 is neither kFromStart (0) nor kFromCurrent (1).
    EXPECT_FALSE(writer.Seek(0, 2));
    EXPECT_FALSE(writer.Write(nullptr, 1));
}

TEST_F(BinaryWriterTest, ReadFileReadsExactlyTheRunOrFails)
{
    WriteFile(dir / "f", "abcdef");
    ASSERT_TRUE(writer.Open((dir / "f").wstring().c_str()));
    ASSERT_TRUE(writer.Seek(2, CBinaryWriter::kFromStart));
    char buffer[4] = {};
    // Reads from 2 up to 5 in a file of six bytes.
    ASSERT_TRUE(writer.ReadFile(buffer, 3));
    EXPECT_EQ(std::string(buffer, 3), "cde");
    EXPECT_FALSE(writer.ReadFile(buffer, 2));  // one byte left
}

TEST_F(BinaryWriterTest, AdjustFileSizeCutsOrExtendsWithZeros)
{
    ASSERT_TRUE(writer.Open((dir / "f").wstring().c_str(), CBinaryWriter::kModeCreate));
    ASSERT_TRUE(writer.Write("abcdefgh", 8));
    ASSERT_TRUE(writer.AdjustFileSize(3));
    // The file can be read while the writer still has it open, because Write and AdjustFileSize
    // flush.
    EXPECT_EQ(ReadFile(dir / "f"), "abc");
    ASSERT_TRUE(writer.AdjustFileSize(6));
    // The length is given because the text contains NUL bytes, at which a plain literal would end.
    EXPECT_EQ(ReadFile(dir / "f"), std::string("abc\0\0\0", 6));
}

TEST_F(BinaryWriterTest, AWriteThatCannotReachTheDiskFails)
{
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The device opens normally and refuses the data only when it is handed over. One byte would
    // fit in the stream's buffer, so it is the flush in Write that brings the failure to light.
    ASSERT_TRUE(writer.Open(L"/dev/full"));
    EXPECT_FALSE(writer.Write("x", 1));
}

}  // namespace
