// The Kuv tile-data file readers: headers, the mapping of stored index
// positions to slots, the tile table and its checks against the stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "KuvTileFileSupport.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

// Marks a stored position whose value goes to no slot; the short name keeps the slot lists below
// readable.
constexpr uint32_t D = kKuvDroppedPosition;

// Copies the word because the offset need not be aligned. The caller keeps offset + 4 within the
// bytes, and the result relies on a little-endian host, as the writer does.
uint32_t WordAt(const KuvBytes& bytes, uint64_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, sizeof(v));
    return v;
}

// Three entries of a stack without Z, T, L, C and with an empty list.
KuvFileContent ExampleContent()
{
    KuvFileContent content;
    // The middle values 7, 8 and 9 are not 0, so a reader that put them into a slot would show up
    // in the index text. The third entry alone has negative indexes and a level other than 0.
    content.entries = {Entry(0, 0, {7}, 0), Entry(1, 0, {8}, 0), Entry(-2, -1, {9}, 1)};
    for (size_t i = 0; i < content.entries.size(); ++i) {
        // Offsets 1000, 1100, 1200 and sizes 50, 51, 52 differ per entry, so a swapped or shifted
        // record is noticed.
        content.entries[i].blockOffset = 1000 + 100 * i;
        content.entries[i].blockSize = 50 + static_cast<uint32_t>(i);
    }
    return content;
}

}  // namespace

TEST(KuvTileTable, ReadsTheExampleFile)
{
    KuvFileContent content = ExampleContent();
    content.tileX = 512;
    content.tileY = 256;
    content.componentType = 4;
    const KuvBytes bytes = WriteKuv(content);
    // Additional header at 64, table at 236, entries of n = 4 at 236, 272 and
    // 308; the file ends with the table.
    ASSERT_EQ(bytes.size(), 344u);
    // Bytes 16 and 32 hold the low halves of the 8-byte additional header offset and table offset.
    EXPECT_EQ(WordAt(bytes, 16), 64u);
    EXPECT_EQ(WordAt(bytes, 32), 236u);
    // An entry begins with its value count n. With n = 4 it takes 20 + 4 * 4 = 36 bytes, the
    // distance between these places.
    for (uint64_t at : {236, 272, 308}) {
        EXPECT_EQ(WordAt(bytes, at), 4u) << at;
    }

    const auto r = ReadKuvBytes(bytes, Layout({}));
    ASSERT_FALSE(r->internalError);
    ASSERT_TRUE(r->ok);
    EXPECT_EQ(r->error, 0);
    EXPECT_EQ(r->header.AdditionalHeaderOffset, 64u);
    EXPECT_EQ(r->header.FilePositionOfUsedChunks, 236);
    EXPECT_EQ(r->additional.TilePixelWidth(), 512u);
    EXPECT_EQ(r->additional.TilePixelHeight(), 256u);
    // Component type 4 means two bytes per component.
    EXPECT_EQ(r->additional.PixelComponentSizeInBytes(), 2u);
    EXPECT_EQ(r->additional.GetPixelComponentFormat(), PixelComponentFormat::PixelComponentFormat_UintOfAnySize);
    // The file stores 16 characters without a terminator, so this comparison also needs the reader
    // to end the string itself.
    EXPECT_STREQ(r->additional.m_profileID, "pppppppppppppppp");

    const CKuvTiles& tiles = r->table.KuvTiles.Tiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(r->table.ExpectedNumOfElesInKuvTileIdx, 4u);
    // The third value of every entry is dropped; negative columns are kept.
    EXPECT_EQ(tiles[0]->Idx.ToString(), "{ColIdx=0, RowIdx=0, ZIdx=0, TIdx=0, CIdx=0, LIdx=0, PIdx=0}");
    EXPECT_EQ(tiles[2]->Idx.ToString(), "{ColIdx=-2, RowIdx=-1, ZIdx=0, TIdx=0, CIdx=0, LIdx=0, PIdx=1}");
    // The maxima stay at 0 or above although the third entry has column -2 and row -1, and its
    // level of 1 does not show in PIdx here.
    EXPECT_EQ(r->table.MaxKuvTileDimIndexes.ToString(),
              "{ColIdx=1, RowIdx=0, ZIdx=0, TIdx=0, CIdx=0, LIdx=0, PIdx=0}");
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->BlockOffset, 1000 + 100 * i);
        EXPECT_EQ(tiles[i]->BlockSize, 50 + i);
        EXPECT_FALSE(tiles[i]->_IsOmeTiff);
        EXPECT_EQ(tiles[i]->TiffIFD, 0);
        // Records are chained in table order, and the last one points to nothing.
        EXPECT_EQ(tiles[i]->NextTileOnDisk, i + 1 < tiles.size() ? tiles[i + 1] : nullptr);
    }
}

