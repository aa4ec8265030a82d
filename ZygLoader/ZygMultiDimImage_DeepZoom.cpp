// Pyramid levels of a stack, their tile sizes and the cropping of the
// level-0 tile grid.
#include <cerrno>
#include <memory>

#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "ZygLoader/TileFile/KuvDeepZoomPyramidLevel.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/ZygFrame.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"
#include "ZygLoader/ZygTiffDeepZoomPyramidLevel.h"

namespace {

constexpr const char* kKuvFileMissing = "KUV file missing! TODO: try and read coarse data.";

// The tile size of a TIFF directory: the tile's when tiled, else the
// image width or the rows of one strip.
uint32_t TiffTileWidth(TIFF* tif)
{
    uint32_t width = 0;
    CIA::TIFFGetField(tif, CIA::TIFFIsTiled(tif) ? TIFFTAG_TILEWIDTH : TIFFTAG_IMAGEWIDTH, &width);
    VORDAL_ASSERT(width != 0);
    return width;
}

// The rows of a tile, or of a full strip (the last strip may be shorter,
// so the length divided by the strip count can fall short of them); at
// most the image's length. Without RowsPerStrip the image is one strip
// unless the tag is required.
uint32_t TiffTileHeight(TIFF* tif, bool rowsPerStripRequired)
{
    uint32_t height = 0;
    if (CIA::TIFFIsTiled(tif)) {
        CIA::TIFFGetField(tif, TIFFTAG_TILELENGTH, &height);
    } else {
        uint32_t length = 0;
        CIA::TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
        height = length;
        if (rowsPerStripRequired) {
            CIA::TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &height);
        } else {
            CIA::TIFFGetField_mayFail(tif, TIFFTAG_ROWSPERSTRIP, &height);
        }
        height = std::min(height, length);
    }
    VORDAL_ASSERT(height != 0);
    return height;
}

}  // namespace

bool CZygMultiDimImage::DeepZoomPyramidLevels_init(std::vector<CDeepZoomPyramidLevel*>& levels)
{
    VORDAL_ASSERT(levels.empty());
    if (!UsesKuvFile()) {
        if (IsKuvFileMissing()) {
            errno = EREMOTE;
            throw kKuvFileMissing;
        }
        levels.push_back(new CZygTiffDeepZoomPyramidLevel(*this));
        return true;
    }
    CKuvFile* file = KuvFile();
    if (file == nullptr) {
        errno = EACCES;
        throw "KUV File is open in some other process in write mode.";
    }
    CKuvTiles& tiles = file->KuvTiles();
    try {
        VORDAL_ASSERT(!tiles.empty());
        CKuvTiles tilesForThisLevel;
        uint32_t maxLevel = 0;
        for (size_t i = 0; i < tiles.size(); ++i) {
            tilesForThisLevel.push_back(tiles[i]);
            const uint32_t level = tiles[i]->Idx.PIdx;
            maxLevel = std::max(maxLevel, level);
            const bool last = i + 1 == tiles.size();
            const uint32_t next = last ? level : tiles[i + 1]->Idx.PIdx;
            if (!last) {
                // Levels are grouped, ascending.
                VORDAL_ASSERT(next == level || next >= level + 1ULL);
                if (next == level) {
                    continue;
                }
            }
            VORDAL_ASSERT(level <= kLargestPyramidLevelID);
            levels.push_back(new CKuvDeepZoomPyramidLevel(static_cast<uint16_t>(level), *this, tilesForThisLevel));
            tilesForThisLevel.clear();
            for (uint64_t skipped = level + 1ULL; !last && skipped < next; ++skipped) {
                levels.push_back(nullptr);
            }
        }
        // The vector index is the level number: the first tiles are level 0.
        VORDAL_ASSERT(levels.size() == maxLevel + 1ULL);
    } catch (...) {
        DeleteAllAndClear(levels);
        throw;
    }
    return true;
}

bool CZygMultiDimImage::DeepZoomTilePixelWidth_init(uint32_t& out, uint16_t key)
{
    return DeepZoomTilePixelSize_init(out, key, true);
}

bool CZygMultiDimImage::DeepZoomTilePixelHeight_init(uint32_t& out, uint16_t key)
{
    return DeepZoomTilePixelSize_init(out, key, false);
}

bool CZygMultiDimImage::DeepZoomTilePixelSize_init(uint32_t& out, uint16_t key, bool width)
{
    VORDAL_ASSERT(out == kUnknownUint32);
    if (UsesKuvFile()) {
        CKuvFile* file = KuvFile();
        if (file == nullptr) {
            return false;
        }
        out = width ? file->TilePixelWidth() : file->TilePixelHeight();
        if (_IsOmeTiffKuvFile) {
            TIFF* tif = file->TiffFilePtr();
            // The level's directory stays selected.
            SelectTiffDirectory(tif, key);
            // A tile file without RowsPerStrip holds its image in one strip.
            out = width ? TiffTileWidth(tif) : TiffTileHeight(tif, false);
        }
        return true;
    }
    if (IsKuvFileMissing()) {
        errno = EREMOTE;
        throw kKuvFileMissing;
    }
    TIFF* tif = dynamic_cast<CZygImgDoc&>(ParentImgDoc()).AsTiffFilePtr();
    VORDAL_ASSERT(tif != nullptr);
    const tdir_t previous = TIFFCurrentDirectory(tif);
    TiffFilePtrSetToIfdOf1stFrame();
    out = width ? TiffTileWidth(tif) : TiffTileHeight(tif, true);
    SelectTiffDirectory(tif, previous);
    return true;
}

uint32_t CZygMultiDimImage::PixelWidthForLevel(uint32_t level)
{
    if (level == 0) {
        return PixelWidth();
    }
    // Halved once per level, each halving rounded up.
    return static_cast<uint32_t>((static_cast<uint64_t>(PixelWidthForLevel(level - 1)) + 1) / 2);
}

bool CZygMultiDimImage::LeftCroppingOfLevel0TileMatrixInPixels_init(int32_t& out)
{
    return CroppingOfLevel0_init(out, 0);
}

bool CZygMultiDimImage::TopCroppingOfLevel0TileMatrixInPixels_init(int32_t& out)
{
    return CroppingOfLevel0_init(out, 1);
}

bool CZygMultiDimImage::CroppingOfLevel0_init(int32_t& out, size_t position)
{
    if (!UsesKuvFile()) {
        out = 0;
        return true;
    }
    std::vector<CZygMetaDataForImgFrame*>* frames = _MetaData.ImgFrames();
    VORDAL_ASSERT(frames != nullptr && !frames->empty());
    CZygMetaDataForKuvFile* kuv = frames->front()->KuvFile();
    CArrayStartAndSize<int>* shift =
        kuv != nullptr ? kuv->TileMatrixPixelOriginShiftFromCroppedImgPixelOrigin() : nullptr;
    constexpr uint32_t kShiftValues = 2;
    if (shift == nullptr || shift->Arr == nullptr || shift->Size < kShiftValues) {
        return false;
    }
    out = shift->Arr[position];
    return true;
}
