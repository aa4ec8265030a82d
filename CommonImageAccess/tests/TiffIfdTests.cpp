/*
 * Builds small TIFF files in memory, writes them to a temporary folder and checks how CTiffIfd
 * parses, prints, links and frees the directories in them. TiffBytes appends the bytes, the
 * fixture's Reader turns them into a file with an open reader, and each TiffIfd test parses from
 * offset 8, where the first directory starts. The constructor reads one directory only; NextIfd
 * reads the following one on demand, so the reader has to stay alive while a chain is walked.
 * Refusals show as a thrown const char*. A last parameterised suite replays stored fuzz inputs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommonImageAccess/TiffIfd.h"
#include "CommonUtil/CommonUtil.h"
#include "CommonImageAccess/fuzz/TiffIfdExercise.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using CommonUtil::CBinaryFileReader;
using vordal::test::LogCapture;
using vordal::test::TempDir;

// The 12 bytes of a directory entry in file order: 2 for tag, 2 for type, 4 for count, 4 for
// value. Tests compute offsets from this size.
struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;
};

// Builds TIFF bytes: header, then directories placed where asked.
class TiffBytes {
public:
    explicit TiffBytes(bool bigEndian = false) : big_(bigEndian)
    {
        // The length 4 is given because both literals hold a NUL, at which a plain conversion to
        // std::string would stop.
        bytes_ = bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
        // The first directory offset: 4 bytes of mark plus these 4 put it at 8. It goes through
        // Put, so big_ must already be set.
        U32(8);
    }
    // Appends at the current end and does not seek, so the caller works out `next` from the sizes
    // before it: 2 + 12 * entries + 4 bytes per directory. Returning the builder lets directories
    // be chained in file order.
    TiffBytes& Directory(const std::vector<Entry>& entries, uint32_t next)
    {
        U16(static_cast<uint16_t>(entries.size()));
        for (const Entry& e : entries) {
            U16(e.tag);
            U16(e.type);
            U32(e.count);
            U32(e.value);
        }
        U32(next);
        return *this;
    }
    TiffBytes& U16(uint16_t v) { return Put(v, 2); }
    TiffBytes& U32(uint32_t v) { return Put(v, 4); }
    uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
    std::string Truncated(size_t n) const { return bytes_.substr(0, n); }
    const std::string& str() const { return bytes_; }

private:
    TiffBytes& Put(uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i) {
            // For v = 0x0102 and n = 2 the shifts are 0, 8 in little-endian, giving 02 01, and 8,
            // 0 in big-endian, giving 01 02.
            const int shift = big_ ? 8 * (n - 1 - i) : 8 * i;
            bytes_.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
        return *this;
    }
    bool big_;
    std::string bytes_;
};

// Tags rise from 256 and each value equals its index, so entries stay distinct; type 3 with count
// 1 is a single SHORT.
std::vector<Entry> Entries(size_t n)
{
    std::vector<Entry> entries;
    for (size_t i = 0; i < n; ++i) entries.push_back({static_cast<uint16_t>(256 + i), 3, 1, static_cast<uint32_t>(i)});
    return entries;
}

class TiffIfd : public ::testing::Test {
protected:
    std::unique_ptr<CBinaryFileReader> Reader(const std::string& bytes, bool bigEndian = false)
    {
        // A fresh number per call keeps files apart, since several tests hold more than one reader
        // open at once.
        const fs::path path = dir_ / ("f" + std::to_string(++files_) + ".tif");
        vordal::test::WriteFile(path, bytes);
        return std::make_unique<CBinaryFileReader>(path.wstring(), bigEndian);
    }
    TempDir dir_;
    int files_ = 0;
};

TEST_F(TiffIfd, TwoEntriesDescribeThemselves)
{
    TiffBytes tiff;
    tiff.Directory({{256, 3, 1, 640}, {257, 4, 1, 480}}, 0);
    auto reader = Reader(tiff.str());
    // Has to exist before the directory is constructed, because the messages checked below are
    // logged during parsing.
    LogCapture capture;
    CTiffIfd ifd(8, *reader);
    EXPECT_EQ(ifd.ToString(),
              "Number of entries: 2\nEntry idx 0:\nTag: 256\nFieldType: 3 (TIFF_FIELD_SHORT)\nNumOfValues: 1\n"
              "Entry idx 1:\nTag: 257\nFieldType: 4 (TIFF_FIELD_LONG)\nNumOfValues: 1\nOffsetOfNextIfdOr0IfNone = 0");
    ASSERT_EQ(ifd.IfdEntries.size(), 2u);
    EXPECT_EQ(ifd.IfdEntries[0]->ValueOrValOffset, 640u);
    EXPECT_EQ(ifd.IfdEntries[1]->ValueOrValOffset, 480u);
    EXPECT_EQ(ifd.NextIfd(*reader), nullptr);
    EXPECT_TRUE(capture.Contains(L"Going to offset 8"));
    EXPECT_TRUE(capture.Contains(L"numOfIfdEntries=2"));
    EXPECT_TRUE(capture.Contains(L"Done reading all entries"));
}

// The smallest directory, 6 bytes: a zero count and a zero next offset. It is valid, not an error.
TEST_F(TiffIfd, EmptyDirectory)
{
    TiffBytes tiff;
    tiff.Directory({}, 0);
    auto reader = Reader(tiff.str());
    CTiffIfd ifd(8, *reader);
    EXPECT_TRUE(ifd.IfdEntries.empty());
    EXPECT_EQ(ifd.NextIfd(*reader), nullptr);
    EXPECT_EQ(ifd.ToString(), "Number of entries: 0\nOffsetOfNextIfdOr0IfNone = 0");
}

TEST_F(TiffIfd, OnlyTenEntriesAreDescribed)
{
    for (const size_t n : {9u, 10u, 11u}) {
        TiffBytes tiff;
        tiff.Directory(Entries(n), 0);
        auto reader = Reader(tiff.str());
        CTiffIfd ifd(8, *reader);
        const std::string text = ifd.ToString();
        // The notice appears from exactly 10 entries on, although at 10 nothing is left out; 9 is
        // the last count without it.
        EXPECT_EQ(text.find("Printing only the first 10 entries:\n") != std::string::npos, n >= 10) << n;
        // For n = 11 this is 10, so index 9 is the last one described, while IfdEntries still
        // holds all 11.
        const size_t described = std::min<size_t>(n, 10);
        EXPECT_NE(text.find("Entry idx " + std::to_string(described - 1) + ":\n"), std::string::npos) << n;
        EXPECT_EQ(text.find("Entry idx 10:"), std::string::npos) << n;
        EXPECT_EQ(ifd.IfdEntries.size(), n);
    }
}

TEST_F(TiffIfd, UnknownFieldTypeIsKept)
{
    TiffBytes tiff;
    // An unknown type must not stop the parse. 65535 also checks that the 16-bit type is not read
    // as a negative number, and its count of 0 that an entry without values is kept.
    tiff.Directory({{700, 13, 2, 0}, {701, 65535, 0, 0}}, 0);
    auto reader = Reader(tiff.str());
    CTiffIfd ifd(8, *reader);
    EXPECT_EQ(ifd.IfdEntries[0]->ToString(), "Tag: 700\nFieldType: 13 ((unknown TIFF field type 13))\nNumOfValues: 2\n");
    EXPECT_EQ(ifd.IfdEntries[1]->FieldType, 65535);
    // For the bare enumerator ToString gives the number as text, without the name that an entry's
    // own text adds.
    EXPECT_EQ(ToString(TIFF_FIELD_DOUBLE), "12");
}

TEST_F(TiffIfd, ChainIsParsedOnceAndLoopsEnd)
{
    // A at 8 -> B -> A.
    TiffBytes tiff;
    // B starts after the header and A: 8 for the header, 2 for the count, 12 for one entry, 4 for
    // the next offset, so at 26.
    const uint32_t b = 8 + 2 + 12 + 4;
    tiff.Directory(Entries(1), b).Directory(Entries(2), 8);
    auto reader = Reader(tiff.str());
    CTiffIfd a(8, *reader);
    CTiffIfd* const next = a.NextIfd(*reader);
    ASSERT_NE(next, nullptr);
    // The second call must return the same object, not parse B again; otherwise pointers handed
    // out earlier would not match the chain.
    EXPECT_EQ(a.NextIfd(*reader), next);
    EXPECT_EQ(next->IfdEntries.size(), 2u);
    // B names offset 8, which A already occupies, so the chain ends with null instead of going
    // round forever.
    EXPECT_EQ(next->NextIfd(*reader), nullptr);

    // A directory naming itself ends at once.
    TiffBytes self;
    self.Directory(Entries(1), 8);
    auto selfReader = Reader(self.str());
    CTiffIfd only(8, *selfReader);
    EXPECT_EQ(only.NextIfd(*selfReader), nullptr);
}

// Runs call on a thread whose stack is only stackBytes deep; false when the
// thread could not be started.
bool RunOnSmallStack(size_t stackBytes, const std::function<void()>& call)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    const bool sized = pthread_attr_setstacksize(&attributes, stackBytes) == 0;
    pthread_t thread;
    // Captures nothing, so it converts to the plain function pointer pthread_create takes; the
    // callable travels through the void* argument instead.
    const auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    // If the stack size was refused no thread is created, so the call never runs on a default
    // stack and passes for the wrong reason.
    const bool started =
        sized && pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&call)) == 0;
    pthread_attr_destroy(&attributes);
    // Joining before the return keeps `call`, passed by address, alive for as long as the thread
    // uses it. The && skips the join when `thread` was never set.
    return started && pthread_join(thread, nullptr) == 0;
}

TEST_F(TiffIfd, LongChainIsFreedWithoutRecursion)
{
    // 5000 empty directories, each naming the next, freed on a 64 KiB stack:
    // a free that recursed would need at least two frames of 16 bytes or more
    // per directory, more than that stack holds.
    TiffBytes tiff;
    constexpr uint32_t kCount = 5000;
    constexpr size_t kStackBytes = 64 * 1024;
    constexpr uint32_t kBytes = 2 + 4;
    for (uint32_t i = 0; i < kCount; ++i) {
        // Directory i lies at 8 + 6 * i: the first names 14, the next 20, and the last one writes
        // 0 to end the chain.
        tiff.Directory({}, i + 1 < kCount ? 8 + (i + 1) * kBytes : 0);
    }
    auto reader = Reader(tiff.str());
    auto head = std::make_unique<CTiffIfd>(8, *reader);
    uint32_t walked = 0;
    // The walk is what builds the chain, as NextIfd parses on demand. Without it only the head
    // would exist and the free below would prove nothing.
    for (CTiffIfd* ifd = head.get(); ifd != nullptr; ifd = ifd->NextIfd(*reader)) ++walked;
    EXPECT_EQ(walked, kCount);
    // Only the free runs on the small stack; parsing was done on the test's own. A recursive free
    // would overrun the stack and end the process rather than fail an expectation.
    EXPECT_TRUE(RunOnSmallStack(kStackBytes, [&head] { head.reset(); }));
    EXPECT_EQ(head.get(), nullptr);
}

TEST_F(TiffIfd, EntryCountIsCheckedBeforeAnyEntryIsMade)
{
    TiffBytes nine;
    nine.Directory(Entries(9), 0);
    // The count says ten, the bytes hold nine.
    std::string tenClaimed = nine.str();
    // Byte 8 is the low byte of the little-endian count. Ten entries would reach to byte 130, but
    // the file has 122.
    tenClaimed[8] = 10;
    auto reader = Reader(tenClaimed);
    EXPECT_THROW(CTiffIfd(8, *reader), const char*);

    // Entries complete, the next offset cut.
    auto shortNext = Reader(nine.Truncated(nine.Size() - 1));
    EXPECT_THROW(CTiffIfd(8, *shortNext), const char*);
    // Cut inside the entries and inside the count.
    auto cutEntries = Reader(nine.Truncated(8 + 2 + 5 * 12 + 3));
    // The cut at 73 leaves five whole entries and 3 bytes of the sixth.
    EXPECT_THROW(CTiffIfd(8, *cutEntries), const char*);
    // Nine bytes leave the header and half of the 2-byte count.
    auto cutCount = Reader(nine.Truncated(9));
    EXPECT_THROW(CTiffIfd(8, *cutCount), const char*);
}

// The constructor accepts the offset 100000 unchecked, as it does not follow it; the refusal comes
// from NextIfd and leaves the entries already parsed intact.
TEST_F(TiffIfd, NextOffsetPastTheEndIsRefused)
{
    TiffBytes tiff;
    tiff.Directory(Entries(1), 100000);
    auto reader = Reader(tiff.str());
    CTiffIfd ifd(8, *reader);
    EXPECT_THROW(ifd.NextIfd(*reader), const char*);
    EXPECT_EQ(ifd.IfdEntries.size(), 1u);
}

TEST_F(TiffIfd, BigEndianTwin)
{
    TiffBytes big(true);
    big.Directory({{256, 3, 1, 640}, {257, 4, 1, 480}}, 0);
    // Declared big-endian: refused by the reader on this host.
    const fs::path path = dir_ / "big.tif";
    vordal::test::WriteFile(path, big.str());
    EXPECT_THROW(CBinaryFileReader(path.wstring(), true), const char*);
    // Read as little-endian the count is 512: refused before any entry.
    auto reader = Reader(big.str());
    LogCapture capture;
    EXPECT_THROW(CTiffIfd(8, *reader), const char*);
    // The count is logged before it is checked, so the log shows 512 but not the closing message.
    // 512 entries would need 6144 bytes and the file has 38.
    EXPECT_TRUE(capture.Contains(L"numOfIfdEntries=512"));
    EXPECT_FALSE(capture.Contains(L"Done reading all entries"));
}

class TiffIfdFuzzCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(TiffIfdFuzzCorpus, Replays)
{
    const auto summary = vordal::cia::ExerciseTiffIfdChain(fs::path(VORDAL_TIFF_IFD_FUZZ_CORPUS) / GetParam());
    // Either outcome will do for arbitrary input, a refusal or at least one parsed directory; a
    // crash or an escaping exception fails the test.
    EXPECT_TRUE(summary.refused || summary.directories > 0);
}

// The parameter is an input's name relative to the corpus folder, so each input becomes a test of
// its own.
INSTANTIATE_TEST_SUITE_P(Corpus, TiffIfdFuzzCorpus,
                         ::testing::ValuesIn(vordal::test::FuzzCorpusInputs(VORDAL_TIFF_IFD_FUZZ_CORPUS)),
                         vordal::test::FuzzCorpusTestName);

}  // namespace