// The table is read into memory in parts of whole entries (one part for
// all but the largest tables); the reader ends right after the table, and
// entries on both sides of a part boundary are whole and chained.
TEST(KuvTileTable, ReaderEndsAfterTheTable)
{
    constexpr uint64_t kValuesPerEntry = 7;
    // Seven values make an entry of 48 bytes. The integer division drops a remainder too small for
    // a whole entry, which gives the number of entries in a full part.
    constexpr uint64_t kEntriesPerPart = kKuvTableReadBytes / KuvEntryBytes(kValuesPerEntry);
    constexpr int32_t kColumns = 1000;
    constexpr uint64_t kFirstBlock = 1000;
    struct Case {
        const char* name;
        uint64_t entries;
    };
    // The second case leaves three entries for the second part, so the boundary lies inside the
    // table and not at its end.
    const Case cases[] = {
        {"one part", 5},
        {"two parts", kEntriesPerPart + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KuvFileContent content;
        // The content has no entries, so the default would be 0; the header must announce the ones
        // appended below.
        content.numberOfUsedChunks = static_cast<uint32_t>(c.entries);
        KuvBytes bytes = WriteKuv(content);
        // Without entries the file stops exactly at the table offset, so the appended bytes land
        // where the header points.
        ASSERT_EQ(bytes.size(), static_cast<uint64_t>(content.tableOffset));
        // Written here, not entry by entry through the writer: the larger
        // table has hundreds of thousands.
        const auto put = [&bytes](auto value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof(value)); };
        // The type passed to put decides the stored width, so the casts matter: a 64-bit block
        // size would shift the rest of the table. Indexes follow from i, so that entry 1234 has
        // column 234 and row 1 and can be checked without a second list.
        for (uint64_t i = 0; i < c.entries; ++i) {
            put(static_cast<uint32_t>(kValuesPerEntry));
            put(static_cast<int32_t>(i % kColumns));
            put(static_cast<int32_t>(i / kColumns));
            // Five zeros for Z, T, C, L and the level, which agree with the single point that the
            // layout gives to the four list dimensions.
            for (uint64_t z = 2; z < kValuesPerEntry; ++z) {
                put(int32_t{0});
            }
            put(kFirstBlock + i);
            put(static_cast<uint32_t>(i));
            put(uint32_t{0});
        }
        vordal::test::TempDir dir;
        const auto file = dir / "frame_t.kuv";
        vordal::test::WriteFile(file, bytes);
        CommonUtil::CBinaryFileReader reader(file.wstring(), false);
        CKuvVolumeHeader header;
        // The table reader needs only the file header, so the additional header is skipped.
        ReadKuvVolumeHeader(reader, header);
        KuvTileTable table;
        ASSERT_TRUE(ReadKuvTileTable(reader, header, Layout({kZ, kT, kC, kL}, {{kZ, 1}, {kT, 1}, {kC, 1}, {kL, 1}}),
                                     table));
        EXPECT_EQ(reader.GetCurrentOffset(), bytes.size());
        const CKuvTiles& tiles = table.KuvTiles.Tiles();
        ASSERT_EQ(tiles.size(), c.entries);
        // For the large table, boundary - 1 is the last entry of the first part and boundary the
        // first of the second. For five entries the minimum is 4, which keeps the checked places
        // inside the table.
        const uint64_t boundary = std::min<uint64_t>(kEntriesPerPart, c.entries - 1);
        for (const uint64_t i : {uint64_t{0}, boundary - 1, boundary, c.entries - 1}) {
            EXPECT_EQ(tiles[i]->Idx.ColIdx, static_cast<int32_t>(i % kColumns)) << i;
            EXPECT_EQ(tiles[i]->Idx.RowIdx, static_cast<int32_t>(i / kColumns)) << i;
            EXPECT_EQ(tiles[i]->BlockOffset, kFirstBlock + i) << i;
            EXPECT_EQ(tiles[i]->BlockSize, i) << i;
            EXPECT_EQ(tiles[i]->NextTileOnDisk, i + 1 < c.entries ? tiles[i + 1] : nullptr) << i;
        }
    }
}

