/*
 * Builds the tile map of a frame and moves from one stored tile to the next, for two kinds of
 * storage. With a tile-data file, a frame picks its records out of a list shared by the whole
 * stack, and each record links back to its tile; otherwise the tiles come from the frame's TIFF
 * directory in the container. The container's libtiff handle is shared between frames, so the
 * directory is selected again each time the handle is fetched. Following the disk order can make
 * another frame build its tiles first.
 */
#include "ZygLoader/ZygFrame.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/TileFile/JpegTables.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

// Directory indexes libtiff can select on the container.
constexpr uint32_t kLargestTiffIfdIdx = 65535;
// Each stored tile takes at least an offset and a byte count in the file.
constexpr uint64_t kSmallestStoredTileBytes = 8;

// Whether the record lies inside the level's grid, compared as signed.
bool IsInsideLevel(const CDecompressedKuvTileIdx& idx, CDeepZoomPyramidLevel& level)
{
    return static_cast<int64_t>(idx.ColIdx) < static_cast<int64_t>(level.NumOfCols()) &&
           static_cast<int64_t>(idx.RowIdx) < static_cast<int64_t>(level.NumOfRows());
}

// Owns a tile until the map takes it; a key already present is an
// assertion.
void Insert(CDeepZoomTiles& tiles, const CDeepZoomTileIdx& key, std::unique_ptr<CDeepZoomTile> tile)
{
    // The emplace is the assertion's argument, so the macro has to evaluate it in every build. The
    // map holds plain pointers, and the release comes only after the insertion, so a tile is still
    // freed if emplace throws.
    VORDAL_ASSERT(tiles.emplace(key, tile.get()).second);
    tile.release();
}

// Records whose tile link was set by a build that has not yet succeeded.
struct RecordLinks {
    RecordLinks() = default;
    RecordLinks(const RecordLinks&) = delete;
    RecordLinks& operator=(const RecordLinks&) = delete;
    // Runs on every way out of the build, exceptions included. A successful build empties the list
    // first, so nothing is unlinked then.
    ~RecordLinks()
    {
        for (CKuvTile* record : made) {
            record->DeepZoomTile = nullptr;
        }
    }
    std::vector<CKuvTile*> made;
};

}  // namespace

void SelectTiffDirectory(TIFF* tif, uint32_t directory)
{
    VORDAL_ASSERT(directory <= kLargestTiffIfdIdx);
    if (TIFFCurrentDirectory(tif) != directory) {
        // tdir_t has only 16 bits in some libtiff versions; the limit asserted above keeps the
        // cast lossless.
        CIA::TIFFSetDirectory(tif, static_cast<tdir_t>(directory));
    }
}

CZygFrame::CZygFrame(CZygMultiDimImage& parentImg, CFrameIdx& idx, CZygMetaDataForImgFrame& metaData)
    : CFrame(parentImg, idx), _MetaData(metaData)
{
}

CZygMultiDimImage& CZygFrame::Stack() { return dynamic_cast<CZygMultiDimImage&>(ParentMultiDimImg()); }

// X, Y and P are skipped because one frame holds tiles of many columns, rows and levels. A frame
// at Z=2, C=1 takes a record with Z=2, C=1, P=3 and refuses one with Z=2, C=0. A dimension that is
// absent from the frame's coordinates is not compared.
bool CZygFrame::IsOfThisFrame(const CDecompressedKuvTileIdx& idx)
{
    for (auto& [type, coordinate] : Coords()) {
        switch (type) {
        case DimensionType::DimensionType_X:
        case DimensionType::DimensionType_Y:
        case DimensionType::DimensionType_P:
            continue;
        case DimensionType::DimensionType_Z:
            if (idx.ZIdx != coordinate->Index()) {
                return false;
            }
            continue;
        case DimensionType::DimensionType_T:
            if (idx.TIdx != coordinate->Index()) {
                return false;
            }
            continue;
        case DimensionType::DimensionType_L:
            if (idx.LIdx != coordinate->Index()) {
                return false;
            }
            continue;
        case DimensionType::DimensionType_C:
            if (idx.CIdx != coordinate->Index()) {
                return false;
            }
            continue;
        default:
            // The record is not compared along any other dimension, so a frame with such a
            // coordinate matches no record.
            return false;
        }
    }
    return true;
}

