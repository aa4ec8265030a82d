#pragma once
// One entry of a tile-data file's tile table, and the table itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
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

// Room for Kuv tiles in one allocation, each constructed when taken (one
// pass over the memory, not a construction pass before the parse).
class CKuvTileBlock {
public:
    explicit CKuvTileBlock(size_t capacity);
    ~CKuvTileBlock();
    CKuvTileBlock(const CKuvTileBlock&) = delete;
    CKuvTileBlock& operator=(const CKuvTileBlock&) = delete;

    // A new Kuv tile of the block; null when the block is full.
    CKuvTile* Make() { return _Made < _Capacity ? new (_Room + _Made++) CKuvTile() : nullptr; }

private:
    CKuvTile* const _Room;
    const size_t _Capacity;
    size_t _Made = 0;
};

// Tile records in file order, owned: a reader that fails half-way leaves
// nothing behind. Kuv tiles of a table are made together in one block, so
// that a large table costs one allocation, not one per entry.
class COwnedKuvTiles {
public:
    COwnedKuvTiles() = default;
    COwnedKuvTiles(const COwnedKuvTiles&) = delete;
    COwnedKuvTiles& operator=(const COwnedKuvTiles&) = delete;

    // Appends the tile and returns it.
    CKuvTile& Append(std::unique_ptr<CKuvTile> tile);
    // Room for count more Kuv tiles, taken by AppendKuvTile.
    void ReserveKuvTiles(size_t count);
    // Appends a new Kuv tile, in the reserved room while it lasts, and
    // returns it.
    CKuvTile& AppendKuvTile()
    {
        CKuvTile* tile = _Blocks.empty() ? nullptr : _Blocks.back()->Make();
        if (tile == nullptr) {
            return Append(std::make_unique<CKuvTile>());
        }
        _Tiles.push_back(tile);
        return *tile;
    }
    CKuvTiles& Tiles() { return _Tiles; }
    const CKuvTiles& Tiles() const { return _Tiles; }

private:
    CKuvTiles _Tiles;
    std::vector<std::unique_ptr<CKuvTile>> _Single;
    // The last one takes the next Kuv tiles.
    std::vector<std::unique_ptr<CKuvTileBlock>> _Blocks;
};