TEST(KuvTileTable, MapsStoredPositionsToSlots)
{
    struct Case {
        const char* name;
        KuvStackLayout layout;
        bool mapped;
        uint32_t count;
        std::vector<uint32_t> slots;
    };
    KuvStackLayout noList;
    noList.hasPointsList = false;
    // Column and row come first, then one position per list entry in list order, then the level in
    // slot 6. Z and C thus give 2 + 2 + 1 = 5 positions. An empty list still has one dropped
    // position, the same as a single dummy. Slots follow the dimension and not the position: L
    // before C stores 5 before 4. Five entries would need 8 positions and are refused.
    const std::vector<Case> cases = {
        {"empty list", Layout({}), true, 4, {0, 1, D, 6}},
        {"[1] without dimensions", Layout({kDummy}), true, 4, {0, 1, D, 6}},
        {"Z [5]", Layout({kZ}, {{kZ, 5}}), true, 4, {0, 1, 2, 6}},
        {"Z and C [5, 3]", Layout({kZ, kC}, {{kZ, 5}, {kC, 3}}), true, 5, {0, 1, 2, 4, 6}},
        {"Z, T, L, C", Layout({kZ, kT, kL, kC}, {{kZ, 2}, {kT, 2}, {kL, 2}, {kC, 2}}), true, 7,
         {0, 1, 2, 3, 5, 4, 6}},
        {"Z, dummy, C", Layout({kZ, kDummy, kC}, {{kZ, 2}, {kC, 2}}), true, 6, {0, 1, 2, D, 4, 6}},
        {"five entries", Layout({kZ, kT, kL, kC, kDummy}, {{kZ, 2}, {kT, 2}, {kL, 2}, {kC, 2}}), false, 0, {}},
        {"no points list", noList, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KuvIndexPositions positions;
        // Cleared for each case, so that ENOEXEC from an earlier refusal cannot pass for this
        // one's.
        errno = 0;
        ASSERT_EQ(KuvIndexPositionsOf(c.layout, positions), c.mapped);
        if (!c.mapped) {
            EXPECT_EQ(errno, ENOEXEC);
            continue;
        }
        EXPECT_EQ(positions.count, c.count);
        // Only the first count slots are compared, as the rest of the array has no meaning for
        // this layout.
        EXPECT_EQ(std::vector<uint32_t>(positions.slots, positions.slots + positions.count), c.slots);
    }
    // A missing P dimension counts as an internal error and throws, unlike a missing points list,
    // which returns false and sets errno.
    KuvStackLayout noP = Layout({});
    noP.hasPDimension = false;
    KuvIndexPositions positions;
    EXPECT_THROW(KuvIndexPositionsOf(noP, positions), const char*);
}

TEST(KuvTileTable, PointCountThatDisagreesLogsSevenLines)
{
    // Z has 3 points; the largest Z index stored is 1.
    KuvFileContent content;
    // The largest Z is 1, so the check expects 1 + 1 = 2 points and finds 3.
    content.entries = {Entry(0, 0, {0}, 0), Entry(0, 0, {1}, 0)};
    vordal::test::LogCapture log;
    const auto r = ReadKuvBytes(WriteKuv(content), Layout({kZ}, {{kZ, 3}}));
    ASSERT_FALSE(r->internalError);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->error, ENOEXEC);
    // Counted before the next read, which would log to the same capture. Exactly one of each also
    // shows that the report is not repeated per entry.
    for (const wchar_t* line : {L"Probable issue with 2001\\2003 or KUV Tile index logic!",
                                L"ZYG Layer name: 'stack one'", L"dimension type = Z", L"dim.NumOfPoints() = 3",
                                L"KUV maxDimIdx for this dimension = 1",
                                L"MaxKuvTileDimIndexes={ColIdx=0, RowIdx=0, ZIdx=1, TIdx=0, CIdx=0, LIdx=0, PIdx=0}",
                                L"expected: dim.NumOfPoints() == (maxIdx + 1)"}) {
        // The narrowing copy loses nothing because these lines are plain ASCII.
        EXPECT_EQ(log.Count(line), 1u) << std::string(line, line + wcslen(line));
    }
    // A negative Z is a large unsigned index: refused the same way.
    content.entries = {Entry(0, 0, {-1}, 0)};
    const auto negative = ReadKuvBytes(WriteKuv(content), Layout({kZ}, {{kZ, 3}}));
    EXPECT_EQ(negative->error, ENOEXEC);
    // Two points of C agree.
    content.entries = {Entry(0, 0, {1}, 0), Entry(0, 0, {0}, 0)};
    // The larger index comes first here, so the check has to use the maximum over the entries and
    // not the last one read.
    EXPECT_TRUE(ReadKuvBytes(WriteKuv(content), Layout({kC}, {{kC, 2}}))->ok);
}

