// The blocks, headers and index area of units the accessor writes, and the
// meta info it builds for them: golden bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Writing/FrameWriter.h"
#include "NOXAccessor/Writing/MetaInfoBuilding.h"
#include "NOXAccessor/Writing/UnitBlocks.h"
#include "NOXAccessor/Writing/UnitFinishing.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace nox = vordal::nox;

namespace {

// Copies the whole vector with its length, so zero bytes inside a block take part in the
// comparison.
std::string Bytes(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

// A writer on a new unit 0 in a temporary folder.
class ScratchUnit {
public:
    // The path is built from the temporary folder, so m_dir has to be declared before m_path. The
    // open is checked with EXPECT because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor.
    ScratchUnit() : m_path(m_dir / "unit.nox")
    {
        const CMN_VERSION version = {2, 1};
        EXPECT_EQ(NOXW_Open(Wide(m_path).c_str(), NOXW_OPEN_CREATE, &version, &m_writer), NOXW_RESULT_SUCCESS);
    }
    ~ScratchUnit() { Close(); }
    ScratchUnit(const ScratchUnit&) = delete;
    ScratchUnit& operator=(const ScratchUnit&) = delete;

    tagNOXFileHandle* writer() const { return m_writer; }
    // Clearing the pointer makes a second call harmless: Bytes() closes the writer and the
    // destructor then finds nothing left to close.
    void Close()
    {
        if (m_writer != nullptr) NOXW_Close(m_writer);
        m_writer = nullptr;
    }
    // Closes the writer before reading the file back. Do every write first: after this call
    // writer() returns null. Inside the class this name hides the free Bytes function above.
    std::string Bytes()
    {
        Close();
        return FileBytes(m_path);
    }

private:
    // Members are destroyed in reverse order, after the destructor body has closed the writer, so
    // the folder goes last and no file in it is still open here.
    TempDir m_dir;
    std::filesystem::path m_path;
    tagNOXFileHandle* m_writer = nullptr;
};

// A section with no body gives an empty string, which differs from an empty list, whose body is a
// count of four zero bytes. Comparing with four zero bytes therefore also proves that the section
// was built.
std::string Section(const CImageSetMetaInfo& info, int type)
{
    const unsigned char* body = info.GetSectionBody(type);
    return body == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(body), static_cast<size_t>(info.GetSectionSize(type)));
}

// Spells out one 32-bit field, low byte first, so expected blocks can be written as a sum of
// fields.
std::string Le32(int32_t value)
{
    std::string out;
    nox::AppendLE<int32_t>(out, value);
    return out;
}

// A string as the unit stores it: a 32-bit byte count, then the characters with no terminator.
// "CH1" becomes 3, 0, 0, 0 and three letters, seven bytes in all.
std::string Text(const std::string& text) { return Le32(static_cast<int32_t>(text.size())) + text; }

}  // namespace

