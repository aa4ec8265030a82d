#include "ZygLoader/TileFile/OmeTiffTileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "CommonImageAccess/Tiff/TiffStrileBacking.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"

namespace vordal::zyg {
namespace {

constexpr uint32_t kBitsPerByte = 8;

// How the current directory stores its samples.
struct SampleLayout {
    bool tiled;
    bool compressed;
    // Sample planes stored apart; 1 when the samples of a pixel lie together.
    uint32_t planes;
    // Bytes of one sample; 0 when a sample is no whole number of bytes.
    uint32_t sampleBytes;
    // Uncompressed samples wider than a byte, stored in the other byte order.
    bool swapped;
};

SampleLayout LayoutOfCurrentDirectory(TIFF* tif)
{
    uint16_t compression = COMPRESSION_NONE;
    uint16_t planarConfig = PLANARCONFIG_CONTIG;
    uint16_t samplesPerPixel = 1;
    uint16_t bitsPerSample = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planarConfig);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    SampleLayout layout{};
    layout.tiled = CIA::TIFFIsTiled(tif) != 0;
    layout.compressed = compression != COMPRESSION_NONE;
    layout.planes = planarConfig == PLANARCONFIG_SEPARATE ? std::max<uint32_t>(samplesPerPixel, 1) : 1;
    layout.sampleBytes = bitsPerSample % kBitsPerByte == 0 ? bitsPerSample / kBitsPerByte : 0;
    layout.swapped = !layout.compressed && TIFFIsByteSwapped(tif) != 0 && layout.sampleBytes > 1;
    return layout;
}

// Sample widths libtiff swaps.
bool SwappableSampleBytes(uint32_t sampleBytes)
{
    return sampleBytes == 2 || sampleBytes == 3 || sampleBytes == 4 || sampleBytes == 8;
}

// Whether the layout can be handed out as the host reads it.
bool IsServed(const SampleLayout& layout)
{
    if (layout.planes > 1 && (layout.compressed || !layout.tiled || layout.sampleBytes == 0)) {
        return false;
    }
    return !layout.swapped || SwappableSampleBytes(layout.sampleBytes);
}

// The whole samples among `bytes` into the host's byte order.
void SwapSamples(unsigned char* bytes, uint64_t size, uint32_t sampleBytes)
{
    const auto count = static_cast<tmsize_t>(size / sampleBytes);
    switch (sampleBytes) {
    case 2:
        TIFFSwabArrayOfShort(reinterpret_cast<uint16_t*>(bytes), count);
        break;
    case 3:
        TIFFSwabArrayOfTriples(reinterpret_cast<uint8_t*>(bytes), count);
        break;
    case 4:
        TIFFSwabArrayOfLong(reinterpret_cast<uint32_t*>(bytes), count);
        break;
    case 8:
        TIFFSwabArrayOfLong8(reinterpret_cast<uint64_t*>(bytes), count);
        break;
    default:
        VORDAL_ASSERT_FAIL();
    }
}

// The planes' samples, one plane after the other in `from`, pixel by pixel
// into `to`; `to` holds planes × planeBytes.
void InterleavePlanes(const unsigned char* from, uint64_t planeBytes, const SampleLayout& layout, unsigned char* to)
{
    const uint32_t sampleBytes = layout.sampleBytes;
    const uint64_t pixelBytes = uint64_t{layout.planes} * sampleBytes;
    for (uint32_t plane = 0; plane < layout.planes; ++plane) {
        const unsigned char* in = from + plane * planeBytes;
        unsigned char* out = to + uint64_t{plane} * sampleBytes;
        for (uint64_t at = 0; at + sampleBytes <= planeBytes; at += sampleBytes, out += pixelBytes) {
            std::memcpy(out, in + at, sampleBytes);
        }
    }
}

// The TIFF tile of every sample plane at the request's place, plane 0
// first, and the bytes the file stores for them together.
struct PlaneTiles {
    std::vector<uint32_t> striles;
    uint64_t storedBytes = 0;
};

// False when the file does not back one of them.
bool FindPlaneTiles(TIFF* tif, uint64_t fileBytes, const OmeTileRequest& request, const SampleLayout& layout,
                    PlaneTiles& found)
{
    uint64_t first = 0;
    uint64_t perPlane = 0;
    if (layout.tiled) {
        first = uint64_t{static_cast<uint32_t>(request.row)} * request.levelColumns +
                static_cast<uint32_t>(request.column);
        perPlane = TIFFNumberOfTiles(tif) / layout.planes;
    } else {
        const tstrip_t strips = CIA::TIFFNumberOfStrips(tif);
        VORDAL_ASSERT(strips > 0 && request.column == 0 && request.row >= 0 &&
                      static_cast<uint32_t>(request.row) < strips);
        first = static_cast<uint32_t>(request.row);
        perPlane = strips;
    }
    VORDAL_ASSERT(first < perPlane);
    for (uint32_t plane = 0; plane < layout.planes; ++plane) {
        const auto strile = static_cast<uint32_t>(first + plane * perPlane);
        if (!vordal::cia::StrileBackedByFile(tif, strile, fileBytes)) {
            return false;
        }
        found.striles.push_back(strile);
        found.storedBytes += TIFFGetStrileByteCount(tif, strile);
    }
    return true;
}

tsize_t ReadRaw(TIFF* tif, bool tiled, uint32_t strile, unsigned char* to, uint64_t size)
{
    return tiled ? CIA::TIFFReadRawTile(tif, strile, to, static_cast<tsize_t>(size))
                 : CIA::TIFFReadRawStrip(tif, strile, to, static_cast<tsize_t>(size));
}

// Each plane's tile into its planeBytes of `to`, zero past what the file
// stores; false when a read fails.
bool ReadPlanes(TIFF* tif, const PlaneTiles& tiles, uint64_t planeBytes, unsigned char* to)
{
    for (size_t plane = 0; plane < tiles.striles.size(); ++plane) {
        unsigned char* out = to + plane * planeBytes;
        const tsize_t read = ReadRaw(tif, true, tiles.striles[plane], out, planeBytes);
        if (read < 0) {
            return false;
        }
        const uint64_t filled = std::min<uint64_t>(static_cast<uint64_t>(read), planeBytes);
        std::memset(out + filled, 0, planeBytes - filled);
    }
    return true;
}

// The decoded bytes of one plane's tile; planes apart are only served tiled.
uint64_t PlaneTileBytes(TIFF* tif)
{
    return static_cast<uint64_t>(std::max<tsize_t>(CIA::TIFFTileSize(tif), 0));
}

bool ReadWhole(TIFF* tif, uint64_t fileBytes, const SampleLayout& layout, const PlaneTiles& tiles,
               CArrayStartAndSize<unsigned char>& buf)
{
    const uint32_t strile = tiles.striles.front();
    const uint64_t stored = tiles.storedBytes;
    uint64_t needed = 0;
    // The stored bytes the answer rests on.
    uint64_t backing = stored;
    if (layout.planes > 1) {
        needed = PlaneTileBytes(tif) * layout.planes;
    } else if (layout.tiled) {
        // No stored tile is cut: the stored byte count counts too.
        needed = std::max(PlaneTileBytes(tif), stored);
    } else {
        const tstrip_t strips = CIA::TIFFNumberOfStrips(tif);
        const tstrip_t sizeStrip = (strile + 1 == strips && strips > 1) ? strile - 1 : strile;
        if (!vordal::cia::StrileStoredInFile(tif, sizeStrip, fileBytes)) {
            return RefuseTile(ENOEXEC);
        }
        const tsize_t raw = CIA::TIFFRawStripSize(tif, sizeStrip);
        VORDAL_ASSERT(raw >= 1);
        needed = std::max<uint64_t>(static_cast<uint64_t>(raw), stored);
        backing = needed;
    }
    if (needed > kLargestAnswerBytes || !vordal::cia::TileAnswerIsBacked(needed, backing)) {
        return RefuseTile(ENOEXEC);
    }
    if (!BufferTakes(buf, needed)) {
        return true;
    }
    if (layout.planes > 1) {
        const uint64_t planeBytes = needed / layout.planes;
        std::vector<unsigned char> planes(needed);
        if (!ReadPlanes(tif, tiles, planeBytes, planes.data())) {
            std::memset(buf.Arr, 0, needed);
            return RefuseTile(ENOEXEC);
        }
        InterleavePlanes(planes.data(), planeBytes, layout, buf.Arr);
    } else {
        const tsize_t read = ReadRaw(tif, layout.tiled, strile, buf.Arr, needed);
        // What the read did not fill is zero (all of it after a failure).
        const uint64_t filled = read < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(read), needed);
        std::memset(buf.Arr + filled, 0, needed - filled);
        if (read < 0) {
            return RefuseTile(ENOEXEC);
        }
    }
    if (layout.swapped) {
        SwapSamples(buf.Arr, needed, layout.sampleBytes);
    }
    return true;
}

