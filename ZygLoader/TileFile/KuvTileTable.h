#pragma once
// The readers of a Kuv tile-data file: file header, additional header and
// tile table. They work on a reader of the file and a small description of
// the stack's layout, so that they need no stack.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CommonImageAccess/Dimension/DimensionType.h"
#include "CommonUtil/PluginOnly/BinaryFileReader.h"
#include "ZygLoader/TileFile/DecompressedKuvTileIdx.h"
#include "ZygLoader/TileFile/KuvAdditionalHeader.h"
#include "ZygLoader/TileFile/KuvTile.h"

class CZygMultiDimImage;

// Room of the position-to-slot table: column, row, four list entries, level.
constexpr uint32_t kMaxKuvIndexPositions = 7;
// A stored position whose value is read and dropped.
constexpr uint32_t kKuvDroppedPosition = 0xFFFFFFFF;
// The only stored position that may be dropped.
constexpr uint32_t kKuvDroppablePosition = 2;
// Bytes of a table entry besides its index values: the count, the block
// offset and size, and a final word.
constexpr uint64_t kKuvTableEntryFixedBytes = 20;
constexpr uint64_t kKuvIndexValueBytes = 4;
constexpr uint64_t kKuvVolumeHeaderBytes = 64;
constexpr uint64_t kKuvAdditionalHeaderBytes = 172;
// Most bytes of the tile table read at once: tables up to this size take
// one read, larger ones are read and parsed in parts of whole entries.
constexpr uint64_t kKuvTableReadBytes = uint64_t{16} << 20;

// What the tile table's index values depend on in a stack.
struct KuvStackLayout {
    // The stack stores a points-per-dimension list.
    bool hasPointsList = true;
    // For each list entry the dimension it counts, or Dummy.
    std::vector<DimensionType::E> entries;
    // The stack has one of Z, T, L and C.
    bool hasZtlcDimension = false;
    bool hasPDimension = true;
    // Points of each of Z, T, L and C that the stack has.
    std::map<DimensionType::E, uint32_t> pointsPerDimension;
    // UTF-8, for the log.
    std::string stackName;
};

// The layout of a stack. For a stack without a points list only
// hasPointsList is filled (errno ENOEXEC).
KuvStackLayout KuvStackLayoutOf(CZygMultiDimImage& stack);

// Count and slots of the stored index values of every table entry.
struct KuvIndexPositions {
    uint32_t count = 0;
    uint32_t slots[kMaxKuvIndexPositions] = {};
};

// False with errno ENOEXEC for a stack without a points list and for more
// positions than the table has room for (logged). A stack without a P
// dimension is an assertion.
bool KuvIndexPositionsOf(const KuvStackLayout& layout, KuvIndexPositions& out);

// The 64-byte file header at offset 0; a short file is an assertion.
void ReadKuvVolumeHeader(CommonUtil::CBinaryFileReader& reader, CKuvVolumeHeader& header);

// The additional header at offset. Offset 0 is logged and gives false with
// errno ENOEXEC; a header outside the file and refused field values are
// assertions.
bool ReadKuvAdditionalHeader(CommonUtil::CBinaryFileReader& reader, uint64_t offset, CKuvAdditionalHeader& header);

// What the tile table gives.
struct KuvTileTable {
    uint32_t ExpectedNumOfElesInKuvTileIdx = 0;
    uint32_t IndexesInDecompressedKuvTileIdxToCopyTo[kMaxKuvIndexPositions] = {};
    // Largest column, row, Z, T, C and L found; the level slot stays 0.
    CDecompressedKuvTileIdx MaxKuvTileDimIndexes;
    COwnedKuvTiles KuvTiles;
};

// Reads every entry of the tile table, chained in file order, and checks the
// largest indexes against the stack's point counts. False with errno
// ENOEXEC when the stack cannot be mapped, the table passes the end of the
// file (checked before any entry is read) or the counts disagree; refused
// entries are assertions.
bool ReadKuvTileTable(CommonUtil::CBinaryFileReader& reader, const CKuvVolumeHeader& header,
                      const KuvStackLayout& layout, KuvTileTable& table);

// Every Z, T, L and C point count must be the largest index found + 1;
// the first that is not is logged and gives false with errno ENOEXEC.
bool ValidateKuvDimCounts(const KuvStackLayout& layout, const CDecompressedKuvTileIdx& maxIndexes);
