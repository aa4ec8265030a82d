#pragma once
// The position of one tile of a tile-data file: tile column and row, the
// indexes along Z, T, C and L, and the pyramid level.
#include <cstdint>
#include <string>

#include "CommonImageAccess/Dimension/DimensionType.h"
#include "CommonImageAccess/Frame/FrameIdx.h"

class CZygMultiDimImage;

// Slot numbers of the seven index values, in storage order.
struct KuvTileIdxSlot {
    enum E : uint32_t { Col = 0, Row = 1, Z = 2, T = 3, C = 4, L = 5, P = 6 };
};
constexpr uint32_t kNumOfKuvTileIdxSlots = 7;

class CDecompressedKuvTileIdx {
public:
    // Column and row may be negative: tiles left of or above the origin.
    int32_t ColIdx = 0;
    int32_t RowIdx = 0;
    uint32_t ZIdx = 0;
    uint32_t TIdx = 0;
    uint32_t CIdx = 0;
    uint32_t LIdx = 0;
    uint32_t PIdx = 0;

    // Index values per tile-table entry of the stack's tile-data file;
    // errno ENOEXEC (and 0) for a stack without a points-per-dimension list.
    static uint32_t ExpectedNumOfElesInKuvTileIdx(CZygMultiDimImage& stack);
    // Fills table (room for seven) with the slot of each stored position,
    // kKuvDroppedPosition for one that is read and dropped; false with errno
    // ENOEXEC when the stack cannot be mapped.
    static bool Populate__IndexesInTileIndexToCopyTo(CZygMultiDimImage& stack, uint32_t* table);

    // The slot of a dimension; X, Y, Z, T, L, C and P only.
    static uint32_t Idx(DimensionType::E type);
    // Stores value in slot (column and row take it as signed).
    void Set(uint32_t slot, int32_t value);
    // The slot's value, column and row reinterpreted as unsigned.
    uint32_t Get(uint32_t slot) const;

    CFrameIdx FrameIdx() const;
    std::string ToString() const;
};
