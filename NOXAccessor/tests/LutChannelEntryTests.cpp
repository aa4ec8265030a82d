// The table text of a channel's LUT and the append of a channel entry to an
// area's editable LUT section.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/LutChannelEntries.h"
#include "NOXLoader/NoxSectionBodies.h"

namespace {

// Checks the hex text made from three int colour tables and the entry that AddLutChannel appends
// to a LUT section body. The fixture hangs a two-entry body on an area, and the tests call
// AddLutChannel and read the section bytes back. Such a body is a 32-bit entry count, then for
// each entry a name length, the name, an XML length and the XML; the offsets used in the tests
// follow from that.
std::string Table(const int* red, const int* green, const int* blue, int count)
{
    const std::unique_ptr<char[]> text(CreateLutTableDataString(red, green, blue, count));
    return text.get();
}

TEST(LutTableText, EightHexDigitsPerEntry)
{
    const int red[] = {255, 0, 0x1AB};
    const int green[] = {0, 15, -1};
    const int blue[] = {16, 128, 7};
    EXPECT_EQ(Table(red, green, blue, 1), "ff001000");
    // An entry is red, green, blue and a zero byte: the third one, 0x1AB, -1 and 7, gives ab, ff,
    // 07, 00.
    EXPECT_EQ(Table(red, green, blue, 3), "ff001000000f8000abff0700");  // low bytes only
    // A missing table or a count of zero or less gives one space, not an empty text.
    EXPECT_EQ(Table(red, green, nullptr, 3), " ");
    EXPECT_EQ(Table(nullptr, nullptr, nullptr, 0), " ");
    EXPECT_EQ(Table(red, green, blue, 0), " ");
    EXPECT_EQ(Table(red, green, blue, -2), " ");
}

uint32_t Word(const std::string& bytes, size_t offset)
{
    // Copied with memcpy because a length field behind a name can lie at an unaligned offset.
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

class LutEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_body = vordal::nox::LutListBody({{"CH1", "<lut>1</lut>"}, {"CH2", "<lut>two</lut>"}});
        // The section gets its own heap copy, so m_body stays unchanged as the text to compare
        // with after an edit.
        auto* copy = new unsigned char[m_body.size()];
        std::memcpy(copy, m_body.data(), m_body.size());
        m_sections.SetSectionInfo(NOXL_SECTION_LUT, {}, {}, copy, static_cast<int>(m_body.size()));
        m_area.pimage_set_meta_info = &m_sections;
    }
    // The sections are a member of the fixture, so they are detached before the area is destroyed.
    void TearDown() override { m_area.pimage_set_meta_info = nullptr; }

    std::string Section() const
    {
        return std::string(reinterpret_cast<const char*>(m_sections.GetSectionBody(NOXL_SECTION_LUT)),
                           static_cast<size_t>(m_sections.GetSectionSize(NOXL_SECTION_LUT)));
    }

    std::string m_body;
    CImageSetMetaInfo m_sections;
    tagAREA_HANDLE m_area;
};

TEST_F(LutEntries, AppendKeepsTheEntriesBefore)
{
    const int red[] = {255, 1};
    const int green[] = {0, 2};
    const int blue[] = {16, 3};
    ASSERT_EQ(AddLutChannel(&m_area, L"CH3", red, green, blue, 2), AC_RESULT_SUCCESS);
    const std::string section = Section();
    EXPECT_EQ(Word(section, 0), 3u);
    // The comparison starts at 4 because the count before it goes from 2 to 3.
    EXPECT_EQ(section.substr(4, m_body.size() - 4), m_body.substr(4));
    size_t at = m_body.size();
    ASSERT_EQ(Word(section, at), 3u);
    EXPECT_EQ(section.substr(at + 4, 3), "CH3");
    // Skips the four length bytes and the three of "CH3".
    at += 7;
    const uint32_t xmlLength = Word(section, at);
    EXPECT_EQ(section.size(), at + 4 + xmlLength);
    std::string expected;
    CNOXXmlGenerator::CreateLutInfo("ff00100001020300", expected);
    EXPECT_EQ(section.substr(at + 4), expected);
    EXPECT_TRUE(m_sections.IsSectionUpdated(NOXL_SECTION_LUT));
}

TEST_F(LutEntries, IdIsStoredAsUtf8)
{
    ASSERT_EQ(AddLutChannel(&m_area, L"Kanal-\u03a9\u00e9", nullptr, nullptr, nullptr, 0), AC_RESULT_SUCCESS);
    const std::string section = Section();
    // Eight characters become ten bytes, and the stored length counts bytes.
    const std::string id = "Kanal-\xce\xa9\xc3\xa9";
    ASSERT_EQ(Word(section, m_body.size()), id.size());
    EXPECT_EQ(section.substr(m_body.size() + 4, id.size()), id);
    std::string defaultLut;
    CNOXXmlGenerator::CreateLutInfo(" ", defaultLut);
    // The 8 covers the two length fields around the id.
    EXPECT_EQ(section.substr(m_body.size() + 8 + id.size()), defaultLut);
}

TEST_F(LutEntries, NoEditableLutSectionIsIllegal)
{
    tagAREA_HANDLE bare;
    EXPECT_EQ(AddLutChannel(&bare, L"CH3", nullptr, nullptr, nullptr, 0), AC_RESULT_ILLEGAL_STATE);
    CImageSetMetaInfo other;
    other.SetSectionInfo(NOXL_SECTION_IMAGE_PROPERTIES, {}, {}, new unsigned char[4]{}, 4);
    bare.pimage_set_meta_info = &other;
    EXPECT_EQ(AddLutChannel(&bare, L"CH3", nullptr, nullptr, nullptr, 0), AC_RESULT_ILLEGAL_STATE);
    bare.pimage_set_meta_info = nullptr;
    EXPECT_EQ(AddLutChannel(nullptr, L"CH3", nullptr, nullptr, nullptr, 0), AC_RESULT_ILLEGAL_STATE);
    EXPECT_EQ(Section(), m_body);
    EXPECT_FALSE(m_sections.IsSectionUpdated(NOXL_SECTION_LUT));
}

}  // namespace