uint32_t CZygFrame::TiffIfdIdx()
{
    CZygMetaDataForFrameTiffIfd* ifd = _MetaData.FrameTiffIfd();
    VORDAL_ASSERT(ifd != nullptr);
    return ifd->IdxOfTiffIfd();
}

TIFF* CZygFrame::TiffFilePtr()
{
    auto& doc = dynamic_cast<CZygImgDoc&>(ParentMultiDimImg().ParentImgDoc());
    TIFF* tif = doc.AsTiffFilePtr();
    VORDAL_ASSERT(tif != nullptr);
    const uint32_t d = TiffIfdIdx();
    VLOG("idxOfIfd=%u", d);
    // Another frame may have moved the shared handle since the last call, so the directory is
    // selected on every call and not just when the file is opened.
    SelectTiffDirectory(tif, d);
    return tif;
}

bool CZygFrame::DeepZoomTiles_init(CDeepZoomTiles& tiles)
{
    VORDAL_ASSERT(tiles.empty());
    return Stack().UsesKuvFile() ? KuvDeepZoomTiles_init(tiles) : TiffDeepZoomTiles_init(tiles);
}

// Splits the stack's list of unassigned records: this frame's become tiles, the rest stay for the
// other frames. From six records of which two match, the map gets two tiles and the list keeps
// four. The list and the links change for good only at the end, so a failed build can be repeated.
bool CZygFrame::KuvDeepZoomTiles_init(CDeepZoomTiles& tiles)
{
    CZygMultiDimImage& stack = Stack();
    CKuvTiles& unmapped = stack.KuvTilesNotYetMappedToFrames();
    std::vector<CDeepZoomPyramidLevel*>& levels = stack.DeepZoomPyramidLevels();
    CKuvTiles others;
    // Records linked to a tile made here; unlinked again unless the build
    // succeeds, since the base then deletes the tiles.
    RecordLinks links;
    for (CKuvTile* record : unmapped) {
        if (!IsOfThisFrame(record->Idx)) {
            others.push_back(record);
            continue;
        }
        const uint32_t levelIdx = record->Idx.PIdx;
        // The record's P index selects the level directly, so it must name an existing entry
        // before it is used as a subscript.
        VORDAL_ASSERT(levelIdx < levels.size() && levels[levelIdx] != nullptr);
        CDeepZoomPyramidLevel& level = *levels[levelIdx];
        if (!IsInsideLevel(record->Idx, level)) {
            // The list stays as it was; the base discards what was made.
            return false;
        }
        // Only a record without a tile is noted, because the tile's constructor leaves an existing
        // link alone and undoing must not clear a link made earlier. Noting it before the tile is
        // made also covers an exception in between.
        if (record->DeepZoomTile == nullptr) {
            links.made.push_back(record);
        }
        Insert(tiles, CDeepZoomTileIdx(record->Idx.ColIdx, record->Idx.RowIdx, levelIdx),
               std::make_unique<CZygDeepZoomTile>(*record, *this, level, record->Idx.ColIdx, record->Idx.RowIdx));
    }
    // Reached only when every record of the frame fitted its level; until here the shared list is
    // untouched.
    unmapped = std::move(others);
    // Emptying the list makes the links permanent, as the destructor of links then finds nothing
    // to undo.
    links.made.clear();
    return true;
}

