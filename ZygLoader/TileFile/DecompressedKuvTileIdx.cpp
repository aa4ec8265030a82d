/*
 * Holds the index values of one tile as named fields that can also be reached by slot number. The
 * two static queries tell how many values a stored entry has and which slot each belongs to, which
 * a caller needs before it can hand values to Set. Both go through the same layout mapping, so
 * count and slots agree for a given stack.
 */
#include "ZygLoader/TileFile/DecompressedKuvTileIdx.h"

#include <cerrno>

#include "CommonUtil/Logging.h"
#include "ZygLoader/TileFile/KuvTileTable.h"

uint32_t CDecompressedKuvTileIdx::ExpectedNumOfElesInKuvTileIdx(CZygMultiDimImage& stack)
{
    KuvIndexPositions positions;
    if (!KuvIndexPositionsOf(KuvStackLayoutOf(stack), positions)) {
        return 0;
    }
    return positions.count;
}

bool CDecompressedKuvTileIdx::Populate__IndexesInTileIndexToCopyTo(CZygMultiDimImage& stack, uint32_t* table)
{
    KuvIndexPositions positions;
    if (!KuvIndexPositionsOf(KuvStackLayoutOf(stack), positions)) {
        // The table is left untouched here, so its content means nothing after false.
        return false;
    }
    // Copies every position, not only the positions.count in use, so the table needs its full room
    // even for a stack with fewer dimensions.
    for (uint32_t p = 0; p < kMaxKuvIndexPositions; ++p) {
        table[p] = positions.slots[p];
    }
    return true;
}

uint32_t CDecompressedKuvTileIdx::Idx(DimensionType::E type)
{
    switch (type) {
    case DimensionType::DimensionType_X:
        return KuvTileIdxSlot::Col;
    case DimensionType::DimensionType_Y:
        return KuvTileIdxSlot::Row;
    case DimensionType::DimensionType_Z:
        return KuvTileIdxSlot::Z;
    case DimensionType::DimensionType_T:
        return KuvTileIdxSlot::T;
    case DimensionType::DimensionType_L:
        return KuvTileIdxSlot::L;
    case DimensionType::DimensionType_C:
        return KuvTileIdxSlot::C;
    case DimensionType::DimensionType_P:
        return KuvTileIdxSlot::P;
    default:
        VORDAL_ASSERT_FAIL();
    }
}

void CDecompressedKuvTileIdx::Set(uint32_t slot, int32_t value)
{
    // For the slots from Z on, a negative value wraps: -1 becomes 4294967295.
    const uint32_t asUnsigned = static_cast<uint32_t>(value);
    switch (slot) {
    case KuvTileIdxSlot::Col:
        ColIdx = value;
        return;
    case KuvTileIdxSlot::Row:
        RowIdx = value;
        return;
    case KuvTileIdxSlot::Z:
        ZIdx = asUnsigned;
        return;
    case KuvTileIdxSlot::T:
        TIdx = asUnsigned;
        return;
    case KuvTileIdxSlot::C:
        CIdx = asUnsigned;
        return;
    case KuvTileIdxSlot::L:
        LIdx = asUnsigned;
        return;
    case KuvTileIdxSlot::P:
        PIdx = asUnsigned;
        return;
    default:
        VORDAL_ASSERT_FAIL();
    }
}

uint32_t CDecompressedKuvTileIdx::Get(uint32_t slot) const
{
    switch (slot) {
    case KuvTileIdxSlot::Col:
        // A column of -1 comes out as 4294967295; cast it back to int32_t to get the sign.
        return static_cast<uint32_t>(ColIdx);
    case KuvTileIdxSlot::Row:
        return static_cast<uint32_t>(RowIdx);
    case KuvTileIdxSlot::Z:
        return ZIdx;
    case KuvTileIdxSlot::T:
        return TIdx;
    case KuvTileIdxSlot::C:
        return CIdx;
    case KuvTileIdxSlot::L:
        return LIdx;
    case KuvTileIdxSlot::P:
        return PIdx;
    default:
        VORDAL_ASSERT_FAIL();
    }
}

// The order here is Z, C, L, T, not the storage order Z, T, C, L; the fields share one type, so a
// swap would compile unnoticed. Column, row and pyramid level are left out, so the tiles of one
// frame give equal indexes.
CFrameIdx CDecompressedKuvTileIdx::FrameIdx() const { return CFrameIdx(ZIdx, CIdx, LIdx, TIdx); }

std::string CDecompressedKuvTileIdx::ToString() const
{
    return "{ColIdx=" + std::to_string(ColIdx) + ", RowIdx=" + std::to_string(RowIdx) +
           ", ZIdx=" + std::to_string(ZIdx) + ", TIdx=" + std::to_string(TIdx) + ", CIdx=" + std::to_string(CIdx) +
           ", LIdx=" + std::to_string(LIdx) + ", PIdx=" + std::to_string(PIdx) + "}";
}
