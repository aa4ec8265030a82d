// Blocks: the walk across units, blocks by number and position, the valid
// metainfo block, bodies and the thumbnail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/tests/NoxReaderTestSupport.h"
#include "tests/support/NoxGenerator.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
namespace nox = vordal::nox;
using namespace vordal::test;

namespace {

// Indexed by the block type code stored in the unit, 0 to 5, and gives the type the reader reports
// for it: code 2 becomes the thumbnail and code 5 the commit line. The order of the entries is
// therefore the mapping itself, and the generator's layouts are compared with the reader's answers
// through it.
constexpr NOXL_BlockType kReaderType[] = {
    NOXL_BLOCK_IMAGE_SET_METAINFO, NOXL_BLOCK_FRAME_PROPERTIES, NOXL_BLOCK_THUMBNAIL,
    NOXL_BLOCK_IMAGE_HEADER,       NOXL_BLOCK_IMAGE_DATA,       NOXL_BLOCK_COMMIT_LINE,
};

NoxUnitSpec UnitWithFrames(int frames)
{
    NoxUnitSpec spec;
    spec.blocks = ImageSetBlocks(SmallImageSet(frames));
    return spec;
}

class NoxBlocks : public ::testing::Test {
protected:
    fs::path Main() const { return dir_ / "set.nox"; }