bool CZygFrame::TiffDeepZoomTiles_init(CDeepZoomTiles& tiles)
{
    CZygMultiDimImage& stack = Stack();
    if (stack.IsKuvFileMissing()) {
        errno = EREMOTE;
        throw "TODO: Need to read coarse data in case of missing KUV file!";
    }
    TIFF* tif = TiffFilePtr();
    uint32_t width = 0;
    uint32_t length = 0;
    CIA::TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    CIA::TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
    if (!CIA::TIFFIsTiled(tif)) {
        const tstrip_t strips = CIA::TIFFNumberOfStrips(tif);
        // Strips form a single column at level 0, with the strip number as the row: three strips
        // give the keys (0, 0), (0, 1) and (0, 2).
        for (tstrip_t s = 0; s < strips; ++s) {
            Insert(tiles, CDeepZoomTileIdx(0, static_cast<int32_t>(s), 0), std::make_unique<CZygTiffTile>(*this, 0, s));
        }
        return true;
    }
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    CIA::TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    CIA::TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
    // The directory's tile size has to agree with what the stack answers for level 0.
    VORDAL_ASSERT(tileWidth == stack.DeepZoomTilePixelWidth(0) && tileLength == stack.DeepZoomTilePixelHeight(0));
    // Both values are divisors below; a missing tag leaves its variable at 0 and ends here.
    VORDAL_ASSERT(tileWidth != 0 && tileLength != 0);
    // No more tiles than the container has room for.
    const uint64_t columns = (static_cast<uint64_t>(width) + tileWidth - 1) / tileWidth;
    // Rounds up so that a partly filled last tile counts: a width of 1000 with tiles of 256 gives
    // 1255 / 256 = 4 columns. The 64-bit sum cannot wrap even for the largest 32-bit size.
    const uint64_t rows = (static_cast<uint64_t>(length) + tileLength - 1) / tileLength;
    // Checked before the loops so that a huge claimed image size cannot create a flood of tiles: a
    // container of 8000 bytes allows at most 1000. Both factors fit in 32 bits, so the product
    // does not overflow.
    VORDAL_ASSERT(columns * rows <= stack.ParentImgDoc().FileSize() / kSmallestStoredTileBytes);
    for (uint64_t row = 0; row < rows; ++row) {
        for (uint64_t column = 0; column < columns; ++column) {
            Insert(tiles, CDeepZoomTileIdx(static_cast<int32_t>(column), static_cast<int32_t>(row), 0),
                   std::make_unique<CZygTiffTile>(*this, static_cast<uint32_t>(column), static_cast<uint32_t>(row)));
        }
    }
    return true;
}

uint32_t CZygFrame::TileFileDirectory()
{
    CDeepZoomTiles& tiles = DeepZoomTiles();
    // Level 0 is preferred because tiles of different levels may lie in different directories; the
    // map's first tile stands in when there is none.
    const auto atLevel0 = std::find_if(tiles.begin(), tiles.end(),
                                       [](const auto& tile) { return tile.first.PyramidLevelIdx() == 0; });
    const auto chosen = atLevel0 != tiles.end() ? atLevel0 : tiles.begin();
    VORDAL_ASSERT(chosen != tiles.end());
    // The cast throws for tiles taken from the container, so this may be asked only of a stack
    // that uses a tile-data file.
    return dynamic_cast<CZygDeepZoomTile&>(*chosen->second).MetaData().TiffIFD;
}

// A null result comes with no tables to return; otherwise the tables are copied into a block of
// their own, independent of the source array. The block comes from malloc, so it has to be
// released with free.
CArrayStartAndSize<unsigned char> CZygFrame::JpegTables_init()
{
    CZygMultiDimImage& stack = Stack();
    std::vector<unsigned char> tables;
    if (stack.UsesKuvFile()) {
        CKuvFile* file = stack.KuvFile();
        if (file == nullptr) {
            return {nullptr, 0};
        }
        if (!file->IsOmeType()) {
            // A Kuv file is no TIFF file: it has no tables.
            errno = ENODATA;
            return {nullptr, 0};
        }
        // Tested first because TileFileDirectory asserts on a frame without tiles.
        if (DeepZoomTiles().empty()) {
            errno = ENODATA;
            return {nullptr, 0};
        }
        const CArrayStartAndSize<unsigned char> own = file->JpegTablesOfDirectory(TileFileDirectory());
        tables.assign(own.Arr, own.Arr + own.Size);
    } else {
        tables = JpegTablesOfCurrentDirectory(TiffFilePtr());
    }
    auto* copy = static_cast<unsigned char*>(std::malloc(tables.size()));
    VORDAL_ASSERT(copy != nullptr);
    std::memcpy(copy, tables.data(), tables.size());
    return {copy, static_cast<uint32_t>(tables.size())};
}

