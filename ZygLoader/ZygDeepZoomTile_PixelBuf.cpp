// The stored bytes of a tile of a tile-data file: a whole tile as stored, or
// rows of a rectangle of a raw tile. Nothing is decoded. Sizes are counted
// in 64 bits so that no wrapped size passes the caller's capacity check, and
// no size is answered that the file's stored bytes do not back.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Tiff/TiffStrileBacking.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/TileFile/KuvTileTable.h"
#include "ZygLoader/ZygFrame.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

// The largest answer a caller's 32-bit size can carry.
constexpr uint64_t kLargestAnswerBytes = 0xFFFFFFFE;
// Tile blocks lie after the file header; offset 0 would read "here".
constexpr uint64_t kKuvFileHeaderBytes = 64;

struct TileGeometry {
    uint64_t width;
    uint64_t height;
    uint64_t bytesPerPixel;
};

bool Refuse(int error)
{
    errno = error;
    return false;
}

// Sets the needed size; true when the caller's buffer takes it.
bool BufferTakes(CArrayStartAndSize<unsigned char>& buf, uint64_t needed)
{
    const uint64_t capacity = buf.Size;
    buf.Size = static_cast<uint32_t>(needed);
    return buf.Arr != nullptr && capacity >= needed;
}

// Rows of a rectangle, packed, from a tile laid out row after row.
void CopyRows(const unsigned char* tile, const TileGeometry& g, const CPixelRect& rect, unsigned char* out)
{
    const uint64_t rowBytes = static_cast<uint64_t>(rect.Width()) * g.bytesPerPixel;
    const uint64_t stride = g.width * g.bytesPerPixel;
    uint64_t from = (g.width * rect.Y() + rect.X()) * g.bytesPerPixel;
    for (uint32_t row = 0; row < rect.Height(); ++row, from += stride) {
        std::memcpy(out + row * rowBytes, tile + from, rowBytes);
    }
}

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
            return Refuse(ENOPKG);
        }
        g.bytesPerPixel = bpp;
        needed = static_cast<uint64_t>(rect.Width()) * rect.Height() * bpp;
        if (needed > kLargestAnswerBytes || g.width * g.height * bpp > kLargestAnswerBytes) {
            return Refuse(ENOEXEC);
        }
    }
    CKuvTile& record = _MetaData;
    // The tile file's size as found at its open: no query per tile.
    const uint64_t fileBytes = file->FileSize();
    if (!file->IsOmeType()) {
        // The whole block lies in the file, after its header.
        if (record.BlockOffset < kKuvFileHeaderBytes || record.BlockOffset > fileBytes ||
            record.BlockSize > fileBytes - record.BlockOffset) {
            return Refuse(ENOEXEC);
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
            return Refuse(ENOEXEC);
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
    const bool tiled = CIA::TIFFIsTiled(tif) != 0;
    uint32_t strile = 0;
    if (tiled) {
        const uint64_t tile = static_cast<uint64_t>(static_cast<uint32_t>(RowIdx())) * ParentLevel().NumOfCols() +
                              static_cast<uint32_t>(ColIdx());
        VORDAL_ASSERT(tile < TIFFNumberOfTiles(tif));
        strile = static_cast<uint32_t>(tile);
    } else {
        const tstrip_t strips = CIA::TIFFNumberOfStrips(tif);
        VORDAL_ASSERT(strips > 0 && ColIdx() == 0 && RowIdx() >= 0 && static_cast<uint32_t>(RowIdx()) < strips);
        strile = static_cast<uint32_t>(RowIdx());
    }
    if (!vordal::cia::StrileBackedByFile(tif, strile, fileBytes)) {
        return Refuse(ENOEXEC);
    }
    // No stored tile is cut: the stored byte count counts too.
    const uint64_t stored = TIFFGetStrileByteCount(tif, strile);
    if (!partial) {
        // The stored bytes the answer rests on.
        uint64_t backing = stored;
        if (tiled) {
            const tsize_t decoded = CIA::TIFFTileSize(tif);
            needed = std::max<uint64_t>(decoded > 0 ? static_cast<uint64_t>(decoded) : 0, stored);
        } else {
            const tstrip_t strips = CIA::TIFFNumberOfStrips(tif);
            const tstrip_t sizeStrip = (strile + 1 == strips && strips > 1) ? strile - 1 : strile;
            if (!vordal::cia::StrileStoredInFile(tif, sizeStrip, fileBytes)) {
                return Refuse(ENOEXEC);
            }
            const tsize_t raw = CIA::TIFFRawStripSize(tif, sizeStrip);
            VORDAL_ASSERT(raw >= 1);
            needed = std::max<uint64_t>(static_cast<uint64_t>(raw), stored);
            backing = needed;
        }
        if (needed > kLargestAnswerBytes || !vordal::cia::TileAnswerIsBacked(needed, backing)) {
            return Refuse(ENOEXEC);
        }
        if (!BufferTakes(buf, needed)) {
            return true;
        }
        const tsize_t read = tiled ? CIA::TIFFReadRawTile(tif, strile, buf.Arr, static_cast<tsize_t>(needed))
                                   : CIA::TIFFReadRawStrip(tif, strile, buf.Arr, static_cast<tsize_t>(needed));
        // What the read did not fill is zero (all of it after a failure).
        const uint64_t filled = read < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(read), needed);
        std::memset(buf.Arr + filled, 0, needed - filled);
        return read < 0 ? Refuse(ENOEXEC) : true;
    }
    const uint64_t workBytes = g.width * g.height * g.bytesPerPixel;
    if (!vordal::cia::TileAnswerIsBacked(workBytes, stored)) {
        return Refuse(ENOEXEC);
    }
    if (!BufferTakes(buf, needed)) {
        return true;
    }
    const uint64_t storedLimit =
        tiled ? static_cast<uint64_t>(std::max<tsize_t>(CIA::TIFFTileSize(tif), 0)) : stored;
    VORDAL_ASSERT(storedLimit <= workBytes && (tiled || stored >= 1));
    std::vector<unsigned char> work(workBytes, 0);
    const tsize_t read = tiled ? CIA::TIFFReadRawTile(tif, strile, work.data(), static_cast<tsize_t>(workBytes))
                               : CIA::TIFFReadRawStrip(tif, strile, work.data(), static_cast<tsize_t>(workBytes));
    if (read < 0) {
        return Refuse(ENOEXEC);
    }
    VORDAL_ASSERT(static_cast<uint64_t>(read) <= workBytes);
    CopyRows(work.data(), g, rect, buf.Arr);
    return true;
}
