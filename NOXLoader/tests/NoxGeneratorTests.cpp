// The test generator of Nox units must itself follow the format, or the
// reader tests built on it prove nothing.
#include "tests/support/NoxGenerator.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
namespace nox = vordal::nox;
using namespace vordal::test;

namespace {

// Reads one little-endian value at an absolute byte offset of a unit held in memory, so that a
// test checks stored bytes without going through the reader. The offset is not compared with the
// string's length, so pass just offsets the unit is known to hold.
template <typename T>
T At(const std::string& bytes, uint64_t offset)
{
    return nox::GetLE<T>(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

TEST(NoxGenerator, LegacyUnitHasTheSeventyTwoByteHeader)
{
    NoxUnitSpec spec;
    spec.version = {{1, 3}, {-1, -1}};
    spec.blocks = {MetainfoBlock({XmlSection(1)}, nox::SectionHeaderForm::kShort), ThumbnailBlock()};
    NoxUnitLayout layout;
    const std::string unit = EncodeRawUnit(spec, &layout);
    EXPECT_EQ(unit.substr(0, 16), "HALVORNRAWFORMAT");
    // The header length is stored in 8-byte words: 9 * 8 = 72, which is where the first block
    // starts.
    EXPECT_EQ(At<uint64_t>(unit, 16), 9u);
    // The unit header stores the minor version ahead of the major one, so 1.3 reads as 3 and then
    // 1.
    EXPECT_EQ(At<int32_t>(unit, 24), 3);
    EXPECT_EQ(At<int32_t>(unit, 28), 1);
    EXPECT_EQ(layout.blockOffsets.front(), 72u);
    EXPECT_EQ(At<int32_t>(unit, 72 + 4), 0);  // the first block's type, where the creator tag would be
    EXPECT_EQ(At<uint64_t>(unit, 64), layout.thumbnailOffset);
    EXPECT_EQ(At<uint64_t>(unit, 32), unit.size());
    // The 20-byte section header: code, base major, base minor, 8 unused bytes.
    const uint64_t section = layout.SectionHeaderOffset(0, 0);
    // Section headers store the major version first, unlike the unit header. The section was made
    // without a version of its own and carries 2.1.
    EXPECT_EQ(At<int32_t>(unit, section), 1);
    EXPECT_EQ(At<int32_t>(unit, section + 4), 2);
    EXPECT_EQ(At<int32_t>(unit, section + 8), 1);
    EXPECT_EQ(layout.SectionBodyOffset(0, 0), section + 20);
}

// Without section headers no code is stored, so position alone tells which section a body belongs
// to. The test therefore pins the order and shows that nothing stands between the bodies.
TEST(NoxGenerator, HeaderlessMetainfoBlockIsTheBodiesInTheFixedOrder)
{
    const auto sections = SectionsInHeaderlessOrder();
    ASSERT_EQ(sections.size(), 14u);
    // The order is not ascending here: code 9 stands at index 7, ahead of code 8 at index 8.
    EXPECT_EQ(sections[7].fileCode, 9);
    EXPECT_EQ(sections[8].fileCode, 8);
    const NoxBlock block = MetainfoBlock(sections, nox::SectionHeaderForm::kNone);
    std::string expected;
    for (const auto& s : sections) expected += s.body;
    EXPECT_EQ(block.body, expected);
    // With no header bytes in front of the body, both offsets name the same byte.
    EXPECT_EQ(block.sections[8].headerOffset, block.sections[8].bodyOffset);
}

TEST(NoxGenerator, VersionSixteenUnitWithTheFullHeader)
{
    NoxUnitSpec spec;
    spec.version = {{1, 6}, {-1, -1}};
    spec.headerForm = NoxHeaderForm::kFull;
    spec.blocks = {MetainfoBlock({XmlSection(1)}), ThumbnailBlock()};
    const std::string unit = EncodeRawUnit(spec);
    EXPECT_EQ(At<uint64_t>(unit, 16), 12u);
    EXPECT_EQ(At<int32_t>(unit, 24), 6);
    // The full header has 12 words, so the first block starts at 12 * 8 = 96. Its type follows 4
    // bytes later, and 0 is the metainfo type.
    EXPECT_EQ(At<int32_t>(unit, 96 + 4), 0);
}

TEST(NoxGenerator, ImageSetBlocksRecordBlockNumbersAsTheAccessorDoes)
{
    const NoxImageSet set = SmallImageSet(2);
    const auto blocks = ImageSetBlocks(set);
    // meta, F0 (props, 2 x header+data), commit, F1 (...), commit, thumbnail, meta
    const std::vector<int32_t> types = {0, 1, 3, 4, 3, 4, 5, 1, 3, 4, 3, 4, 5, 2, 0};
    // Stops here on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(blocks.size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(blocks[i].type, types[i]) << i;
    const NoxBlock& last = blocks.back();
    std::vector<int32_t> codes;
    for (const auto& s : last.sections) codes.push_back(s.fileCode);
    EXPECT_EQ(codes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 14}));
    // The frame locations hold zero-based block numbers. In the type list above the
    // frame-properties blocks (type 1) stand at 1 and 7, hence T0 at 1 and T1 at 7.
    EXPECT_EQ(last.body.substr(last.sections[5].bodyOffset, last.sections[5].bodySize),
              nox::NameValueListBody({{"T0", 1}, {"T1", 7}}));
    // The image locations name the header block (type 3) of each image and not the data block
    // after it: 2 and 4 for T0, 8 and 10 for T1.
    EXPECT_EQ(last.body.substr(last.sections[6].bodyOffset, last.sections[6].bodySize),
              nox::NameValueListBody({{"T0_ch1_0", 2}, {"T0_ch2_0", 4}, {"T1_ch1_0", 8}, {"T1_ch2_0", 10}}));
    EXPECT_EQ(blocks[2].body, ImageHeaderBlock(0, 16, "T0_ch1_0").body);
}

TEST(NoxGenerator, HeaderlessImageSetKeepsTheFixedSectionOrder)
{
    NoxImageSet set = SmallImageSet(1);
    set.form = nox::SectionHeaderForm::kNone;
    const auto blocks = ImageSetBlocks(set);
    std::vector<int32_t> codes;
    for (const auto& s : blocks.back().sections) codes.push_back(s.fileCode);
    EXPECT_EQ(codes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 9, 8, 14}));
    EXPECT_EQ(blocks[1].body, nox::XmlBody(set.frames[0].propertiesXml));  // no section header
}

