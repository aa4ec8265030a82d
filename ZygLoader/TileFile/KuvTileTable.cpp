/*
 * Turns the raw bytes of a Kuv file's headers and tile table into header fields and a chained list
 * of tile records. The stack's dimensions are first reduced to a layout, the layout to a list of
 * stored index positions, and that list to fixed byte offsets, with which every table entry is
 * parsed. The offset and entry count of the table come from the volume header, so that header must
 * be read before the table. Largest indexes are gathered while parsing and compared with the
 * stack's point counts at the end. Bad input ends in one of two ways: false with errno ENOEXEC, or
 * an assertion.
 */
#include "ZygLoader/TileFile/KuvTileTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>

#include "CommonImageAccess/Dimension/Dimension.h"
#include "CommonImageAccess/Frame/FrameIdx.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygMultiDimImage.h"

using CommonUtil::BfrSeekDirection::BEGIN;
using CommonUtil::CBinaryFileReader;

namespace {

// Fixed positions of every entry: column and row first.
constexpr uint32_t kFirstListPosition = 2;

void ReadBytes(CBinaryFileReader& reader, uint8_t* buffer, uint32_t size)
{
    // Offset 0: at the current position; a block past the end is the
    // reader's assertion.
    VORDAL_ASSERT(reader.ReadData(buffer, size, 0));
}

// Copies the value out instead of casting the pointer, because a value need not be aligned for its
// type. With 6 index values the 64-bit block offset starts at byte 4 + 4 * 6 = 28, which is no
// multiple of 8.
template <typename T>
T ValueAt(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Where the values of every tile-table entry of a stack lie, worked out
// once from its index positions, and the parse of one entry from bytes in
// memory, in the host's byte order (the reader refuses files of the other
// order).
class KuvEntryLayout {
public:
    // Inverts the position list: positions say which slot each stored value goes to, while parsing
    // needs the byte offset for each slot. An entry with 7 index values takes 20 + 4 * 7 = 48
    // bytes.
    explicit KuvEntryLayout(const KuvIndexPositions& positions)
        : _Count(positions.count), _Bytes(kKuvTableEntryFixedBytes + kKuvIndexValueBytes * positions.count)
    {
        std::fill(std::begin(_SlotOffsets), std::end(_SlotOffsets), kNotStored);
        for (uint32_t p = 0; p < positions.count; ++p) {
            const uint32_t slot = positions.slots[p];
            if (slot == kKuvDroppedPosition) {
                // Only position 2 may be dropped, so a Dummy is accepted as the first list entry
                // and asserts at any later place.
                VORDAL_ASSERT(p == kKuvDroppablePosition);
                continue;
            }
            VORDAL_ASSERT(slot < kNumOfKuvTileIdxSlots);
            // Position 0 lies right after the count word, at byte 4; position 3 lies at 4 + 4 * 3
            // = 16.
            _SlotOffsets[slot] = kCountBytes + kKuvIndexValueBytes * p;
        }
    }

    uint64_t Bytes() const { return _Bytes; }

    // The entry at `entry`, which must end at or before `end`, into tile.
    void Parse(const uint8_t* entry, const uint8_t* end, CKuvTile& tile) const
    {
        VORDAL_ASSERT(end >= entry && static_cast<uint64_t>(end - entry) >= _Bytes);
        // Every entry repeats its own count of index values. It must equal the count derived from
        // the stack, or all offsets worked out for this entry would be wrong.
        VORDAL_ASSERT(ValueAt<uint32_t>(entry) == _Count);
        CDecompressedKuvTileIdx& idx = tile.Idx;
        // Column and row are signed, unlike the other indexes: a stored 0xFFFFFFFF becomes -1.
        idx.ColIdx = static_cast<int32_t>(Slot(entry, KuvTileIdxSlot::Col));
        idx.RowIdx = static_cast<int32_t>(Slot(entry, KuvTileIdxSlot::Row));
        idx.ZIdx = Slot(entry, KuvTileIdxSlot::Z);
        idx.TIdx = Slot(entry, KuvTileIdxSlot::T);
        idx.CIdx = Slot(entry, KuvTileIdxSlot::C);
        idx.LIdx = Slot(entry, KuvTileIdxSlot::L);
        idx.PIdx = Slot(entry, KuvTileIdxSlot::P);
        // No level list of more entries than the pyramid can hold may follow.
        VORDAL_ASSERT(idx.PIdx <= kLargestPyramidLevelID);
        // The block offset and size follow the last index value. The entry's final 4 bytes are not
        // read here, but they count in _Bytes, so the step to the next entry passes over them.
        const uint8_t* block = entry + kCountBytes + kKuvIndexValueBytes * _Count;
        tile.BlockOffset = ValueAt<uint64_t>(block);
        tile.BlockSize = ValueAt<uint32_t>(block + sizeof(uint64_t));
    }

private:
    // The entry's first word: its count of index values.
    static constexpr uint64_t kCountBytes = 4;
    // A slot that no stored position reaches: it stays 0.
    static constexpr uint64_t kNotStored = ~uint64_t{0};

    // A dimension the table does not store reads as index 0 in every tile, so its largest index is
    // 0 too and the final check accepts it only with a point count of 1.
    uint32_t Slot(const uint8_t* entry, uint32_t slot) const
    {
        const uint64_t offset = _SlotOffsets[slot];
        return offset == kNotStored ? 0 : ValueAt<uint32_t>(entry + offset);
    }

    const uint32_t _Count;
    const uint64_t _Bytes;
    uint64_t _SlotOffsets[kNumOfKuvTileIdxSlots];
};

}  // namespace

// Tests for the points list before asking for the dimensions, so a stack without one returns
// early; KuvIndexPositionsOf then refuses that layout.
KuvStackLayout KuvStackLayoutOf(CZygMultiDimImage& stack)
{
    KuvStackLayout layout;
    layout.hasPointsList = stack.MetaData().NumOfPointsPerDim() != nullptr;
    if (!layout.hasPointsList) {
        errno = ENOEXEC;
        return layout;
    }
    // The dimension build runs the scan the layout lists come from.
    CDimensions& dimensions = stack.Dimensions();
    layout.entries = stack.DumminessOfNumOfPointsPerDim();
    layout.hasZtlcDimension = !stack.ExistenceAndIdxOfZygZtlcDims().empty();
    layout.hasPDimension = dimensions.count(DimensionType::DimensionType_P) != 0;
    for (auto& [type, dimension] : dimensions) {
        // The final check walks just this map, so a dimension filtered out here is not compared
        // with the tile table.
        if (IsFrameDifferentiatorCoordDimension(type)) {
            layout.pointsPerDimension[type] = dimension->NumOfPoints();
        }
    }
    layout.stackName = ToString(stack.Name());
    return layout;
}

// Builds the order column, row, list entries, level. The size check comes before the first write,
// so a false return leaves out untouched.
bool KuvIndexPositionsOf(const KuvStackLayout& layout, KuvIndexPositions& out)
{
    if (!layout.hasPointsList) {
        errno = ENOEXEC;
        return false;
    }
    // With no Z, T, L or C dimension and an empty list, an entry still stores one value between
    // row and level. It gets a dropped position, which gives 2 + 1 + 1 = 4 values.
    const bool placeholder = !layout.hasZtlcDimension && layout.entries.empty();
    // Four list entries give 2 + 4 + 1 = 7, which just fits; a fifth is refused.
    const uint64_t count = kFirstListPosition + (placeholder ? 1 : layout.entries.size()) + 1;
    if (count > kMaxKuvIndexPositions) {
        VLOG("Error: %llu index values per tile exceed the %u that can be mapped!",
             static_cast<unsigned long long>(count), kMaxKuvIndexPositions);
        errno = ENOEXEC;
        return false;
    }
    uint32_t p = 0;
    out.slots[p++] = KuvTileIdxSlot::Col;
    out.slots[p++] = KuvTileIdxSlot::Row;
    if (placeholder) {
        out.slots[p++] = kKuvDroppedPosition;
    }
    for (const DimensionType::E type : layout.entries) {
        out.slots[p++] =
            type == DimensionType::DimensionType_Dummy ? kKuvDroppedPosition : CDecompressedKuvTileIdx::Idx(type);
    }
    VORDAL_ASSERT(layout.hasPDimension);
    out.slots[p++] = KuvTileIdxSlot::P;
    // Pads the unused places, since the caller copies the whole array. A 0 here is no mapping:
    // only the first count places are valid.
    for (uint32_t rest = p; rest < kMaxKuvIndexPositions; ++rest) {
        out.slots[rest] = 0;
    }
    out.count = p;
    return true;
}

void ReadKuvVolumeHeader(CBinaryFileReader& reader, CKuvVolumeHeader& header)
{
    VORDAL_ASSERT(reader.FileSize() >= kKuvVolumeHeaderBytes);
    reader.Seek(0, BEGIN);
    reader.ReadUInt32();  // magic: neither checked nor kept
    header.HeaderSize = reader.ReadUInt32();
    header.VolumeVersion = reader.ReadUInt32();
    header.DimensionCount = reader.ReadUInt32();
    header.AdditionalHeaderOffset = reader.ReadUInt64();
    header.AdditionalHeaderSize = reader.ReadUInt32();
    // Read only to move on: the next field starts at byte 32. The unkept reads after the two chunk
    // counts do the same, and all the reads together cover the 64 header bytes.
    reader.ReadUInt32();
    header.FilePositionOfUsedChunks = reader.ReadInt64();
    header.NumberOfUsedChunks = reader.ReadUInt32();
    reader.ReadUInt32();
    header.FilePositionOfFreeChunks = reader.ReadUInt64();
    header.NumberOfFreeChunks = reader.ReadUInt32();
    reader.ReadUInt32();
}

bool ReadKuvAdditionalHeader(CBinaryFileReader& reader, uint64_t offset, CKuvAdditionalHeader& header)
{
    if (offset == 0) {
        VLOG("Unexpected value 0 for additional header offset!");
        errno = ENOEXEC;
        return false;
    }
    // From here each read starts where the one before it ended, so the order of the calls is the
    // file's layout and a moved or missing read would shift every later field.
    reader.Seek(offset, BEGIN);
    uint8_t magic[CKuvAdditionalHeader::kMagicIdSize];
    ReadBytes(reader, magic, sizeof(magic));
    header.SetMagicId(magic);
    header.SetHeaderVersion(reader.ReadUInt32());
    header.SetComponentType(reader.ReadUInt32());
    header.SetComponentCount(reader.ReadUInt32());
    header.SetColorSpace(reader.ReadUInt32());
    const uint32_t compression = reader.ReadUInt32();
    VORDAL_ASSERT(IsKnownKuvCompressionFormat(compression));
    header.SetCompressionFormat(compression);
    header.SetCompressionQuality(reader.ReadUInt32());
    header.SetTileX(reader.ReadUInt32());
    header.SetTileY(reader.ReadUInt32());
    header.SetTileZ(reader.ReadUInt32());
    uint32_t hints[CKuvAdditionalHeader::kNumOfPixelInfoHints];
    for (uint32_t& hint : hints) {
        hint = reader.ReadUInt32();
    }
    header.SetPixelInfoHints(hints);
    uint32_t colors[CKuvAdditionalHeader::kNumOfBackgroundFillColors];
    for (uint32_t& color : colors) {
        color = reader.ReadUInt32();
    }
    header.SetBackgroundFillColor(colors);
    header.SetComponentOrder(reader.ReadInt32());
    header.SetPyramidOrder(reader.ReadUInt32());
    uint8_t profile[CKuvAdditionalHeader::kICCProfileIdSize];
    ReadBytes(reader, profile, sizeof(profile));
    header.SetICCProfileId(profile);
    return true;
}

bool ReadKuvTileTable(CBinaryFileReader& reader, const CKuvVolumeHeader& header, const KuvStackLayout& layout,
                      KuvTileTable& table)
{
    KuvIndexPositions positions;
    if (!KuvIndexPositionsOf(layout, positions)) {
        return false;
    }
    table.ExpectedNumOfElesInKuvTileIdx = positions.count;
    std::copy(std::begin(positions.slots), std::end(positions.slots),
              std::begin(table.IndexesInDecompressedKuvTileIdxToCopyTo));

    VORDAL_ASSERT(header.NumberOfUsedChunks != 0);
    // The whole table must lie in the file before any entry is read or
    // made; a table the file cannot hold is a corrupt file.
    const KuvEntryLayout entry(positions);
    const uint64_t fileBytes = reader.FileSize();
    const uint64_t start = static_cast<uint64_t>(header.FilePositionOfUsedChunks);
    // The order of the tests matters: start is known to lie below fileBytes before the
    // subtraction, so that cannot wrap. The product is taken in 64 bits, where a 32-bit count
    // times at most 48 bytes cannot overflow.
    if (header.FilePositionOfUsedChunks < 0 || start >= fileBytes ||
        header.NumberOfUsedChunks * entry.Bytes() > fileBytes - start) {
        VLOG("Error: the tile table of %u entries at %lld passes the end of the file (%llu bytes)!",
             header.NumberOfUsedChunks, static_cast<long long>(header.FilePositionOfUsedChunks),
             static_cast<unsigned long long>(fileBytes));
        errno = ENOEXEC;
        return false;
    }
    reader.Seek(start, BEGIN);

    // Whole entries are read from the table's start into memory, one read
    // for all but the largest tables, and parsed there; the reader ends
    // right after the table, as when read value by value.
    const uint64_t entriesPerRead = std::max<uint64_t>(1, kKuvTableReadBytes / entry.Bytes());
    // Left uninitialised: every byte parsed is read first.
    const std::unique_ptr<uint8_t[]> buffer(
        new uint8_t[std::min<uint64_t>(header.NumberOfUsedChunks, entriesPerRead) * entry.Bytes()]);
    // Comes after the size check, so a corrupt count cannot ask for more records than the file has
    // entries for. The block never moves its tiles, which keeps the NextTileOnDisk pointers valid.
    table.KuvTiles.ReserveKuvTiles(header.NumberOfUsedChunks);

    // Resets the table's own maximum and binds max to it, so the loop updates the table directly.
    CDecompressedKuvTileIdx& max = table.MaxKuvTileDimIndexes = CDecompressedKuvTileIdx();
    CKuvTile* previous = nullptr;
    // With 48-byte entries one read takes 16777216 / 48 = 349525 entries, so a table of 400000 is
    // read as 349525 and then 50475.
    for (uint64_t done = 0; done < header.NumberOfUsedChunks;) {
        const uint64_t count = std::min<uint64_t>(header.NumberOfUsedChunks - done, entriesPerRead);
        ReadBytes(reader, buffer.get(), static_cast<uint32_t>(count * entry.Bytes()));
        const uint8_t* const end = buffer.get() + count * entry.Bytes();
        for (const uint8_t* at = buffer.get(); at != end; at += entry.Bytes()) {
            CKuvTile& tile = table.KuvTiles.AppendKuvTile();
            // previous outlives each read, so the chain also links the last tile of one part to
            // the first of the next.
            if (previous != nullptr) {
                previous->NextTileOnDisk = &tile;
            }
            entry.Parse(at, end, tile);
            const CDecompressedKuvTileIdx& idx = tile.Idx;
            max.ColIdx = std::max(max.ColIdx, idx.ColIdx);
            max.RowIdx = std::max(max.RowIdx, idx.RowIdx);
            max.ZIdx = std::max(max.ZIdx, idx.ZIdx);
            max.TIdx = std::max(max.TIdx, idx.TIdx);
            max.CIdx = std::max(max.CIdx, idx.CIdx);
            max.LIdx = std::max(max.LIdx, idx.LIdx);
            previous = &tile;
        }
        done += count;
    }
    // Runs after the whole table is parsed, so on a false return the table already holds all its
    // tiles and maximums.
    return ValidateKuvDimCounts(layout, max);
}

// Compares only the largest index, so 5 points need a largest index of 4, while an index that no
// tile uses in between goes unnoticed.
bool ValidateKuvDimCounts(const KuvStackLayout& layout, const CDecompressedKuvTileIdx& maxIndexes)
{
    for (const auto& [type, points] : layout.pointsPerDimension) {
        const uint32_t maxIdx = maxIndexes.Get(CDecompressedKuvTileIdx::Idx(type));
        // In 64 bits: a largest index of 0xFFFFFFFF never matches.
        if (uint64_t{points} == uint64_t{maxIdx} + 1) {
            continue;
        }
        VLOG("Probable issue with 2001\\2003 or KUV Tile index logic!");
        VLOG("ZYG Layer name: '%s'", layout.stackName.c_str());
        VLOG("dimension type = %s", DimensionTypeToString(type));
        VLOG("dim.NumOfPoints() = %u", points);
        VLOG("KUV maxDimIdx for this dimension = %u", maxIdx);
        VLOG("MaxKuvTileDimIndexes=%s", maxIndexes.ToString().c_str());
        VLOG("expected: dim.NumOfPoints() == (maxIdx + 1)");
        errno = ENOEXEC;
        return false;
    }
    return true;
}
