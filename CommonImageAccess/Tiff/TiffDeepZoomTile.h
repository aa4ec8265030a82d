#pragma once
// The stored tile of a frame kept as a directory of a TIFF file, in the
// single pyramid level of its image: one TIFF tile of a tiled directory, or
// one strip (column 0, row = strip) of a stripped one. It hands out the
// bytes as stored; strips of a single-strip JPEG directory with shared
// tables (Jpeg7) come as stand-alone JPEG streams.
#include <tiffio.h>

#include <cstdint>

#include "CommonImageAccess/Pyramid/DeepZoomTile.h"

class CTiffDeepZoomTile : public CDeepZoomTile {
public:
    // The frame's image must have exactly one pyramid level.
    CTiffDeepZoomTile(CFrame& frame, uint32_t tileColIdx, uint32_t tileRowIdx);
    ~CTiffDeepZoomTile() override = default;

    // The open handle of the file, with this tile's directory current.
    virtual TIFF* TiffFilePtr() = 0;

protected:
    // A whole tile whose stored bytes pass the end of the file is refused
    // (errno ENOEXEC); a file that does not hold what another read needs is
    // an assertion.
    bool PixelBuf_rValidated(CArrayStartAndSize<unsigned char>& buf, CPixelRect& rect) override;
};
