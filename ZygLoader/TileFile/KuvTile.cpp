#include "ZygLoader/TileFile/KuvTile.h"

CKuvTile::CKuvTile(uint16_t tiffIfd) : TiffIFD(tiffIfd), _IsOmeTiff(true) {}

COwnedKuvTiles::~COwnedKuvTiles()
{
    for (CKuvTile* tile : _Tiles) {
        delete tile;
    }
}

CKuvTile& COwnedKuvTiles::Append(std::unique_ptr<CKuvTile> tile)
{
    _Tiles.push_back(tile.get());
    return *tile.release();
}