// The main unit keeps its extension, while further units replace it with an underscore and a
// five-digit number counted from 1. As all three units share one spec, the last must equal the
// first byte for byte.
TEST(NoxGenerator, SetsNameTheirFurtherUnits)
{
    TempDir dir;
    NoxUnitSpec unit;
    unit.blocks = ImageSetBlocks(SmallImageSet(1));
    const auto layouts = WriteSet(dir / "set.nox", {unit, unit, unit});
    ASSERT_EQ(layouts.size(), 3u);
    EXPECT_TRUE(fs::exists(dir / "set.nox"));
    EXPECT_TRUE(fs::exists(dir / "set_00001"));
    EXPECT_TRUE(fs::exists(dir / "set_00002"));
    EXPECT_EQ(ReadFile(dir / "set_00002"), ReadFile(dir / "set.nox"));
}

TEST(NoxGenerator, RewrittenMetainfoBlockFollowsTheOldIndex)
{
    TempDir dir;
    NoxUnitSpec spec;
    spec.blocks = ImageSetBlocks(SmallImageSet(1));
    NoxUnitLayout layout = WriteUnit(dir / "r.nox", spec);
    // Both values are taken before the rewrite, because AppendMetainfoRewrite updates layout to
    // describe the grown unit.
    const uint64_t oldIndex = layout.indexOffset;
    const size_t oldCount = layout.blockOffsets.size();
    AppendMetainfoRewrite(dir / "r.nox", 0, layout, MetainfoBlock({XmlSection(1, "rewritten")}));

    const std::string unit = ReadFile(dir / "r.nox");
    EXPECT_EQ(unit.size(), layout.unitSize);
    // The new block starts where the old index started, and the new index comes after it.
    EXPECT_EQ(layout.blockOffsets.back(), oldIndex);
    EXPECT_EQ(At<uint64_t>(unit, 40), layout.indexOffset);
    EXPECT_EQ(At<uint64_t>(unit, 48), oldCount + 1);
    EXPECT_NE(At<uint64_t>(unit, 64), nox::kIncomplete);  // the thumbnail offset is back
    EXPECT_EQ(At<int32_t>(unit, layout.indexOffset), -1);
    // The index is a 4-byte -1 followed by one 8-byte offset for each block. Entry oldCount is the
    // appended block, so with nine old blocks it lies 4 + 8 * 9 = 76 bytes into the index.
    EXPECT_EQ(At<uint64_t>(unit, layout.indexOffset + 4 + 8 * oldCount), oldIndex);
    EXPECT_EQ(At<int32_t>(unit, oldIndex + 4), 0);
}

TEST(NoxGenerator, EveryDamageChangesTheUnit)
{
    TempDir dir;
    NoxUnitSpec spec;
    spec.blocks = ImageSetBlocks(SmallImageSet(1));
    // The baseline is encoded in memory from the same spec, so a damage that alters no byte leaves
    // its file equal to it and fails under its own name.
    const auto good = EncodeRawUnit(spec);
    for (const NoxDamage damage : kAllNoxDamages) {
        const fs::path path = dir / (std::string(NoxDamageName(damage)) + ".nox");
        const auto layout = WriteRawUnit(path, spec);
        DamageUnit(path, layout, damage);
        EXPECT_NE(ReadFile(path), good) << NoxDamageName(damage);
    }
    const fs::path cut = dir / "cut.nox";
    DamageUnit(cut, WriteRawUnit(cut, spec), NoxDamage::kTruncatedHeader);
    // 40 bytes is less than both the 72-byte and the 96-byte header, so the cut falls inside the
    // header.
    EXPECT_EQ(fs::file_size(cut), 40u);
}

}  // namespace
