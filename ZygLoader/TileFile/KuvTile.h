#pragma once
// One entry of a tile-data file's tile table, and the table itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "ZygLoader/TileFile/DecompressedKuvTileIdx.h"

class CZygDeepZoomTile;

class CKuvTile {
public:
    // A tile of a Kuv file.
    CKuvTile() = default;
    // A tile of an OME-TIFF file, stored in TIFF directory tiffIfd.
    explicit CKuvTile(uint16_t tiffIfd);
    virtual ~CKuvTile() = default;
    CKuvTile(const CKuvTile&) = delete;
    CKuvTile& operator=(const CKuvTile&) = delete;

    CDecompressedKuvTileIdx Idx;
    uint64_t BlockOffset = 0;
    uint32_t BlockSize = 0;
    uint16_t TiffIFD = 0;
    bool _IsOmeTiff = false;
    // Not owned: the tile stored next, null for the last one.
    CKuvTile* NextTileOnDisk = nullptr;
    // Not owned: made by a frame on first use.
    CZygDeepZoomTile* DeepZoomTile = nullptr;
};

// Tile records in file order; not owned.
using CKuvTiles = std::vector<CKuvTile*>;

// Tile records in file order, owned: a reader that fails half-way leaves
// nothing behind.
class COwnedKuvTiles {
public:
    COwnedKuvTiles() = default;
    ~COwnedKuvTiles();
    COwnedKuvTiles(const COwnedKuvTiles&) = delete;
    COwnedKuvTiles& operator=(const COwnedKuvTiles&) = delete;

    // Appends the tile and returns it.
    CKuvTile& Append(std::unique_ptr<CKuvTile> tile);
    CKuvTiles& Tiles() { return _Tiles; }
    const CKuvTiles& Tiles() const { return _Tiles; }

private:
    CKuvTiles _Tiles;
};