CZygDeepZoomTile::CZygDeepZoomTile(CKuvTile& record, CZygFrame& frame, CDeepZoomPyramidLevel& level, int32_t colIdx,
                                   int32_t rowIdx)
    : CDeepZoomTile(frame, level, colIdx, rowIdx), _MetaData(record)
{
    if (_MetaData.DeepZoomTile == nullptr) {
        // NextTileOnDisk of the preceding record finds this tile through the link.
        _MetaData.DeepZoomTile = this;
    }
}

CArrayStartAndSize<unsigned char> CZygDeepZoomTile::JpegTables()
{
    auto& stack = dynamic_cast<CZygMultiDimImage&>(ParentFrame().ParentMultiDimImg());
    CKuvFile* file = stack.KuvFile();
    // The directories of an OME-TIFF file each carry their own tables; a Kuv
    // file has none, and tiles other than Jpeg7 use none: the frame says so.
    if (file == nullptr || !file->IsOmeType() || Channel().CompressionType() != PixelFrameCompressionType::Jpeg7) {
        return CDeepZoomTile::JpegTables();
    }
    return file->JpegTablesOfDirectory(_MetaData.TiffIFD);
}

// Follows the chain of records, not the grid, so the next tile may belong to another frame or
// level.
CDeepZoomTile* CZygDeepZoomTile::NextTileOnDisk()
{
    CKuvTile* next = _MetaData.NextTileOnDisk;
    if (next == nullptr) {
        return nullptr;
    }
    // A missing link means that the record's frame has not built its tiles yet.
    if (next->DeepZoomTile == nullptr) {
        CFrames& frames = ParentFrame().ParentMultiDimImg().Frames();
        const auto frame = frames.find(next->Idx.FrameIdx());
        VORDAL_ASSERT(frame != frames.end());
        // Called for its side effect: building the map constructs the tiles, and their
        // constructors set the link that is checked next.
        frame->second->DeepZoomTiles();
        VORDAL_ASSERT(next->DeepZoomTile != nullptr);
    }
    CZygDeepZoomTile* tile = next->DeepZoomTile;
    VORDAL_ASSERT(static_cast<int64_t>(tile->RowIdx()) < static_cast<int64_t>(tile->ParentLevel().NumOfRows()));
    return tile;
}

CZygTiffTile::CZygTiffTile(CFrame& frame, uint32_t colIdx, uint32_t rowIdx) : CTiffDeepZoomTile(frame, colIdx, rowIdx)
{
}

TIFF* CZygTiffTile::TiffFilePtr() { return dynamic_cast<CZygFrame&>(ParentFrame()).TiffFilePtr(); }

// Walks row by row: in a grid of 4 columns and 3 rows, (3, 0) is followed by (0, 1), and (3, 2) by
// the next frame.
CDeepZoomTile* CZygTiffTile::NextTileOnDisk()
{
    auto& frame = dynamic_cast<CZygFrame&>(ParentFrame());
    auto& stack = dynamic_cast<CZygMultiDimImage&>(frame.ParentMultiDimImg());
    // The keys below all use level 0, which is right only while the stack has a single level.
    VORDAL_ASSERT(stack.DeepZoomPyramidLevels().size() == 1);
    const int64_t columns = ParentLevel().NumOfCols();
    const int64_t rows = ParentLevel().NumOfRows();
    if (RowIdx() + 1 == rows && ColIdx() + 1 == columns) {
        // Frames are ordered by their directory index in the container here, not by their
        // coordinates.
        CFrame* next = stack.NextFrameOnDisk(frame.TiffIfdIdx());
        if (next == nullptr) {
            return nullptr;
        }
        // Builds the next frame's map if needed, which selects that frame's directory on the
        // shared handle; a caller still reading this frame must select its own again.
        CDeepZoomTiles& tiles = next->DeepZoomTiles();
        const auto first = tiles.find(CDeepZoomTileIdx(0, 0, 0));
        VORDAL_ASSERT(first != tiles.end());
        return first->second;
    }
    const CDeepZoomTileIdx key = ColIdx() + 1 == columns ? CDeepZoomTileIdx(0, RowIdx() + 1, 0)
                                                         : CDeepZoomTileIdx(ColIdx() + 1, RowIdx(), 0);
    CDeepZoomTiles& tiles = frame.DeepZoomTiles();
    const auto found = tiles.find(key);
    VORDAL_ASSERT(found != tiles.end());
    return found->second;
}