    TempDir dir_;
};

TEST_F(NoxBlocks, WalkCrossesEveryUnitInFileOrder)
{
    const auto layouts = WriteSet(Main(), {UnitWithFrames(1), UnitWithFrames(2), UnitWithFrames(1)});
    // The file is opened anew for each cursor, so both walks begin at the first block and neither
    // profits from the other.
    for (const int cursor : {NOXL_PRIMARY_CURSOR, NOXL_SECONDARY_CURSOR}) {
        SCOPED_TRACE(cursor);
        const NoxFile file = OpenNoxOrFail(Main());
        NOXL_Result last = NOXL_RESULT_SUCCESS;
        const auto walked = WalkBlocks(file.get(), last, cursor);
        EXPECT_EQ(last, NOXL_RESULT_NO_MORE_BLOCKS);
        std::vector<WalkedBlock> expected;
        for (size_t unit = 0; unit < layouts.size(); ++unit) {
            const NoxUnitLayout& layout = layouts[unit];
            for (size_t i = 0; i < layout.blocks.size(); ++i) {
                // The walk numbers blocks from 1 in every unit.
                expected.push_back({static_cast<int>(unit), i + 1, layout.blockOffsets[i],
                                    kReaderType[layout.blocks[i].type],
                                    static_cast<int64_t>(layout.blocks[i].body.size())});
            }
        }
        // The sizes have to agree before the loop indexes both lists. The missing or surplus
        // blocks of a unit show up here.
        ASSERT_EQ(walked.size(), expected.size());
        for (size_t i = 0; i < walked.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(walked[i].unit, expected[i].unit);
            EXPECT_EQ(walked[i].number, expected[i].number);
            EXPECT_EQ(walked[i].offset, expected[i].offset);
            EXPECT_EQ(walked[i].type, expected[i].type);
            EXPECT_EQ(walked[i].bodySize, expected[i].bodySize);
        }
        // The first block of a further unit lies behind the main unit's header.
        EXPECT_EQ(walked[layouts[0].blocks.size()].offset, 12u * 8u);
        // Asking again after the end gives the same answer; the walk does not start over.
        tagNOXL_BLOCK* block = nullptr;
        EXPECT_EQ(NOXL_GetNextBlock(file.get(), &block, cursor), NOXL_RESULT_NO_MORE_BLOCKS);
    }
}

TEST_F(NoxBlocks, CursorsWalkIndependentlyAndRewindRepeatsABlock)
{
    const NoxUnitLayout layout = WriteUnit(Main(), UnitWithFrames(1));
    const NoxFile file = OpenNoxOrFail(Main());
    // Takes one step with the given cursor and returns the offset of the block reached. The handle
    // releases the block on return, and the offset was copied into info before that.
    const auto offsetOfNext = [&](int cursor) {
        tagNOXL_BLOCK* raw = nullptr;
        EXPECT_EQ(NOXL_GetNextBlock(file.get(), &raw, cursor), NOXL_RESULT_SUCCESS);
        const NoxBlockHandle block(raw);
        NOXL_BLOCK_INFO info{};
        NOXL_GetBlockInfo(raw, &info);
        return info.offset;
    };
    // The secondary cursor moves alone; the primary one moves both.
    EXPECT_EQ(offsetOfNext(NOXL_SECONDARY_CURSOR), layout.blockOffsets[0]);
    EXPECT_EQ(offsetOfNext(NOXL_SECONDARY_CURSOR), layout.blockOffsets[1]);
    // The primary cursor is still at the start, although the secondary one has already passed two
    // blocks.
    EXPECT_EQ(offsetOfNext(NOXL_PRIMARY_CURSOR), layout.blockOffsets[0]);
    // The primary step has put the secondary cursor behind block 0 as well, so it gives block 1 a
    // second time instead of going on to block 2.
    EXPECT_EQ(offsetOfNext(NOXL_SECONDARY_CURSOR), layout.blockOffsets[1]);

    tagNOXL_BLOCK* raw = nullptr;
    ASSERT_EQ(NOXL_GetBlock(file.get(), 0, 3, &raw), NOXL_RESULT_SUCCESS);
    const NoxBlockHandle fourth(raw);
    // Fetching block 3 would let the walk go on with block 4. The rewind puts it in front of the
    // given block, so the next step returns block 3 itself.
    ASSERT_EQ(NOXL_RewindBlock(file.get(), fourth.get()), NOXL_RESULT_SUCCESS);
    EXPECT_EQ(offsetOfNext(NOXL_PRIMARY_CURSOR), layout.blockOffsets[3]);
    EXPECT_EQ(NOXL_RewindBlock(nullptr, fourth.get()), NOXL_RESULT_INVALID_PARAM);
}

TEST_F(NoxBlocks, BlocksByNumberAndByPosition)
{
    const NoxUnitLayout layout = WriteUnit(Main(), UnitWithFrames(2));
    const NoxFile file = OpenNoxOrFail(Main());
    const uint64_t count = layout.blockOffsets.size();
    tagNOXL_BLOCK* raw = nullptr;
    // Numbers given to NOXL_GetBlock count from 0, so count is the first one out of range.
    EXPECT_EQ(NOXL_GetBlock(file.get(), 0, count, &raw), NOXL_RESULT_INVALID_BLOCK_NUMBER);
    // The set has one unit, so unit 1 is reported as a missing file and not as a bad block number.
    EXPECT_EQ(NOXL_GetBlock(file.get(), 1, 0, &raw), NOXL_RESULT_FILE_NOT_FOUND);
    EXPECT_EQ(NOXL_GetBlock(nullptr, 0, 0, &raw), NOXL_RESULT_INVALID_PARAM);
    for (uint64_t n = 0; n < count; ++n) {
        ASSERT_EQ(NOXL_GetBlock(file.get(), 0, n, &raw), NOXL_RESULT_SUCCESS);
        const NoxBlockHandle block(raw);
        NOXL_BLOCK_INFO info{};
        ASSERT_EQ(NOXL_GetBlockInfo(raw, &info), NOXL_RESULT_SUCCESS);
        EXPECT_EQ(info.blockNumber, n);
        EXPECT_EQ(info.offset, layout.blockOffsets[n]);
        EXPECT_EQ(info.blockType, kReaderType[layout.blocks[n].type]);
    }
    // After block n the walk goes on with block n + 1, numbered n + 1.
    ASSERT_EQ(NOXL_GetBlock(file.get(), 0, 3, &raw), NOXL_RESULT_SUCCESS);
    NOXL_ReleaseBlock(raw);
    ASSERT_EQ(NOXL_GetNextBlock(file.get(), &raw, NOXL_PRIMARY_CURSOR), NOXL_RESULT_SUCCESS);
    NOXL_BLOCK_INFO info{};
    NOXL_GetBlockInfo(raw, &info);
    NOXL_ReleaseBlock(raw);
    EXPECT_EQ(info.offset, layout.blockOffsets[4]);
    EXPECT_EQ(info.blockNumber, 4u);

    // Number and offset have to be given together: the offset finds the block.
    ASSERT_EQ(NOXL_GetBlockByPosition(file.get(), 0, 2, layout.blockOffsets[2], &raw), NOXL_RESULT_SUCCESS);
    const NoxBlockHandle byPosition(raw);
    NOXL_GetBlockInfo(raw, &info);
    EXPECT_EQ(info.blockType, kReaderType[layout.blocks[2].type]);
    // The offset is valid here, but the number is one past the last block and is refused all the
    // same.
    EXPECT_EQ(NOXL_GetBlockByPosition(file.get(), 0, count, layout.blockOffsets[2], &raw),
              NOXL_RESULT_INVALID_BLOCK_NUMBER);
    // A position past the end of the unit is no block.
    EXPECT_EQ(NOXL_GetBlockByPosition(file.get(), 0, 0, layout.unitSize + 8, &raw), NOXL_RESULT_NO_DATA);
}

TEST_F(NoxBlocks, ValidMetainfoBlockIsTheLastRewriteAndIsKeptByTheFile)
{
    NoxUnitLayout layout = WriteUnit(Main(), UnitWithFrames(1));
    AppendMetainfoRewrite(Main(), 0, layout, MetainfoBlock({XmlSection(1, "first")}));
    // layout was updated by the first rewrite and now describes the unit as it stands. The second
    // rewrite needs that to find the current index, so the two calls must share one layout.
    AppendMetainfoRewrite(Main(), 0, layout, MetainfoBlock({XmlSection(1, "second"), XmlSection(2)}));
    const NoxFile file = OpenNoxOrFail(Main());
    tagNOXL_BLOCK* meta = nullptr;
    ASSERT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &meta), NOXL_RESULT_SUCCESS);
    NOXL_BLOCK_INFO info{};
    ASSERT_EQ(NOXL_GetBlockInfo(meta, &info), NOXL_RESULT_SUCCESS);
    EXPECT_EQ(info.offset, layout.blockOffsets.back());
    // Block numbers are zero-based here, so the last of n blocks has number n - 1.
    EXPECT_EQ(info.blockNumber, layout.blockOffsets.size() - 1);

    // Releasing the kept block changes nothing; asking again gives it again.
    EXPECT_EQ(NOXL_ReleaseBlock(meta), NOXL_RESULT_SUCCESS);
    NOXL_BlockType type = NOXL_BLOCK_INVALID;
    // The handle still works after its release, because the file keeps this block. Asking again
    // below must return the very same pointer.
    EXPECT_EQ(NOXL_GetBlockType(meta, &type), NOXL_RESULT_SUCCESS);
    tagNOXL_BLOCK* again = nullptr;
    ASSERT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &again), NOXL_RESULT_SUCCESS);
    EXPECT_EQ(again, meta);
    // A unit that does not exist is an invalid parameter for this call, while NOXL_GetBlock
    // reports a missing file for the same mistake.
    EXPECT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 1, &again), NOXL_RESULT_INVALID_PARAM);
}

