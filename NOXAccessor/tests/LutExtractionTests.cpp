// Cutting one channel's look-up-table XML out of a look-up-table section
// body, and the replay of the fuzz target's corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Properties/LutExtraction.h"
#include "NOXAccessor/fuzz/LutBodyExercise.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Cuts single channels out of hand-built LUT section bodies with AC_GetLutXMLforChannelId and
// expects null for absent names and for counts or lengths that run past the body. Body lays out
// the entry count and then name length, name, XML length and XML per entry, each number as four
// bytes, low byte first. Extract presets the size to -7, so a test can tell whether a failed call
// wrote to it. The fuzz corpus is replayed at the end.
void PutLength(std::vector<unsigned char>& body, uint32_t n)
{
    for (int i = 0; i < 4; ++i) {
        body.push_back(static_cast<unsigned char>(n >> (8 * i)));
    }
}

void PutBytes(std::vector<unsigned char>& body, const std::string& bytes) { body.insert(body.end(), bytes.begin(), bytes.end()); }

struct Entry {
    std::string name;
    std::string xml;
};

std::vector<unsigned char> Body(const std::vector<Entry>& entries)
{
    std::vector<unsigned char> body;
    PutLength(body, static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        PutLength(body, static_cast<uint32_t>(e.name.size()));
        PutBytes(body, e.name);
        PutLength(body, static_cast<uint32_t>(e.xml.size()));
        PutBytes(body, e.xml);
    }
    return body;
}

// CH10 stands before CH1, so a prefix match for CH1 would return the wrong entry. The two-byte
// character in CH2 shows that lengths count bytes.
const std::vector<Entry> kTable = {
    {"CH10", "<lut:LUT>ten</lut:LUT>"},
    {"CH1", "<lut:LUT>one</lut:LUT>"},
    {"CH2", "<lut:LUT>two \xc2\xb5</lut:LUT>"},
};

struct Extracted {
    std::unique_ptr<unsigned char[]> buffer;
    int size = -7;
};

// The body is copied to a heap block of its exact size, so the address
// sanitizer sees any read past it.
Extracted Extract(const std::vector<unsigned char>& body, const wchar_t* id)
{
    // An empty body, as in the cut at 0, still gets one allocated byte, while the length passed
    // stays 0.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[body.size() + (body.empty() ? 1 : 0)]);
    std::copy(body.begin(), body.end(), exact.get());
    Extracted out;
    out.buffer.reset(AC_GetLutXMLforChannelId(exact.get(), body.size(), id, out.size));
    return out;
}

TEST(LutExtraction, FindsTheChannelByExactName)
{
    const std::vector<unsigned char> body = Body(kTable);
    struct Case {
        const wchar_t* id;
        size_t entry;
    };
    // A "_ref" ending is dropped before the names are compared, so CH1_ref finds CH1.
    for (const Case& c : {Case{L"CH1", 1}, Case{L"CH2_ref", 2}, Case{L"CH10", 0}, Case{L"CH1_ref", 1}}) {
        const Extracted found = Extract(body, c.id);
        ASSERT_NE(found.buffer, nullptr);
        const std::string& xml = kTable[c.entry].xml;
        // The size counts the four length bytes and the XML but not the closing zero: the 22 bytes
        // of CH1's XML give 26, in a buffer of 27.
        ASSERT_EQ(found.size, static_cast<int>(xml.size()) + 4);
        std::vector<unsigned char> expected;
        PutLength(expected, static_cast<uint32_t>(xml.size()));
        PutBytes(expected, xml);
        expected.push_back(0);
        EXPECT_EQ(std::vector<unsigned char>(found.buffer.get(), found.buffer.get() + xml.size() + 5), expected);
    }
}

TEST(LutExtraction, AbsentChannelsGiveNullAndKeepTheSize)
{
    const std::vector<unsigned char> body = Body(kTable);
    // Near misses: an absent number, a prefix, another case, a trailing blank, and the ending with
    // no name before it.
    for (const wchar_t* id : {L"CH3", L"CH", L"ch1", L"CH1 ", L"_ref"}) {
        const Extracted none = Extract(body, id);
        EXPECT_EQ(none.buffer, nullptr);
        EXPECT_EQ(none.size, -7);
    }
    EXPECT_EQ(Extract(Body({}), L"CH1").buffer, nullptr);
    int size = -7;
    EXPECT_EQ(AC_GetLutXMLforChannelId(nullptr, 0, L"CH1", size), nullptr);
    EXPECT_EQ(AC_GetLutXMLforChannelId(body.data(), body.size(), nullptr, size), nullptr);
    EXPECT_EQ(size, -7);
}

TEST(LutExtraction, CountsAndLengthsPastTheBodyGiveNull)
{
    const std::vector<unsigned char> whole = Body(kTable);
    // Every cut of the body short of CH2's end: CH2 is never found, and
    // nothing is read past the cut.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<unsigned char> body(whole.begin(), whole.begin() + static_cast<long>(cut));
        const Extracted found = Extract(body, L"CH2");
        EXPECT_EQ(found.buffer, nullptr) << cut;
        EXPECT_EQ(found.size, -7) << cut;
    }
    std::vector<unsigned char> count = Body({kTable[0]});
    count[0] = 5;  // five entries announced, one present
    EXPECT_EQ(Extract(count, L"CH2").buffer, nullptr);

    std::vector<unsigned char> name;
    PutLength(name, 1);
    // Read as a signed int this length is -16, which a signed comparison with the body size would
    // let through.
    PutLength(name, 0xFFFFFFF0u);
    PutBytes(name, "CH1");
    EXPECT_EQ(Extract(name, L"CH1").buffer, nullptr);

    std::vector<unsigned char> xml;
    PutLength(xml, 1);
    PutLength(xml, 3);
    PutBytes(xml, "CH1");
    // The name matches here, so the XML length has to be checked for the entry that is found as
    // well as for those skipped.
    PutLength(xml, 1000);
    PutBytes(xml, "<a/>");
    EXPECT_EQ(Extract(xml, L"CH1").buffer, nullptr);
}

class LutFuzzCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(LutFuzzCorpus, Replays)
{
    const std::string bytes = vordal::test::ReadFile(fs::path(VORDAL_LUT_FUZZ_CORPUS) / GetParam());
    ExerciseLutBody(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(VORDAL_LUT_FUZZ_CORPUS)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting keeps the order of the tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Corpus, LutFuzzCorpus, ::testing::ValuesIn(CorpusFiles()),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores here, and the
                             // names must stay distinct: "a-b" and "a.b" would both become "a_b".
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