bool ReadPart(TIFF* tif, const OmeTileRequest& request, const SampleLayout& layout, const PlaneTiles& tiles,
              CArrayStartAndSize<unsigned char>& buf)
{
    const TileGeometry& g = request.geometry;
    const uint64_t workBytes = g.width * g.height * g.bytesPerPixel;
    if (!vordal::cia::TileAnswerIsBacked(workBytes, tiles.storedBytes)) {
        return RefuseTile(ENOEXEC);
    }
    if (!BufferTakes(buf, request.partBytes)) {
        return true;
    }
    std::vector<unsigned char> work(workBytes, 0);
    if (layout.planes > 1) {
        const uint64_t planeBytes = PlaneTileBytes(tif);
        VORDAL_ASSERT(planeBytes * layout.planes <= workBytes);
        std::vector<unsigned char> planes(planeBytes * layout.planes);
        if (!ReadPlanes(tif, tiles, planeBytes, planes.data())) {
            return RefuseTile(ENOEXEC);
        }
        InterleavePlanes(planes.data(), planeBytes, layout, work.data());
    } else {
        const uint32_t strile = tiles.striles.front();
        const uint64_t storedLimit = layout.tiled ? PlaneTileBytes(tif) : tiles.storedBytes;
        VORDAL_ASSERT(storedLimit <= workBytes && (layout.tiled || tiles.storedBytes >= 1));
        const tsize_t read = ReadRaw(tif, layout.tiled, strile, work.data(), workBytes);
        if (read < 0) {
            return RefuseTile(ENOEXEC);
        }
        VORDAL_ASSERT(static_cast<uint64_t>(read) <= workBytes);
    }
    if (layout.swapped) {
        SwapSamples(work.data(), workBytes, layout.sampleBytes);
    }
    CopyRows(work.data(), g, *request.part, buf.Arr);
    return true;
}

}  // namespace

bool ReadOmeTiffTile(TIFF* tif, uint64_t fileBytes, const OmeTileRequest& request,
                     CArrayStartAndSize<unsigned char>& buf)
{
    const SampleLayout layout = LayoutOfCurrentDirectory(tif);
    if (!IsServed(layout)) {
        return RefuseTile(ENOPKG);
    }
    PlaneTiles tiles;
    // Planes apart are interleaved by the decoded size of a plane's tile.
    if (!FindPlaneTiles(tif, fileBytes, request, layout, tiles) || (layout.planes > 1 && PlaneTileBytes(tif) == 0)) {
        return RefuseTile(ENOEXEC);
    }
    return request.part == nullptr ? ReadWhole(tif, fileBytes, layout, tiles, buf)
                                   : ReadPart(tif, request, layout, tiles, buf);
}

}  // namespace vordal::zyg