TEST_F(NoxBlocks, UnitWithoutMetainfoBlockHasNone)
{
    NoxUnitSpec spec;
    // Both blocks are well formed but neither is a metainfo block, so the search ends with no data
    // rather than with a read error.
    spec.blocks = {CommitLineBlock(), ThumbnailBlock()};
    WriteUnit(Main(), spec);
    const NoxFile file = OpenNoxOrFail(Main());
    tagNOXL_BLOCK* meta = nullptr;
    EXPECT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &meta), NOXL_RESULT_NO_DATA);
}

TEST_F(NoxBlocks, StoredBodiesAndTheThumbnail)
{
    const std::string bitmap = DefaultThumbnailBitmap();
    const NoxUnitLayout layout = WriteUnit(Main(), UnitWithFrames(1));
    const NoxFile file = OpenNoxOrFail(Main());

    uint64_t size = 0;
    // A null buffer of size 0 asks for the length alone.
    ASSERT_EQ(NOXL_GetThumbnailData(file.get(), nullptr, 0, &size), NOXL_RESULT_SUCCESS);
    ASSERT_EQ(size, bitmap.size());
    EXPECT_EQ(size, 29982u);
    std::string read(size, '\0');
    // One byte too few is refused. The next call passes size again, so this also relies on the
    // refused call leaving the full length in it.
    EXPECT_EQ(NOXL_GetThumbnailData(file.get(), read.data(), size - 1, &size), NOXL_RESULT_INSUFFICIENT_BUFFER);
    ASSERT_EQ(NOXL_GetThumbnailData(file.get(), read.data(), size, &size), NOXL_RESULT_SUCCESS);
    EXPECT_EQ(read, bitmap);

    // Every block that holds no sections comes back as stored.
    for (size_t n = 0; n < layout.blocks.size(); ++n) {
        const int32_t type = layout.blocks[n].type;
        // These two kinds consist of sections, which the reader may deliver in another form than
        // the stored one, so their bytes cannot be compared with the layout.
        if (type == nox::kBlockMetainfo || type == nox::kBlockFrameProperties) {
            continue;
        }
        SCOPED_TRACE(n);
        tagNOXL_BLOCK* raw = nullptr;
        ASSERT_EQ(NOXL_GetBlock(file.get(), 0, n, &raw), NOXL_RESULT_SUCCESS);
        const NoxBlockHandle block(raw);
        NOXL_Result result = NOXL_RESULT_SUCCESS;
        EXPECT_EQ(ReadBlockBody(raw, result), layout.blocks[n].body);
        EXPECT_EQ(result, NOXL_RESULT_SUCCESS);
        // An empty body has no shorter buffer: size() - 1 would wrap around to a huge length.
        if (!layout.blocks[n].body.empty()) {
            std::string shortBuffer(layout.blocks[n].body.size() - 1, '\0');
            EXPECT_EQ(NOXL_GetBlockBody(raw, shortBuffer.data(), shortBuffer.size(), &size),
                      NOXL_RESULT_INSUFFICIENT_BUFFER);
        }
    }
}

TEST_F(NoxBlocks, ThumbnailOffsetThatIsNoThumbnailBlock)
{
    const NoxUnitLayout layout = WriteUnit(Main(), UnitWithFrames(1));
    // Points the header's thumbnail offset at block 0, a metainfo block. The offset is then valid
    // but leads to the wrong type. It is patched before the file is opened, so the reader sees
    // just the changed header.
    PatchLE<uint64_t>(Main(), nox::header::kThumbnailOffset, layout.blockOffsets[0]);
    const NoxFile file = OpenNoxOrFail(Main());
    uint64_t size = 0;
    EXPECT_EQ(NOXL_GetThumbnailData(file.get(), nullptr, 0, &size), NOXL_RESULT_READ_FAILED);
    // The missing size pointer is reported even though the thumbnail is wrong too, so the
    // parameters are judged first.
    EXPECT_EQ(NOXL_GetThumbnailData(file.get(), nullptr, 0, nullptr), NOXL_RESULT_INVALID_PARAM);
}

}  // namespace
