#include "ZygLoader/TileFile/KuvTile.h"

CKuvTile::CKuvTile(uint16_t tiffIfd) : TiffIFD(tiffIfd), _IsOmeTiff(true) {}

CKuvTileBlock::CKuvTileBlock(size_t capacity)
    : _Room(std::allocator<CKuvTile>().allocate(capacity)), _Capacity(capacity)
{
}

CKuvTileBlock::~CKuvTileBlock()
{
    // Each was made a CKuvTile here: the qualified call needs no virtual
    // dispatch, so the loop costs nothing for its trivial body.
    for (size_t i = 0; i < _Made; ++i) {
        _Room[i].CKuvTile::~CKuvTile();
    }
    std::allocator<CKuvTile>().deallocate(_Room, _Capacity);
}

CKuvTile& COwnedKuvTiles::Append(std::unique_ptr<CKuvTile> tile)
{
    _Tiles.push_back(tile.get());
    _Single.push_back(std::move(tile));
    return *_Single.back();
}

void COwnedKuvTiles::ReserveKuvTiles(size_t count)
{
    _Blocks.push_back(std::make_unique<CKuvTileBlock>(count));
    _Tiles.reserve(_Tiles.size() + count);
}
