#pragma once
// One plane of an image: the image at one position on each of its frame
// dimensions Z, T, L and C. It holds its stored tiles at every pyramid
// level and, for planes whose tiles are JPEG streams without tables, the
// tables they share. The format derives the frame class.
#include <cstdint>

#include "CommonImageAccess/Coordinate/ObjThatHasCoords.h"
#include "CommonImageAccess/Frame/FrameIdx.h"
#include "CommonImageAccess/Pixel/PixelFrameFormat.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"

class CMultiDimImage;

class CFrame : public ObjThatHasCoords {
public:
    // Deletes the index, the coordinate map (not the coordinates in it),
    // the stored tiles and the table buffer; the base then deletes the
    // coordinates the frame created.
    ~CFrame() override;
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    CMultiDimImage& ParentMultiDimImg() { return _ParentMultiDimImg; }
    // The index must be 0 along every frame dimension the image lacks.
    void DbgValidateIdx();
    // The image's channel of this frame; a C position that is no channel
    // of the image is an assertion.
    CChannel& Channel();
    // Only frames of Jpeg7 channels have tables: any other frame logs,
    // sets EBADFD and answers empty (null start, size 0).
    CArrayStartAndSize<unsigned char>& JpegTables();
    // New coordinates of the index on the image's frame dimensions,
    // created by this frame; the caller keeps the map.
    CCoords& FrameIdxToDifferentiatorCoords();
    // The stored tiles at every level, built on first use; empty when the
    // format cannot build them (tried again next time).
    CDeepZoomTiles& DeepZoomTiles();

protected:
    // A frame addressed by coordinates; the frame takes the map (not the
    // coordinates) over. Only frame dimensions the image has may occur.
    CFrame(CMultiDimImage& parent, CCoords& frameDifferentiatorCoords);
    // A frame addressed by index; the frame takes the index over.
    CFrame(CMultiDimImage& parent, CFrameIdx& idx);

    // The frame's own Z/T/L/C coordinates and the image's X and Y.
    bool Coords_init(CCoords& coords) override;
    // The image's size in pixels.
    bool PixelOrRealWorldWidth_init(double& out) override;
    bool PixelOrRealWorldHeight_init(double& out) override;
    // A frame is at full resolution.
    bool ZoomoutFactor_init(double& out) override;
    // Creates the frame's stored tiles into the empty map.
    virtual bool DeepZoomTiles_init(CDeepZoomTiles& tiles) = 0;
    // The frame's JPEG tables in a new malloc'ed buffer, which the frame
    // frees; a null start with errno set when there are none.
    virtual CArrayStartAndSize<unsigned char> JpegTables_init() = 0;

    CMultiDimImage& _ParentMultiDimImg;
    // Owned container; the coordinates in it belong to their creators.
    CCoords* FrameDifferentiatorCoords;
    // Owned; null for a frame built from coordinates.
    CFrameIdx* Idx;
    CDeepZoomTiles _DeepZoomTiles;
    // Owned (malloc); a null start means not known yet.
    CArrayStartAndSize<unsigned char> _JpegTables;

private:
    // The format's build, checked against the levels' tile counts.
    bool DbgDeepZoomTiles_init(CDeepZoomTiles& tiles);
};
