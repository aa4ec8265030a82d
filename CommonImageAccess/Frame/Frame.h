#pragma once
// One plane of an image: the image at one position on each of its frame
// dimensions Z, T, L and C. It holds its stored tiles at every pyramid
// level and, for planes whose tiles are JPEG streams without tables, the
// tables they share. The format derives the frame class.
#include <cstdint>

#include "CommonImageAccess/Frame/FrameIdx.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"

class CMultiDimImage;

class CFrame {
public:
    // Deletes the index, the stored tiles and the table buffer.
    virtual ~CFrame();
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    CMultiDimImage& ParentMultiDimImg() { return _ParentMultiDimImg; }
    // The index must be 0 along every frame dimension the image lacks.
    void DbgValidateIdx();

protected:
    // A frame addressed by index; the frame takes the index over.
    CFrame(CMultiDimImage& parent, CFrameIdx& idx);

    // Creates the frame's stored tiles into the empty map.
    virtual bool DeepZoomTiles_init(CDeepZoomTiles& tiles) = 0;
    // The frame's JPEG tables in a new malloc'ed buffer, which the frame
    // frees; a null start with errno set when there are none.
    virtual CArrayStartAndSize<unsigned char> JpegTables_init() = 0;

    CMultiDimImage& _ParentMultiDimImg;
    // Owned; null for a frame built from coordinates.
    CFrameIdx* Idx;
    CDeepZoomTiles _DeepZoomTiles;
    // Owned (malloc); a null start means not known yet.
    CArrayStartAndSize<unsigned char> _JpegTables;
};