TEST(UnitBlocks, CommitLineIsEightBytes)
{
    // The length 8 is passed explicitly because the literal starts with a zero byte and would
    // otherwise end there. The first field is the body size, 0, and the second is the block type,
    // 5.
    EXPECT_EQ(Bytes(CreateBlockHeaderBuffer(nullptr, 0, nox::kBlockCommitLine)), std::string("\0\0\0\0\5\0\0\0", 8));
    ScratchUnit unit;
    uint64_t size = 0;
    // The list {96} stands for the unit header, which is not written here. The block's place is
    // the sum of the list, so it lands at offset 96 and the test reads from there.
    ASSERT_EQ(AddCommitLineBlock(unit.writer(), {96}, size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(unit.Bytes().substr(96), std::string("\0\0\0\0\5\0\0\0", 8));
}

TEST(UnitBlocks, IndexAreaAndSizesFollowTheSizeList)
{
    // The index area is a four-byte marker of 0xFF and then one 64-bit offset per block; the first
    // size is the unit header and is no block. For {96, 200, 8} the blocks start at 96 (0x60) and
    // 296 (0x128), the index starts at 304, and the unit is 304 + 4 + 2 * 8 = 324 bytes.
    struct Case {
        BlockSizes sizes;
        uint64_t blocks;
        uint64_t unitSize;
        std::string index;
    } cases[] = {
        {{96}, 0, 100, std::string("\xFF\xFF\xFF\xFF", 4)},
        {{96, 200, 8}, 2, 324,
         std::string("\xFF\xFF\xFF\xFF", 4) + std::string("\x60\0\0\0\0\0\0\0", 8) +
             std::string("\x28\x01\0\0\0\0\0\0", 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetBlockNum(c.sizes), c.blocks);
        EXPECT_EQ(GetFileSize(c.sizes), c.unitSize);
        ScratchUnit unit;
        ASSERT_EQ(AddIIndexArea(c.sizes, unit.writer()), AC_RESULT_SUCCESS);
        const std::string bytes = unit.Bytes();
        EXPECT_EQ(bytes.size(), c.unitSize);
        EXPECT_EQ(bytes.substr(GetBlockOffset(c.sizes)), c.index);
    }
}

// Rows: sizes appended (> 0) and withdrawn (0, a block whose write failed);
// the next block's offset is always the sum of what stays.
TEST(UnitBlocks, NextOffsetIsTheSumOfTheSizesThatStay)
{
    // In the third row the first 36 is withdrawn and appended again, leaving 96 + 36 + 1008 =
    // 1140. The last row has a block of 2^33 bytes, so a sum kept in 32 bits would give a wrong
    // offset.
    struct Row {
        std::vector<uint64_t> steps;
        BlockSizes stays;
        uint64_t offset;
    } rows[] = {
        {{}, {}, 0},
        {{96, 200, 8}, {96, 200, 8}, 304},
        {{96, 36, 0, 36, 1008}, {96, 36, 1008}, 1140},
        {{96, 36, 1008, 0, 0, 8}, {96, 8}, 104},
        {{96, uint64_t{1} << 33, 36}, {96, uint64_t{1} << 33, 36}, (uint64_t{1} << 33) + 132},
    };
    for (const Row& row : rows) {
        BlockSizes sizes;
        for (const uint64_t step : row.steps) {
            // Zero is a command here and not a size: it removes the last entry, so a row must not
            // start with it.
            if (step == 0) {
                sizes.pop_back();
            } else {
                sizes.push_back(step);
            }
        }
        EXPECT_EQ(sizes, row.stays);
        EXPECT_EQ(GetBlockOffset(sizes), row.offset);
        // A list built afresh from the same sizes must give the same offset: the result depends on
        // the contents and not on the pushes and pops that led to them.
        EXPECT_EQ(GetBlockOffset(BlockSizes(sizes.begin(), sizes.end())), row.offset);
    }
}

TEST(UnitBlocks, ImageHeaderOfAFragmentAndTheNextPosition)
{
    // The length matters to the numbers below. The header's size field, 28, counts what follows
    // the first two fields: position (4), data size (4), name length (4) and 16 characters. With
    // those two fields the block is 36 bytes.
    const std::string name = "t00001_0_1_CH1_0";
    ASSERT_EQ(name.size(), 16u);
    const std::string block = Bytes(CreateImageHeaderBuffer(0, 1000, name));
    EXPECT_EQ(block, Le32(28) + Le32(3) + Le32(0) + Le32(1000) + Text(name));

    // Two fragments through one image handle: the second is at position 1000.
    ScratchUnit unit;
    // The area borrows the unit's writer, and its size list starts with the 96 bytes of a unit
    // header, so the first fragment goes to offset 96.
    tagAREA_HANDLE area;
    area.pwriter = unit.writer();
    area.vblock_sizes = {96};
    tagIMAGE_HANDLE image(&area);
    image.strchannel_id = L"CH1";
    image.strlocation_key = L"t00001_0_1";
    const std::string data(1000, 'x');
    ASSERT_EQ(AppendFragment(&image, 1000, data.data(), 1000), AC_RESULT_SUCCESS);
    // Each append is followed by its count. Across the two pairs the name's last number goes from
    // 0 to 1 and the position from 0 to 1000.
    CountFragment(&image);
    ASSERT_EQ(AppendFragment(&image, 1000, data.data(), 1000), AC_RESULT_SUCCESS);
    CountFragment(&image);
    // A fragment adds two blocks: its 36-byte header and its data, 1000 bytes behind an 8-byte
    // block header.
    EXPECT_EQ(area.vblock_sizes, (BlockSizes{96, 36, 1008, 36, 1008}));
    // The locations are block numbers that leave out the unit header. Header and data of the first
    // fragment are blocks 0 and 1, so the second fragment is found at 2.
    EXPECT_EQ(area.map_fragment_location, (std::map<std::wstring, int32_t>{{L"t00001_0_1_CH1_0", 0},
                                                                           {L"t00001_0_1_CH1_1", 2}}));
    EXPECT_EQ(area.map_fragment_per_channel[L"CH1"], 2);
    const std::string bytes = unit.Bytes();
    EXPECT_EQ(bytes.substr(96, 36), block);
    EXPECT_EQ(bytes.substr(96 + 36, 8), Le32(1000) + Le32(4));
    EXPECT_EQ(I32At(bytes, 96 + 36 + 1008 + 8), 1000);  // position field of the second header
    EXPECT_EQ(bytes.substr(96 + 36 + 1008 + 20, 16), "t00001_0_1_CH1_1");
    // Bytes() has closed the writer that the area borrowed, so the area must not keep the pointer.
    area.pwriter = nullptr;
}

TEST(UnitBlocks, FramePropertiesBlockLayout)
{
    const std::string xml = "<frame/>";
    const CMN_VERSION_INFO first = {{2, 1}, {1, 1}};
    const CMN_VERSION_INFO second = {{1, 1}, {1, 1}};
    // The eight bytes of the block header are not counted in its size field. For this 8-character
    // text the field says 48 and the whole block is 56 bytes: eleven 32-bit fields, the text's
    // length and the text.
    const std::string block =
        Bytes(CreateBlockAndSectionHeaderBuffer(xml.data(), static_cast<uint32_t>(xml.size()), 1, first, second));
    EXPECT_EQ(block.size(), xml.size() + 48);
    EXPECT_EQ(block, Le32(static_cast<int32_t>(xml.size()) + 40) + Le32(1) + Le32(1) + Le32(2) + Le32(1) + Le32(1) +
                         Le32(1) + Le32(1) + Le32(1) + Le32(1) + Le32(1) + Text(xml));
}

TEST(UnitBlocks, BlankThumbnailOfAWriteModeUnit)
{
    uint32_t size = 0;
    // A row is 116 * 3 = 348 bytes, already a multiple of four, so BMP needs no row padding. The
    // pixels take 348 * 86 = 29928 bytes, and the 54 bytes of headers bring the image to 29982.
    const std::vector<uint8_t> bmp = CreateBmpThumbnail(116, 86, size);
    ASSERT_EQ(size, 29982u);
    ASSERT_EQ(bmp.size(), 29982u);
    const std::string bytes(bmp.begin(), bmp.end());
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(I32At(bytes, 2), 29982);
    EXPECT_EQ(I32At(bytes, 10), 54);
    EXPECT_EQ(I32At(bytes, 14), 40);
    EXPECT_EQ(I32At(bytes, 18), 116);
    // In a BMP a negative height means that the rows are stored from top to bottom.
    EXPECT_EQ(I32At(bytes, 22), -86);
    EXPECT_EQ(bytes.substr(26, 4), std::string("\1\0\x18\0", 4));
    EXPECT_EQ(bytes.substr(30, 24), std::string(24, '\0'));
    EXPECT_EQ(bytes.substr(54), std::string(348 * 86, '\0'));

    // The file has no thumbnail of its own, so the blank image is written. The size field, 29986,
    // covers the four-character tag and the image; the two header fields bring the block to 29994.
    tagFILE_HANDLE file;
    file.nopen_mode = AC_OM_WRITE;
    ScratchUnit unit;
    uint64_t blockSize = 0;
    ASSERT_EQ(AddThumbnailMetaInfoBlock(&file, nullptr, unit.writer(), {96}, blockSize), AC_RESULT_SUCCESS);
    EXPECT_EQ(blockSize, 29994u);
    const std::string written = unit.Bytes();
    EXPECT_EQ(written.substr(96, 12), Le32(29986) + Le32(2) + "BMP ");
    EXPECT_EQ(written.substr(108), bytes);
}

TEST(UnitBlocks, HostThumbnailIsTakenFromTheFile)
{
    tagFILE_HANDLE file;
    file.nopen_mode = AC_OM_WRITE;
    // The array is handed over: the call leaves the pointer null and the size 0, so the test does
    // not delete it. The block is 8 header bytes, the 4-byte tag and 3 bytes of data, 15 in all.
    file.pthumbnail = new unsigned char[3]{'a', 'b', 'c'};
    file.nthumbnail_size = 3;
    ScratchUnit unit;
    uint64_t blockSize = 0;
    ASSERT_EQ(AddThumbnailMetaInfoBlock(&file, nullptr, unit.writer(), {96}, blockSize), AC_RESULT_SUCCESS);
    EXPECT_EQ(blockSize, 15u);
    EXPECT_EQ(file.pthumbnail, nullptr);
    EXPECT_EQ(file.nthumbnail_size, 0u);
    EXPECT_EQ(unit.Bytes().substr(96), Le32(7) + Le32(2) + "BMP abc");
}

TEST(UnitBlocks, IncompleteAndCompleteHeaders)
{
    ScratchUnit unit;
    NOXL_UNIT_HEADER_INFO info{};
    ASSERT_EQ(AddIncompleteHeader(nullptr, unit.writer(), info), AC_RESULT_SUCCESS);
    std::string header = unit.Bytes();
    ASSERT_EQ(header.size(), 96u);
    EXPECT_EQ(header.substr(0, 16), "HALVORNRAWFORMAT");
    EXPECT_EQ(header.substr(72, 8), std::string("VORDA\0\0\0", 8));
    EXPECT_EQ(I32At(header, 28), 2);  // base major
    EXPECT_EQ(I32At(header, 24), 1);  // base minor
    EXPECT_EQ(I32At(header, 84), 1);  // product major
    EXPECT_EQ(I32At(header, 80), 1);  // product minor
    // Sizes and offsets are not known when the unit is begun, so these four fields hold all ones
    // until the complete header is written.
    for (const size_t field : {nox::header::kUnitSize, nox::header::kIndexOffset, nox::header::kIndexCount,
                               nox::header::kThumbnailOffset}) {
        EXPECT_EQ(U64At(header, field), UINT64_MAX) << field;
    }

    ScratchUnit complete;
    // These figures fit together as in the index test: blocks of 200 and 8 bytes after a 96-byte
    // header put the last block at 296, the index at 304 and the end at 324.
    info.unitSize = 324;
    info.indexOffset = 304;
    info.indexCount = 2;
    info.thumbnailOffset = 296;
    ASSERT_EQ(AddCompleteHeader(info, complete.writer()), AC_RESULT_SUCCESS);
    header = complete.Bytes();
    EXPECT_EQ(U64At(header, nox::header::kUnitSize), 324u);
    EXPECT_EQ(U64At(header, nox::header::kIndexOffset), 304u);
    EXPECT_EQ(U64At(header, nox::header::kIndexCount), 2u);
    EXPECT_EQ(U64At(header, nox::header::kThumbnailOffset), 296u);
    EXPECT_EQ(header.substr(72, 8), std::string("VORDA\0\0\0", 8));
}

TEST(UnitBlocks, MetaInfoBlockWithoutBodyIsRefused)
{
    ScratchUnit unit;
    CImageSetMetaInfo empty;
    uint64_t size = 0;
    EXPECT_EQ(AddImageSetMetaInfoBlock(&empty, unit.writer(), {96}, size), AC_RESULT_ILLEGAL_STATE);
    // The refusal comes before any write: the file is still empty, without even the gap up to
    // offset 96.
    EXPECT_EQ(unit.Bytes().size(), 0u);
}

TEST(MetaInfoBuilding, SectionVersionsAndOrder)
{
    // Sections are built in this order but stand in the block body by ascending type, which is how
    // the loop below walks them.
    EXPECT_EQ(SectionBuildOrder(), (std::vector<int>{0, 1, 2, 3, 4, 9, 10, 13, 5, 6, 7, 8, 11, 12}));
    RegisteredArea area;
    NoxImageSetSpec spec;
    FillImageSetModel(spec, area->xml_generator);
    // The caller owns the object it gets, hence the unique_ptr.
    const std::unique_ptr<CImageSetMetaInfo> info(CreateImageSetMetaInfo(area.get()));
    const CMN_VERSION_INFO expected[] = {
        {{2, 1}, {1, 3526}}, {{2, 1}, {3, 3526}}, {{2, 1}, {1, 3526}}, {{2, 1}, {1, 3526}}, {{2, 1}, {1, 1}},
        {{2, 1}, {1, 1}},    {{2, 1}, {1, 1}},    {{2, 1}, {1, 1}},    {{2, 1}, {1, 1}},    {{2, 1}, {1, 1}},
        {{2, 1}, {1, 1}},    {{2, 1}, {1, 1}},    {{2, 1}, {1, 1}},    {{2, 1}, {1, 2943}},
    };
    for (int type = 0; type < 14; ++type) {
        ASSERT_GE(info->GetSectionSize(type), 4) << type;
        // The block body carries each section's header: file code, first, second version.
        const unsigned char* body = info->GetBlockBody();
        size_t at = 0;
        // A section starts after the ones of lower type, each with a 36-byte header before its
        // data. The header is the file code, four version numbers and 16 zero bytes: 4 + 16 + 16 =
        // 36.
        for (int before = 0; before < type; ++before) at += 36 + static_cast<size_t>(info->GetSectionSize(before));
        const std::string header(reinterpret_cast<const char*>(body) + at, 36);
        EXPECT_EQ(header, Le32(type + 1) + Le32(expected[type].base.unMajor) + Le32(expected[type].base.unMinor) +
                              Le32(expected[type].product.unMajor) + Le32(expected[type].product.unMinor) +
                              std::string(16, '\0'))
            << type;
    }
    // Channel image definitions come from the model.
    EXPECT_EQ(area->map_image_definition[L"CH1"].nwidth, 4);
    EXPECT_EQ(area->map_image_definition[L"CH2"].nheight, 2);
    EXPECT_EQ(area->map_image_definition[L"CH2"].nbit_count, 8);
}

TEST(MetaInfoBuilding, EmptyListsAndReferenceInformation)
{
    // Even with no reference image the section holds one entry, named after the device type and
    // followed by 0, while the other two lists have a count of zero.
    for (const auto& [device, name] : {std::pair{NOXW_DEVICE_LSM, "LSM"}, std::pair{NOXW_DEVICE_CAMERA, "CAMERA"}}) {
        RegisteredArea area;
        area->xml_generator.SetDeviceType(device);
        const std::unique_ptr<CImageSetMetaInfo> info(CreateImageSetMetaInfo(area.get()));
        EXPECT_EQ(Section(*info, NOXL_SECTION_REFERENCE_IMAGE_INFORMATION), Le32(1) + Text(name) + Le32(0));
        EXPECT_EQ(Section(*info, NOXL_SECTION_FRAGMENT_PER_CHANNEL), std::string(4, '\0'));
        EXPECT_EQ(Section(*info, NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT), std::string(4, '\0'));
    }
}

TEST(MetaInfoBuilding, FrameLocationsSortByTimeZLambda)
{
    RegisteredArea area;
    area->pimage_set_meta_info = CreateImageSetMetaInfo(area.get());
    const std::unique_ptr<CImageSetMetaInfo> owned(area->pimage_set_meta_info);
    // By name alone, l001z001t002 would come before l002z001t001. Time is compared first, so it
    // has to move to the end.
    area->map_frame_location = {{L"l001z001t002_0_1", 7}, {L"l002z001t001_0_1", 3}, {L"l001z001t001_0_1", 1}};
    // This last key is not in the location map, and the section must not gain an entry for it: the
    // count stays 3.
    area->strlast_frame_key = L"l002z001t002_0_1";
    UpdateImageSetMetaInfoFrameLocation(area.get());
    EXPECT_EQ(Section(*owned, NOXL_SECTION_FRAME_LOCATION),
              Le32(3) + Text("l001z001t001_0_1") + Le32(1) + Text("l002z001t001_0_1") + Le32(3) +
                  Text("l001z001t002_0_1") + Le32(7));
    EXPECT_TRUE(owned->IsSectionUpdated(NOXL_SECTION_FRAME_LOCATION));

    // Time-only keys: the name order stands.
    std::map<std::wstring, int32_t> times;
    for (int t = 1; t <= 10; ++t) {
        wchar_t key[16];
        swprintf(key, 16, L"t%03d_0_1", t);
        // Locations fall from 19 to 10 as time rises, so a sort by location would reverse the list
        // and fail the comparison.
        times[key] = 20 - t;
    }
    IndexEntries entries;
    SortIndexLocation(L"t010_0_1", times, entries);
    EXPECT_EQ(entries, IndexEntries(times.begin(), times.end()));

    // The number is read from the digits after the letter. A missing letter, or one with no digits
    // after it, gives 0.
    EXPECT_EQ(GetIndexNum(L'z', L"l001z017t002_0_1"), 17);
    EXPECT_EQ(GetIndexNum(L'l', L"z001t002_0_1"), 0);
    EXPECT_EQ(GetIndexNum(L't', L"l001t_0_1"), 0);
}

TEST(MetaInfoBuilding, UnitRangeSectionFromFirstAndLastKeys)
{
    RegisteredArea area;
    tagGROUP_HANDLE group;
    tagFILE_HANDLE file;
    file.nopen_mode = AC_OM_WRITE;
    group.pfile_handle = &file;
    area->pgroup_handle = &group;
    // The meta info is built while the maps are still empty, so the contents checked below come
    // from the update call.
    area->pimage_set_meta_info = CreateImageSetMetaInfo(area.get());
    const std::unique_ptr<CImageSetMetaInfo> owned(area->pimage_set_meta_info);
    area->strfirst_frame_key = L"z001t001_0_1";
    area->strlast_frame_key = L"z002t003_0_1";
    // Listed with CH2 first on purpose: the map sorts its keys, and the section has CH1 first.
    area->map_fragment_per_channel = {{L"CH2", 2}, {L"CH1", 1}};
    area->map_ref_fragment_per_channel = {{L"CH1", 1}};
    area->map_ref_frame_location = {{L"REF_LSM0", 0}};
    UpdateImageSetMetaInfo(area.get());
    EXPECT_EQ(area->map_unit_frame_range[0], L"z001t001_0_1-z002t003_0_1");
    // One unit: the count 1, unit number 0, then its first and last frame keys as separate
    // strings, unlike the map above, which joins them with a hyphen.
    EXPECT_EQ(Section(*owned, NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT),
              Le32(1) + Le32(0) + Text("z001t001_0_1") + Text("z002t003_0_1"));
    EXPECT_EQ(Section(*owned, NOXL_SECTION_FRAGMENT_PER_CHANNEL), Le32(2) + Text("CH1") + Le32(1) + Text("CH2") + Le32(2));
    EXPECT_EQ(Section(*owned, NOXL_SECTION_REFERENCE_FRAME_LOCATION), Le32(1) + Text("REF_LSM0") + Le32(0));
    EXPECT_EQ(Section(*owned, NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL), Le32(1) + Text("CH1") + Le32(1));
    // No frame written: an empty section stays as it was.
    EXPECT_EQ(Section(*owned, NOXL_SECTION_FRAME_LOCATION), std::string(4, '\0'));
}

TEST(MetaInfoBuilding, KeysMadeZeroOne)
{
    // The last two underscore parts become 0 and 1, and what stands before them is kept. With a
    // single underscore nothing is kept, so "ab_5" gives just "0_1".
    EXPECT_EQ(GetFrameIndex_0_1(L"l001z001t001_2_5"), L"l001z001t001_0_1");
    EXPECT_EQ(GetFrameIndex_0_1(L"ab_5"), L"0_1");
    EXPECT_EQ(GetFrameIndex_0_1(L"t01_0_1"), L"t01_0_1");
    EXPECT_EQ(GetFragmentIndex(L"l001t002_0_1", L"CH1", 0), L"l001t002_0_1_CH1_0");
    // The channel's "_ref" ending is dropped from the name, so a reference fragment is told apart
    // by its frame key.
    EXPECT_EQ(GetFragmentIndex(L"REF_LSM0", L"CH1_ref", 3), L"REF_LSM0_CH1_3");
}

TEST(MetaInfoBuilding, WriteSectionVersionsRisePartByPart)
{
    const CMN_VERSION_INFO required = {{2, 1}, {1, 1}};
    struct Case {
        // Major and minor of the base version are each held against a minimum, 2.1 for the first
        // version and 1.1 for the second. If either part is too low, base and product are both
        // replaced. So 3.0 becomes 2.1 because of its minor part, while 2.3 stays even with
        // product 0.0.
        CMN_VERSION_INFO first, second, wantFirst, wantSecond;
    } cases[] = {
        {{{2, 1}, {5, 7}}, {{1, 1}, {0, 0}}, {{2, 1}, {5, 7}}, {{1, 1}, {0, 0}}},
        {{{1, 5}, {9, 9}}, {{0, 0}, {0, 0}}, {{2, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
        {{{3, 0}, {4, 4}}, {{1, 0}, {2, 2}}, {{2, 1}, {1, 1}}, {{1, 1}, {1, 1}}},  // parts, not one number
        {{{2, 3}, {0, 0}}, {{2, 2}, {3, 3}}, {{2, 3}, {0, 0}}, {{2, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        CMN_VERSION_INFO first = c.first;
        CMN_VERSION_INFO second = c.second;
        GetWriteSectionVersion(required, first, second);
        // Compares base and product in one step, so a change in just one of the four numbers is
        // caught.
        EXPECT_EQ(std::memcmp(&first, &c.wantFirst, sizeof first), 0);
        EXPECT_EQ(std::memcmp(&second, &c.wantSecond, sizeof second), 0);
    }
    CMN_VERSION_INFO first{};
    CMN_VERSION_INFO second{};
    // A required product version of 1.2 is refused with an exception, where 1.1 was accepted in
    // the rows above.
    EXPECT_ANY_THROW(GetWriteSectionVersion({{2, 1}, {1, 2}}, first, second));
}
