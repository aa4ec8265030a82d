#pragma once
// The container of one shown stack (ID 1) over Z whose pixels lie in a
// tile-data file beside it, or in TIFF directories of the container; shared
// by the tests, the tile-read fuzz target and its seeds, and the tile
// benchmark (none of which needs a test framework for it).
#include <cstdint>
#include <vector>

#include "KuvFileWriter.h"
#include "OmeTiffFixture.h"
#include "ZygStackBuilder.h"

namespace vordal::zygtest {

struct TileStackSpec {
    uint32_t width = 1000;
    uint32_t height = 600;
    // Further fields of the first frame's tile-data field.
    std::vector<ZygField> tileFields;
    // Directory of each frame in the container (TIFF-stored stacks); for a
    // tile-data stack, one more frame node for each after the first.
    std::vector<uint32_t> directories = {0, 1};
    // Fields of the stack's properties node.
    std::vector<ZygField> props = {};
};

// With tileData, two planes whose first frame names the tile-data file;
// otherwise one plane per directory of the spec.
Bytes TileStackContainer(const TileStackSpec& spec, bool tileData);

// Entries of these index values (stored order) in blocks of blockBytes
// each, one after the other right after the table.
void SetKuvEntries(KuvFileContent& content, const std::vector<std::vector<int32_t>>& tiles, uint32_t blockBytes);

// A Kuv file of this content whose blocks follow its table, each block
// patterned by its entry number (TilePattern).
KuvBytes KuvWithPatternedBlocks(const KuvFileContent& content);

// A single LONG value written into a TIFF file after libtiff wrote it.
struct TiffLongPatch {
    uint32_t directory;
    uint16_t tag;
    uint32_t value;
};

// The bytes of an OME-TIFF file of these directories written by libtiff,
// with the patches applied in order (little-endian files only).
std::string OmeTiffBytes(const std::vector<OmeTiffDirectory>& directories,
                         const std::optional<std::string>& description,
                         const std::vector<TiffLongPatch>& patches = {},
                         TiffByteOrder order = TiffByteOrder::Little);

// A tile side whose 8-bit tile takes 2 GiB.
constexpr uint32_t kTwoGibTileSide = 46336;

// Two 16 x 16 planes of one uncompressed 8-bit tile each, whose directories
// declare tiles of side x side pixels that the 256 stored bytes cannot back.
std::string OmeTiffDeclaringTileSide(uint32_t side, const std::optional<std::string>& description);

}  // namespace vordal::zygtest
