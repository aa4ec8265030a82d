#pragma once
// A frame of a Zyg stack and its stored tiles: records of the stack's
// tile-data file, or tiles and strips of the frame's TIFF directory in the
// container.
#include <tiffio.h>

#include <cstdint>

#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Tiff/TiffDeepZoomTile.h"
#include "ZygLoader/TileFile/KuvTile.h"
#include "ZygLoader/ZYGFormat.h"

class CZygMultiDimImage;

class CZygFrame : public CFrame {
public:
    // Takes the index over; it must be 0 along every dimension the stack
    // lacks.
    CZygFrame(CZygMultiDimImage& parentImg, CFrameIdx& idx, CZygMetaDataForImgFrame& metaData);
    ~CZygFrame() override = default;

    CZygMetaDataForImgFrame& MetaData() { return _MetaData; }
    // Whether a tile record lies on this frame's Z, T, L and C indexes.
    bool IsOfThisFrame(const CDecompressedKuvTileIdx& idx);
    // The container handle on this frame's directory.
    TIFF* TiffFilePtr();
    // This frame's directory in the container.
    uint32_t TiffIfdIdx();
    // The tile-data file's directory of this frame's tiles at level 0 (of
    // its first tile when it has none there); a frame without tiles is an
    // assertion.
    uint32_t TileFileDirectory();

protected:
    bool DeepZoomTiles_init(CDeepZoomTiles& tiles) override;
    CArrayStartAndSize<unsigned char> JpegTables_init() override;

private:
    CZygMultiDimImage& Stack();
    bool KuvDeepZoomTiles_init(CDeepZoomTiles& tiles);
    bool TiffDeepZoomTiles_init(CDeepZoomTiles& tiles);

    CZygMetaDataForImgFrame& _MetaData;
};

// A tile of a stack with a tile-data file: one record of that file.
class CZygDeepZoomTile : public CDeepZoomTile {
public:
    // The first tile made for a record becomes the record's tile.
    CZygDeepZoomTile(CKuvTile& record, CZygFrame& frame, CDeepZoomPyramidLevel& level, int32_t colIdx,
                     int32_t rowIdx);
    // Leaves the record alone: the tile file may be gone already.
    ~CZygDeepZoomTile() override = default;

    CKuvTile& MetaData() { return _MetaData; }
    // The tile of the next record; its frame builds its tiles on the way.
    CDeepZoomTile* NextTileOnDisk() override;
    // The tables of the record's own directory of an OME-TIFF file.
    CArrayStartAndSize<unsigned char> JpegTables() override;

protected:
    bool PixelBuf_rValidated(CArrayStartAndSize<unsigned char>& buf, CPixelRect& rect) override;

private:
    CKuvTile& _MetaData;
};

// A tile or strip of the TIFF directory of a frame of a TIFF-stored stack.
class CZygTiffTile : public CTiffDeepZoomTile {
public:
    CZygTiffTile(CFrame& frame, uint32_t colIdx, uint32_t rowIdx);
    ~CZygTiffTile() override = default;

    TIFF* TiffFilePtr() override;
    // The next tile of the frame, then tile (0, 0) of the frame in the next
    // recorded directory; null after the last.
    CDeepZoomTile* NextTileOnDisk() override;
};

// Makes the directory current unless it already is; above 65535 is an
// assertion.
void SelectTiffDirectory(TIFF* tif, uint32_t directory);
