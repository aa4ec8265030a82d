/*
 * Checks CBinaryFileReader against small files written to a temporary directory. Most files hold
 * their own offsets as bytes, so a value read back shows where it came from. The tests keep two
 * kinds of refusal apart: an assertion, seen as a thrown const char*, and a plain false. Opening
 * reports through errno and the log, since a reader object exists even when its file does not.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "CommonUtil/PluginOnly/BinaryFileReader.h"
#include "CommonUtil/PluginOnly/CommonUtil_AllFuncsIncludingThoseCurrentlyUsedOnlyByOme.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using CommonUtil::CBinaryFileReader;
using namespace CommonUtil::BfrSeekDirection;
using vordal::test::LogCapture;
using vordal::test::TempDir;

std::wstring Wide(const std::filesystem::path& p) { return p.wstring(); }

// Byte i holds i.
std::string Counting(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i);
    return bytes;
}

// Make writes the bytes under the test's own directory and returns the wide path that the reader's
// constructor takes.
class BinaryFileReader : public ::testing::Test {
protected:
    std::wstring Make(const std::string& name, const std::string& bytes)
    {
        vordal::test::WriteFile(dir_ / name, bytes);
        return Wide(dir_ / name);
    }
    TempDir dir_;
};

TEST_F(BinaryFileReader, SeeksWithinAHundredBytes)
{
    CBinaryFileReader reader(Make("f.bin", Counting(100)), false);
    ASSERT_EQ(errno, 0);
    EXPECT_EQ(reader.FileSize(), 100u);
    EXPECT_TRUE(reader.Seek(99, BEGIN));
    EXPECT_EQ(reader.GetCurrentOffset(), 99u);
    // From BEGIN the last valid offset is 99, as offset 100 has no byte to read.
    EXPECT_THROW(reader.Seek(100, BEGIN), const char*);
    EXPECT_THROW(reader.Seek(100, CURRENT), const char*);
    EXPECT_THROW(reader.Seek(0, END), const char*);
    ASSERT_TRUE(reader.Seek(90, BEGIN));
    // 90 + 11 = 101 lies past the end: the answer is false and the position stays at 90. One less,
    // 90 + 10 = 100, is accepted, so a relative seek may stop exactly at the end.
    EXPECT_FALSE(reader.Seek(11, CURRENT));
    EXPECT_EQ(reader.GetCurrentOffset(), 90u);
    EXPECT_TRUE(reader.Seek(10, CURRENT));
    EXPECT_EQ(reader.GetCurrentOffset(), 100u);
}

TEST_F(BinaryFileReader, ReadDataChecksTheBlockAgainstTheEnd)
{
    CBinaryFileReader reader(Make("f.bin", Counting(100)), false);
    unsigned char buf[16] = {};
    // 90 + 10 = 100 ends exactly at the end of the file; one byte more asserts.
    EXPECT_TRUE(reader.ReadData(buf, 10, 90));
    EXPECT_EQ(buf[0], 90);
    EXPECT_EQ(buf[9], 99);
    EXPECT_THROW(reader.ReadData(buf, 11, 90), const char*);
    EXPECT_THROW(reader.ReadData(buf, 1, 100), const char*);
    // An offset past the end gives false, while offset 100, the end itself, asserts in the line
    // above.
    EXPECT_FALSE(reader.ReadData(buf, 1, 101));
    EXPECT_FALSE(reader.ReadData(nullptr, 10, 0));
    EXPECT_FALSE(reader.ReadData(buf, 0, 0));
    // Offset 0 reads at the current position.
    ASSERT_TRUE(reader.Seek(0, BEGIN));
    EXPECT_TRUE(reader.ReadData(buf, 4, 0));
    EXPECT_EQ(std::memcmp(buf, "\x00\x01\x02\x03", 4), 0);
    // The read before left the position at 4, so the next byte delivered is 4.
    EXPECT_TRUE(reader.ReadData(buf, 2, 0));
    EXPECT_EQ(buf[0], 4);
}

TEST_F(BinaryFileReader, ReadDataAtAnswersAsReadDataAndKeepsThePosition)
{
    CBinaryFileReader reader(Make("f.bin", Counting(100)), false);
    unsigned char buf[16] = {};
    ASSERT_TRUE(reader.Seek(7, BEGIN));
    EXPECT_TRUE(reader.ReadDataAt(buf, 10, 90));
    EXPECT_EQ(buf[0], 90);
    EXPECT_EQ(buf[9], 99);
    // Offset 0 means the start of the file here, although the position is 7; ReadData would have
    // read from 7.
    EXPECT_TRUE(reader.ReadDataAt(buf, 3, 0));
    EXPECT_EQ(std::memcmp(buf, "\x00\x01\x02", 3), 0);
    EXPECT_EQ(reader.GetCurrentOffset(), 7u);
    // Byte 7 holds 7, which proves that the file itself is still at the old position and not just
    // the reported offset.
    EXPECT_EQ(reader.ReadChar(), 7);

    EXPECT_THROW(reader.ReadDataAt(buf, 11, 90), const char*);
    EXPECT_THROW(reader.ReadDataAt(buf, 1, 100), const char*);
    EXPECT_FALSE(reader.ReadDataAt(buf, 1, 101));
    EXPECT_FALSE(reader.ReadDataAt(nullptr, 10, 5));
    EXPECT_FALSE(reader.ReadDataAt(buf, 0, 5));

    // With no file open the answer is false rather than an assertion.
    CBinaryFileReader missing(Wide(dir_ / "missing.bin"), false);
    EXPECT_FALSE(missing.ReadDataAt(buf, 1, 1));
}

TEST_F(BinaryFileReader, TypedReadsInHostOrder)
{
    // Fifteen bytes: a 4-byte integer, the 2-byte value -2, the double 1.5 and a single 0x80, low
    // byte first. The explicit lengths are needed because the NUL bytes would otherwise end the
    // literals early.
    const std::string bytes = std::string("\x01\x02\x03\x04", 4) + std::string("\xfe\xff", 2) +
                              std::string("\x00\x00\x00\x00\x00\x00\xf8\x3f", 8) + std::string("\x80", 1);
    CBinaryFileReader reader(Make("t.bin", bytes), false);
    EXPECT_EQ(reader.ReadDword(), 0x04030201u);
    EXPECT_EQ(reader.ReadInt16(), -2);
    EXPECT_EQ(reader.ReadDouble(), 1.5);
    EXPECT_EQ(reader.ReadChar(), static_cast<char>(0x80));
    EXPECT_THROW(reader.ReadChar(), const char*);

    // The same bytes are read again through the other types of equal width, so the double's eight
    // bytes now appear as the integer 0x3ff8000000000000.
    ASSERT_TRUE(reader.Seek(0, BEGIN));
    EXPECT_EQ(reader.ReadUInt32(), 0x04030201u);
    EXPECT_EQ(reader.ReadUInt16(), 0xfffeu);
    EXPECT_EQ(reader.ReadUInt64(), 0x3ff8000000000000ull);
    ASSERT_TRUE(reader.Seek(0, BEGIN));
    EXPECT_EQ(reader.ReadInt32(), 0x04030201);
    EXPECT_EQ(reader.ReadShort(), -2);
    EXPECT_EQ(reader.ReadInt64(), 0x3ff8000000000000ll);
    ASSERT_TRUE(reader.Seek(0, BEGIN));
    float f = 0;
    const uint32_t bits = 0x04030201;
    // The expected float is built from the same four bytes, as its value has no handy literal.
    std::memcpy(&f, &bits, sizeof f);
    EXPECT_EQ(reader.ReadFloat(), f);
}

TEST_F(BinaryFileReader, ValueRunningPastTheEndAsserts)
{
    CBinaryFileReader reader(Make("f.bin", Counting(100)), false);
    ASSERT_TRUE(reader.Seek(97, BEGIN));
    // Only bytes 97 to 99 are left, one too few. The failed read must not move the position: the
    // next two bytes read are 0x61 and 0x62, giving 0x6261, and then a single byte remains.
    EXPECT_THROW(reader.ReadUInt32(), const char*);
    EXPECT_EQ(reader.ReadUInt16(), 0x6261u);
    EXPECT_THROW(reader.ReadUInt16(), const char*);
}

TEST_F(BinaryFileReader, EmptyFileOpensAndRefusesEverything)
{
    CBinaryFileReader reader(Make("empty.bin", ""), false);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(reader.FileSize(), 0u);
    // Even offset 0 is refused, because an empty file has no byte there.
    EXPECT_THROW(reader.Seek(0, BEGIN), const char*);
    EXPECT_THROW(reader.Seek(0, CURRENT), const char*);
    EXPECT_THROW(reader.ReadChar(), const char*);
    EXPECT_THROW(reader.ReadUInt16(), const char*);
    EXPECT_THROW(reader.ReadUInt32(), const char*);
    EXPECT_THROW(reader.ReadDouble(), const char*);
    unsigned char buf[1];
    EXPECT_THROW(reader.ReadData(buf, 1, 0), const char*);
}

TEST_F(BinaryFileReader, MissingFileSetsErrnoAndLogsTwoLines)
{
    LogCapture capture;
    const std::wstring path = Wide(dir_ / "missing.bin");
    // Set to another error first, so that ENOENT can only come from the constructor.
    errno = EINVAL;
    CBinaryFileReader reader(path, false);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(reader.FileSize(), 0u);
    EXPECT_TRUE(capture.Contains(L"Error in Opening file:"));
    EXPECT_TRUE(capture.Contains(L"File=" + path + L"\n"));
    unsigned char buf[1];
    // Without a file ReadData answers false, whereas the typed reads, GetCurrentOffset and Seek
    // assert.
    EXPECT_FALSE(reader.ReadData(buf, 1, 0));
    EXPECT_THROW(reader.ReadUInt32(), const char*);
    EXPECT_THROW(reader.GetCurrentOffset(), const char*);
    EXPECT_THROW(reader.Seek(0, BEGIN), const char*);
}

TEST_F(BinaryFileReader, OpenFailureLeavesThroughReturnErrV2WhenAsked)
{
    LogCapture capture;
    // A global switch, turned on just for this construction and off again before the checks, so
    // later tests in the process find it false.
    IsCommonUtilV2 = true;
    CBinaryFileReader reader(Wide(dir_ / "missing.bin"), false);
    IsCommonUtilV2 = false;
    EXPECT_EQ(errno, ENOENT);
    const auto records = capture.Records();
    // The line naming the place in the source comes first, ahead of the open error and the file's
    // details.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_THAT(records[0].message, ::testing::StartsWith(L"Returning error from "));
    EXPECT_THAT(records[0].message, ::testing::HasSubstr(L"BinaryFileReader.cpp, line "));
    EXPECT_EQ(records[1].message, L"Error in Opening file:");
}

TEST_F(BinaryFileReader, BackslashesBecomeSlashes)
{
    const std::wstring path = Make("b.bin", Counting(4));
    std::wstring withBackslashes = path;
    for (wchar_t& c : withBackslashes) {
        if (c == L'/') c = L'\\';
    }
    CBinaryFileReader reader(withBackslashes, false);
    EXPECT_EQ(errno, 0);
    // FileName gives the path with slashes, not the text that was passed in.
    EXPECT_EQ(reader.FileName(), path);
    EXPECT_EQ(reader.ReadUInt32(), 0x03020100u);
}

TEST_F(BinaryFileReader, OtherByteOrderIsRefused)
{
    const std::wstring path = Make("f.bin", Counting(4));
    // The second argument asks for big-endian data, and the constructor itself asserts.
    EXPECT_THROW(CBinaryFileReader(path, true), const char*);
    CBinaryFileReader reader(path, false);
    EXPECT_FALSE(reader.IsFileBigEndian());
}

}  // namespace
