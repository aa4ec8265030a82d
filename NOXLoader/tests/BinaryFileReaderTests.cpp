/*
 * Checks the binary file reader against small files whose bytes are known: positioned reads,
 * seeks, the test for remaining data, typed reads and the end of the file. Each test gets its own
 * folder and reader from the fixture; Open writes the content and opens it, which leaves the
 * reader at offset 0.
 */
#include "NOXLoader/BinaryFileReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/TempDir.h"

using vordal::test::TempDir;
using vordal::test::WriteFile;

namespace {

// 0, 1, 2, ... 199
std::string Counting(size_t n)
{
    std::string s;
    // Each byte equals its own offset, up to 255 where it wraps, so a value read tells where it
    // came from.
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(i));
    return s;
}

class BinaryFileReaderTest : public ::testing::Test {
protected:
    void Open(const std::string& content)
    {
        WriteFile(dir / "f", content);
        ASSERT_TRUE(reader.OpenFile((dir / "f").wstring().c_str()));
    }
    // Declared before reader, so the reader is destroyed first and the folder object after it.
    TempDir dir;
    CBinaryFileReader reader;
};

TEST_F(BinaryFileReaderTest, ReadDataAtTheCurrentPositionOrAtAnOffset)
{
    Open(Counting(200));
    ASSERT_TRUE(reader.Seek(100, BfrSeekDirection::BEGIN));
    uint8_t buffer[5];
    // Offset 0 means the current position, so this reads bytes 100 to 104 and not the start of the
    // file.
    ASSERT_TRUE(reader.ReadData(buffer, 5, 0));
    EXPECT_EQ(buffer[0], 100);
    EXPECT_EQ(buffer[4], 104);
    ASSERT_TRUE(reader.ReadData(buffer, 2, 10));
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(reader.GetCurrentOffset(), 12);
    // Exactly to the end is fine; past it is not.
    ASSERT_TRUE(reader.ReadData(buffer, 5, 195));
    // 197 + 5 = 202 lies past the 200 bytes, while 195 + 5 ends exactly on them.
    EXPECT_FALSE(reader.ReadData(buffer, 5, 197));
    EXPECT_FALSE(reader.ReadData(nullptr, 1, 0));
}

TEST_F(BinaryFileReaderTest, SeekFromEveryOrigin)
{
    Open(Counting(50));
    ASSERT_TRUE(reader.Seek(-10, BfrSeekDirection::END));
    EXPECT_EQ(reader.GetCurrentOffset(), 40);
    ASSERT_TRUE(reader.Seek(-5, BfrSeekDirection::CURRENT));
    EXPECT_EQ(reader.GetCurrentOffset(), 35);
    EXPECT_FALSE(reader.Seek(-1, BfrSeekDirection::BEGIN));
}

TEST_F(BinaryFileReaderTest, IsDataPresentKeepsThePositionOnlyWhenEnoughRemains)
{
    Open(Counting(30));
    ASSERT_TRUE(reader.Seek(20, BfrSeekDirection::BEGIN));
    EXPECT_TRUE(reader.IsDataPresent(10));
    EXPECT_EQ(reader.GetCurrentOffset(), 20);
    // 20 + 11 = 31 exceeds the 30 bytes. The position is then left at the end, so a caller that
    // wants to go on has to seek back.
    EXPECT_FALSE(reader.IsDataPresent(11));
    EXPECT_EQ(reader.GetCurrentOffset(), 30);
    // A position already past the end has nothing left.
    ASSERT_TRUE(reader.Seek(40, BfrSeekDirection::BEGIN));
    EXPECT_FALSE(reader.IsDataPresent(1));
    EXPECT_TRUE(reader.Seek(0, BfrSeekDirection::BEGIN));
    // UINT64_MAX becomes -1 as a signed 64-bit number, which a signed comparison would take as
    // present.
    EXPECT_FALSE(reader.IsDataPresent(UINT64_MAX));
}

TEST_F(BinaryFileReaderTest, TypedReadsAreLittleEndian)
{
    std::string bytes;
    // Copies the host's own bytes, so the float and double checks hold on a little-endian host.
    const auto put = [&bytes](const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); };
    bytes += "\x81";
    bytes += "\x01\x02";
    bytes += "\xFE\xFF\xFF\xFF";
    bytes += "\x01\x02\x03\x04";
    bytes += "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF";
    bytes += "\x01\x02\x03\x04\x05\x06\x07\x08";
    const float f = 1.5f;
    const double d = -2.25;
    put(&f, sizeof f);
    put(&d, sizeof d);
    Open(bytes);
    // The reads follow the order in which the bytes were put, each moving on by its own size: 1 +
    // 2 + 4 + 4 + 8 + 8 + 4 + 8 = 39 bytes, so the read after them finds nothing.
    EXPECT_EQ(reader.ReadChar(), 0x81);
    EXPECT_EQ(reader.ReadUInt16(), 0x0201);
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_EQ(reader.ReadDword(), 0x04030201u);
    EXPECT_EQ(reader.ReadInt64(), -1);
    EXPECT_EQ(reader.ReadUInt64(), 0x0807060504030201u);
    EXPECT_EQ(reader.ReadFloat(), 1.5f);
    EXPECT_EQ(reader.ReadDouble(), -2.25);
    // Past the end: 0, and the end shows.
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_TRUE(reader.IsEoF());
}

TEST_F(BinaryFileReaderTest, IsEoFLooksTwoBytesAheadWithoutMoving)
{
    Open("abc");
    EXPECT_FALSE(reader.IsEoF());
    EXPECT_EQ(reader.GetCurrentOffset(), 0);
    ASSERT_TRUE(reader.Seek(2, BfrSeekDirection::BEGIN));
    EXPECT_TRUE(reader.IsEoF());  // only one byte left
}

TEST_F(BinaryFileReaderTest, OpeningAnotherFileReplacesTheStream)
{
    Open("first");
    WriteFile(dir / "g", "second");
    // No CloseFile comes first; OpenFile itself has to let go of the old stream and start the new
    // one at offset 0.
    ASSERT_TRUE(reader.OpenFile((dir / "g").wstring().c_str()));
    char buffer[6];
    ASSERT_TRUE(reader.ReadData(buffer, 6, 0));
    EXPECT_EQ(std::string(buffer, 6), "second");
}

TEST_F(BinaryFileReaderTest, WithoutAFileNothingWorks)
{
    EXPECT_FALSE(reader.OpenFile(nullptr));
    EXPECT_FALSE(reader.OpenFile((dir / "missing").wstring().c_str()));
    EXPECT_FALSE(reader.IsValidFileHandle());
    uint8_t b;
    EXPECT_FALSE(reader.ReadData(&b, 1, 0));
    EXPECT_FALSE(reader.Seek(0, BfrSeekDirection::BEGIN));
    // Even a request for 0 bytes is refused without an open file.
    EXPECT_FALSE(reader.IsDataPresent(0));
    EXPECT_TRUE(reader.IsEoF());
    EXPECT_EQ(reader.ReadInt64(), 0);
    EXPECT_TRUE(reader.CloseFile());
}

}  // namespace
