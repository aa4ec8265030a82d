// The stored bytes of a tile of a tile-data file: a whole tile as stored, or
// rows of a rectangle of a raw tile. Nothing is decoded; uncompressed
// OME-TIFF samples are only put in the host's order (OmeTiffTileRead).
// Sizes are counted in 64 bits so that no wrapped size passes the caller's
// capacity check, and no size is answered that the file's stored bytes do
// not back.
#include <cerrno>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/TileFile/KuvTileTable.h"
#include "ZygLoader/TileFile/OmeTiffTileRead.h"
#include "ZygLoader/ZygFrame.h"
#include "ZygLoader/ZygMultiDimImage.h"

using namespace vordal::zyg;

namespace {

// Tile blocks lie after the file header; offset 0 would read "here".
constexpr uint64_t kKuvFileHeaderBytes = 64;

}  // namespace

bool CZygDeepZoomTile::PixelBuf_rValidated(CArrayStartAndSize<unsigned char>& buf, CPixelRect& rect)
{
    auto& stack = dynamic_cast<CZygMultiDimImage&>(ParentFrame().ParentMultiDimImg());
    VORDAL_ASSERT(stack.UsesKuvFile());
    CKuvFile* file = stack.KuvFile();
    if (file == nullptr) {
        return false;
    }
    const bool partial = PartialTileNeedsToBeRead(rect);
    TileGeometry g{0, 0, 0};
    uint64_t needed = 0;
    if (partial) {
        // The tile's own size: the stack's tile size for the level key,
        // asked once per tile (asking the stack again would select the
        // level's directory of an OME-TIFF file before every read).
        g.width = PixelWidth();
        g.height = PixelHeight();
        CPixelFormat* format = Channel().PixelFormat();
        const uint32_t bpp = format != nullptr ? format->NumOfBytes() : kUnknownUint32;
        if (bpp == 0 || bpp == kUnknownUint32) {
            return RefuseTile(ENOPKG);
        }
        g.bytesPerPixel = bpp;
        needed = static_cast<uint64_t>(rect.Width()) * rect.Height() * bpp;
        if (needed > kLargestAnswerBytes || g.width * g.height * bpp > kLargestAnswerBytes) {
            return RefuseTile(ENOEXEC);
        }
    }
    CKuvTile& record = _MetaData;
    // The tile file's size as found at its open: no query per tile.
    const uint64_t fileBytes = file->FileSize();
    if (!file->IsOmeType()) {
        // The whole block lies in the file, after its header.
        if (record.BlockOffset < kKuvFileHeaderBytes || record.BlockOffset > fileBytes ||
            record.BlockSize > fileBytes - record.BlockOffset) {
            return RefuseTile(ENOEXEC);
        }
        if (!partial) {
            if (!BufferTakes(buf, record.BlockSize)) {
                return true;
            }
            return file->ReadDataAt(buf.Arr, record.BlockSize, record.BlockOffset);
        }
        // The rows must lie inside this tile's block.
        const uint64_t stride = g.width * g.bytesPerPixel;
        const uint64_t rowBytes = static_cast<uint64_t>(rect.Width()) * g.bytesPerPixel;
        const uint64_t first = (g.width * rect.Y() + rect.X()) * g.bytesPerPixel;
        const uint64_t end = first + (rect.Height() - 1ULL) * stride + rowBytes;
        if (rect.Height() != 0 && end > record.BlockSize) {
            return RefuseTile(ENOEXEC);
        }
        if (!BufferTakes(buf, needed)) {
            return true;
        }
        uint64_t offset = record.BlockOffset + first;
        for (uint32_t row = 0; row < rect.Height(); ++row, offset += stride) {
            if (!file->ReadDataAt(buf.Arr + row * rowBytes, static_cast<uint32_t>(rowBytes), offset)) {
                return false;
            }
        }
        return true;
    }

    TIFF* tif = file->TiffFilePtr();
    SelectTiffDirectory(tif, record.TiffIFD);
    const OmeTileRequest request{ColIdx(), RowIdx(), ParentLevel().NumOfCols(), partial ? &rect : nullptr, g, needed};
    return ReadOmeTiffTile(tif, fileBytes, request, buf);
}
