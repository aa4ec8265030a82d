/*
 * Copies the JPEG tables out of a TIFF handle into a vector the caller owns.
 */
#include "ZygLoader/TileFile/JpegTables.h"

#include <cstdint>

#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"

namespace {

// JPEG tables shorter than this hold no table.
constexpr uint32_t kShortestJpegTables = 5;

}  // namespace

std::vector<unsigned char> JpegTablesOfCurrentDirectory(TIFF* tif)
{
    uint32_t count = 0;
    void* data = nullptr;
    CIA::TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &data);
    // Four bytes are just the start and end markers of a JPEG stream. An absent field leaves count
    // at 0 and fails too.
    VORDAL_ASSERT(count >= kShortestJpegTables && data != nullptr);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + count);
}