TEST(KuvTileTable, RefusedFiles)
{
    // NotExecutable is a reader that returns false with errno set to ENOEXEC; InternalError is one
    // that throws a C string, which ReadKuvBytes catches and turns into a flag.
    enum Outcome { Accepted, NotExecutable, InternalError };
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each edits the
        // content it is handed.
        void (*change)(KuvFileContent&);
        Outcome outcome;
        KuvStackLayout layout = Layout({});
    };
    KuvStackLayout noList;
    noList.hasPointsList = false;
    // A case changes a fresh copy of the example, so its outcome comes from that change or its
    // layout alone. The table ends the file at 344, so announcing a fourth entry already runs past
    // the end. With a negative table offset the writer leaves the table out. Level 99 is the
    // highest one accepted.
    const std::vector<Case> cases = {
        {"as written", [](KuvFileContent&) {}, Accepted},
        {"n one short", [](KuvFileContent& s) { s.entries[1].count = 3; }, InternalError},
        {"additional header offset 0", [](KuvFileContent& s) { s.additionalHeaderOffset = 0; }, NotExecutable},
        {"compression 1", [](KuvFileContent& s) { s.compressionFormat = 1; }, InternalError},
        {"compression 4", [](KuvFileContent& s) { s.compressionFormat = 4; }, InternalError},
        {"compression 2", [](KuvFileContent& s) { s.compressionFormat = 2; }, Accepted},
        {"compression 3", [](KuvFileContent& s) { s.compressionFormat = 3; }, Accepted},
        {"compression 5", [](KuvFileContent& s) { s.compressionFormat = 5; }, Accepted},
        {"compression 8", [](KuvFileContent& s) { s.compressionFormat = 8; }, Accepted},
        {"compression 9", [](KuvFileContent& s) { s.compressionFormat = 9; }, Accepted},
        {"component count 2", [](KuvFileContent& s) { s.componentCount = 2; }, InternalError},
        {"component order 3", [](KuvFileContent& s) { s.componentOrder = 3; }, InternalError},
        {"RAW, 3 components, order 0",
         [](KuvFileContent& s) {
             // The compression stays at its default 0, for which order 0 is refused and order 2,
             // in the next case, accepted.
             s.componentCount = 3;
             s.componentOrder = 0;
         },
         InternalError},
        {"RAW, 3 components, order 2",
         [](KuvFileContent& s) {
             s.componentCount = 3;
             s.componentOrder = 2;
         },
         Accepted},
        {"JPEG, 3 components, order 0",
         [](KuvFileContent& s) {
             // The same count and order that are refused for compression 0 pass with compression
             // 2.
             s.componentCount = 3;
             s.componentOrder = 0;
             s.compressionFormat = 2;
         },
         Accepted},
        {"no entries", [](KuvFileContent& s) { s.numberOfUsedChunks = 0; }, InternalError},
        {"level 100", [](KuvFileContent& s) { s.entries[2].values[3] = 100; }, InternalError},
        {"level 99", [](KuvFileContent& s) { s.entries[2].values[3] = 99; }, Accepted},
        {"table past the end", [](KuvFileContent& s) { s.numberOfUsedChunks = 4; }, NotExecutable},
        {"a billion entries", [](KuvFileContent& s) { s.numberOfUsedChunks = 1000000000; }, NotExecutable},
        {"table offset negative", [](KuvFileContent& s) { s.tableOffset = -8; }, NotExecutable},
        {"table offset at the end",
         [](KuvFileContent& s) {
             // The writer would put the entries from 344 on; cutting at 344 leaves a table that
             // starts exactly where the file ends.
             s.tableOffset = 344;
             s.truncateTo = 344;
         },
         NotExecutable},
        {"additional header past the end", [](KuvFileContent& s) { s.additionalHeaderOffset = 300; },
         InternalError},
        {"file header cut short", [](KuvFileContent& s) { s.truncateTo = 40; }, InternalError},
        {"no points list", [](KuvFileContent&) {}, NotExecutable, noList},
        {"dropped value at position 3",
         [](KuvFileContent& s) {
             // Makes n = 5 with column, row, two dropped values and the level, which is just what
             // two dummies ask for. The count is therefore right, and the refusal comes from the
             // second dropped position. The example itself has a dropped value at position 2,
             // which is accepted.
             for (KuvTableEntry& e : s.entries) {
                 e.values.insert(e.values.begin() + 3, 0);
             }
         },
         InternalError, Layout({kDummy, kDummy})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KuvFileContent content = ExampleContent();
        c.change(content);
        vordal::test::LogCapture log;
        const auto r = ReadKuvBytes(WriteKuv(content), c.layout);
        EXPECT_EQ(r->internalError, c.outcome == InternalError);
        EXPECT_EQ(r->ok, c.outcome == Accepted);
        // ENOEXEC is checked only here, since a throw leaves ReadKuvBytes before it stores errno.
        // A refused file must also leave no half-read records behind.
        if (c.outcome == NotExecutable) {
            EXPECT_EQ(r->error, ENOEXEC);
            EXPECT_TRUE(r->table.KuvTiles.Tiles().empty());
        }
    }
    KuvFileContent content = ExampleContent();
    content.additionalHeaderOffset = 0;
    vordal::test::LogCapture log;
    ReadKuvBytes(WriteKuv(content), Layout({}));
    EXPECT_TRUE(log.Contains(L"Unexpected value 0 for additional header offset!"));
}

