#include "ZygLoader/TileFile/KuvTileTable.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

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

}  // namespace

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
        if (IsFrameDifferentiatorCoordDimension(type)) {
            layout.pointsPerDimension[type] = dimension->NumOfPoints();
        }
    }
    layout.stackName = ToString(stack.Name());
    return layout;
}

bool KuvIndexPositionsOf(const KuvStackLayout& layout, KuvIndexPositions& out)
{
    if (!layout.hasPointsList) {
        errno = ENOEXEC;
        return false;
    }
    const bool placeholder = !layout.hasZtlcDimension && layout.entries.empty();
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

CKuvTile& ReadKuvTableEntry(CBinaryFileReader& reader, const KuvIndexPositions& positions, CKuvTile* previous,
                            COwnedKuvTiles& tiles)
{
    CKuvTile& tile = tiles.Append(std::make_unique<CKuvTile>());
    if (previous != nullptr) {
        previous->NextTileOnDisk = &tile;
    }
    VORDAL_ASSERT(reader.ReadUInt32() == positions.count);
    CDecompressedKuvTileIdx idx;
    for (uint32_t p = 0; p < positions.count; ++p) {
        const int32_t value = reader.ReadInt32();
        const uint32_t slot = positions.slots[p];
        if (slot == kKuvDroppedPosition) {
            VORDAL_ASSERT(p == kKuvDroppablePosition);
            continue;
        }
        idx.Set(slot, value);
    }
    // No level list of more entries than the pyramid can hold may follow.
    VORDAL_ASSERT(idx.PIdx <= kLargestPyramidLevelID);
    tile.Idx = idx;
    tile.BlockOffset = reader.ReadUInt64();
    tile.BlockSize = reader.ReadUInt32();
    reader.ReadUInt32();
    return tile;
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
    const uint64_t entryBytes = kKuvTableEntryFixedBytes + kKuvIndexValueBytes * positions.count;
    const uint64_t fileBytes = reader.FileSize();
    const uint64_t start = static_cast<uint64_t>(header.FilePositionOfUsedChunks);
    if (header.FilePositionOfUsedChunks < 0 || start >= fileBytes ||
        header.NumberOfUsedChunks * entryBytes > fileBytes - start) {
        VLOG("Error: the tile table of %u entries at %lld passes the end of the file (%llu bytes)!",
             header.NumberOfUsedChunks, static_cast<long long>(header.FilePositionOfUsedChunks),
             static_cast<unsigned long long>(fileBytes));
        errno = ENOEXEC;
        return false;
    }
    reader.Seek(start, BEGIN);

    CDecompressedKuvTileIdx& max = table.MaxKuvTileDimIndexes = CDecompressedKuvTileIdx();
    CKuvTile* previous = nullptr;
    for (uint32_t i = 0; i < header.NumberOfUsedChunks; ++i) {
        CKuvTile& tile = ReadKuvTableEntry(reader, positions, previous, table.KuvTiles);
        const CDecompressedKuvTileIdx& idx = tile.Idx;
        max.ColIdx = std::max(max.ColIdx, idx.ColIdx);
        max.RowIdx = std::max(max.RowIdx, idx.RowIdx);
        max.ZIdx = std::max(max.ZIdx, idx.ZIdx);
        max.TIdx = std::max(max.TIdx, idx.TIdx);
        max.CIdx = std::max(max.CIdx, idx.CIdx);
        max.LIdx = std::max(max.LIdx, idx.LIdx);
        previous = &tile;
    }
    return ValidateKuvDimCounts(layout, max);
}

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