TEST(KuvTileTable, UnknownComponentTypeOpens)
{
    KuvFileContent content = ExampleContent();
    // An unknown component type does not stop the file from opening. The size is then 0xFFFFFFFF,
    // which a caller must not use as a byte count.
    content.componentType = 11;
    const auto r = ReadKuvBytes(WriteKuv(content), Layout({}));
    ASSERT_TRUE(r->ok);
    EXPECT_EQ(r->additional.PixelComponentSizeInBytes(), 0xFFFFFFFFu);
    EXPECT_EQ(r->additional.GetPixelComponentFormat(), PixelComponentFormat::PixelComponentFormat_Unknown);
}

TEST(KuvTileIdx, SlotsFrameAndText)
{
    EXPECT_EQ(CDecompressedKuvTileIdx::Idx(DimensionType::DimensionType_X), 0u);
    EXPECT_EQ(CDecompressedKuvTileIdx::Idx(DimensionType::DimensionType_Y), 1u);
    EXPECT_EQ(CDecompressedKuvTileIdx::Idx(kZ), 2u);
    EXPECT_EQ(CDecompressedKuvTileIdx::Idx(kT), 3u);
    EXPECT_EQ(CDecompressedKuvTileIdx::Idx(kL), 5u);
    // C and L have their slots the other way round from the stack order used above: C is 4 and L
    // is 5.
    EXPECT_EQ(CDecompressedKuvTileIdx::Idx(kC), 4u);
    EXPECT_EQ(CDecompressedKuvTileIdx::Idx(DimensionType::DimensionType_P), 6u);
    // A placeholder has no slot, so it has to be sorted out before this lookup.
    EXPECT_THROW(CDecompressedKuvTileIdx::Idx(kDummy), const char*);

    CDecompressedKuvTileIdx idx;
    // Column and row are signed while the other indexes are unsigned, so -3 keeps its sign and the
    // largest PIdx prints as 4294967295.
    idx.ColIdx = -3;
    idx.RowIdx = 2147483647;
    idx.ZIdx = 1;
    idx.TIdx = 2;
    idx.CIdx = 3;
    idx.LIdx = 4;
    idx.PIdx = 4294967295u;
    EXPECT_EQ(idx.ToString(), "{ColIdx=-3, RowIdx=2147483647, ZIdx=1, TIdx=2, CIdx=3, LIdx=4, PIdx=4294967295}");
    const CFrameIdx frame = idx.FrameIdx();
    // The four values differ, so a swap of two dimensions in the frame index would be seen.
    EXPECT_EQ(std::vector<uint32_t>({frame.Z, frame.C, frame.L, frame.T}), std::vector<uint32_t>({1, 3, 4, 2}));
}
