/*
 * Makes TIFF files through libtiff, alters them byte by byte, and builds OME-XML text to go with
 * them. WriteOmeTiff and AppendTiffDirectories open a file and pass the directories in turn to
 * WriteDirectory, which sets the tags before it writes pixels. The patch functions work on a
 * finished, closed file and share one search through its directory chain. The caller keeps
 * directories and XML in step.
 */
#include "OmeTiffFixture.h"

#include <tiffio.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace vordal::zygtest {
namespace {

// Closes the file on early returns too.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

bool WriteDirectory(TIFF* tif, const OmeTiffDirectory& d)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, d.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, d.length);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, d.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, d.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, d.photometric);
    if (d.sampleFormat) {
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, *d.sampleFormat);
    }
    std::vector<uint16_t> greyMap;
    if (d.photometric == PHOTOMETRIC_PALETTE) {
        // libtiff takes 2^bitsPerSample entries per colour, so the bit depth has to be set before
        // the map. With 8 bits, 255 * 257 = 65535 reaches the full 16-bit range, and equal maps
        // give grey.
        greyMap.resize(size_t{1} << d.bitsPerSample);
        for (size_t i = 0; i < greyMap.size(); ++i) {
            greyMap[i] = static_cast<uint16_t>(i * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, greyMap.data(), greyMap.data(), greyMap.data());
    }
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, d.planarConfig);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, d.compression);
    // The quality tag belongs to the JPEG codec, so libtiff knows it only after the compression
    // has been set.
    if (d.jpegQuality) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, *d.jpegQuality);
    }
    // Tile or strip t gets pattern firstPattern + t, so a reader's test can tell which block it
    // received.
    const auto bytes = [&d](uint32_t t, tmsize_t size) {
        return d.patterned ? TilePattern(d.firstPattern + t, static_cast<size_t>(size))
                           : std::string(static_cast<size_t>(size), '\0');
    };
    if (d.tileSize) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, *d.tileSize);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, *d.tileSize);
        // The number of tiles follows from the image and tile sizes, which must be set by now.
        for (ttile_t t = 0; t < TIFFNumberOfTiles(tif); ++t) {
            const std::string tile = bytes(t, TIFFTileSize(tif));
            if (TIFFWriteEncodedTile(tif, t, const_cast<char*>(tile.data()), static_cast<tmsize_t>(tile.size())) <
                0) {
                return false;
            }
        }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, d.rowsPerStrip);
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
            const std::string strip = bytes(s, TIFFStripSize(tif));
            if (TIFFWriteEncodedStrip(tif, s, const_cast<char*>(strip.data()), static_cast<tmsize_t>(strip.size())) <
                0) {
                return false;
            }
        }
    }
    // Finishes this directory and starts an empty one, so the next call has to set its tags anew.
    return TIFFWriteDirectory(tif) != 0;
}

}  // namespace

bool WriteOmeTiff(const std::filesystem::path& file, const std::vector<OmeTiffDirectory>& directories,
                  const std::optional<std::string>& description, TiffByteOrder order)
{
    // In a libtiff mode the second letter chooses the byte order, b for big-endian and l for
    // little-endian; b does not mean binary.
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(file.c_str(), order == TiffByteOrder::Big ? "wb" : "wl"));
    if (tif == nullptr) {
        return false;
    }
    for (size_t i = 0; i < directories.size(); ++i) {
        // Only the first directory carries the description, and it has to be set before
        // WriteDirectory completes that directory.
        if (i == 0 && description) {
            TIFFSetField(tif.get(), TIFFTAG_IMAGEDESCRIPTION, description->c_str());
        }
        if (!WriteDirectory(tif.get(), directories[i])) {
            return false;
        }
    }
    return true;
}

bool AppendTiffDirectories(const std::filesystem::path& file, const std::vector<OmeTiffDirectory>& directories)
{
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(file.c_str(), "a"));
    if (tif == nullptr) {
        return false;
    }
    for (const OmeTiffDirectory& d : directories) {
        if (!WriteDirectory(tif.get(), d)) {
            return false;
        }
    }
    return true;
}

namespace {

// Tag and type take 2 bytes each, then count and value or offset 4 each.
constexpr size_t kTiffEntryBytes = 12;

uint16_t U16At(const std::string& bytes, size_t at)
{
    uint16_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof(v));
    return v;
}

uint32_t U32At(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof(v));
    return v;
}

// Changes the first entry of tag in directory number `directory` of a
// little-endian classic TIFF file that `patch` accepts (given the bytes and
// the entry's place); false when there is none.
template <typename Patch>
bool PatchTiffEntry(const std::filesystem::path& file, uint32_t directory, uint16_t tag, Patch&& patch)
{
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Bytes 4 to 7 of a classic TIFF hold the offset of the first directory.
    size_t ifd = U32At(bytes, 4);
    for (uint32_t d = 0; d < directory && ifd != 0; ++d) {
        // A directory is a 2-byte entry count, the entries, and the offset of the next one. With
        // 10 entries that offset lies at ifd + 122; 0 ends the chain.
        ifd = U32At(bytes, ifd + 2 + U16At(bytes, ifd) * kTiffEntryBytes);
    }
    if (ifd == 0) {
        return false;
    }
    for (uint16_t i = 0; i < U16At(bytes, ifd); ++i) {
        const size_t entry = ifd + 2 + i * kTiffEntryBytes;
        // An entry that patch declines is passed over. The file is rewritten only after a change,
        // and its length stays the same because patches overwrite in place.
        if (U16At(bytes, entry) == tag && patch(bytes, entry)) {
            std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return true;
        }
    }
    return false;
}

}  // namespace

bool PatchTiffLong(const std::filesystem::path& file, uint32_t directory, uint16_t tag, uint32_t value)
{
    constexpr uint16_t kLongType = 4;
    return PatchTiffEntry(file, directory, tag, [&](std::string& bytes, size_t entry) {
        // With more than one value the last four bytes may be an offset to an array, so such an
        // entry is left alone.
        if (U32At(bytes, entry + 4) != 1) {
            return false;
        }
        // A SHORT becomes a LONG: one value fits the entry either way.
        std::memcpy(bytes.data() + entry + 2, &kLongType, sizeof(kLongType));
        std::memcpy(bytes.data() + entry + 8, &value, sizeof(value));
        return true;
    });
}

bool PatchTiffCount(const std::filesystem::path& file, uint32_t directory, uint16_t tag, uint32_t count)
{
    return PatchTiffEntry(file, directory, tag, [&](std::string& bytes, size_t entry) {
        // Type and value stay as they were, so the entry may claim more or fewer values than are
        // stored.
        std::memcpy(bytes.data() + entry + 4, &count, sizeof(count));
        return true;
    });
}

std::string TilePattern(uint32_t tile, size_t bytes)
{
    constexpr uint32_t kTileStep = 7;
    std::string out(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        // Bytes wrap at 256: tile 1 starts with 7, 8, 9 and tile 37 with 259 - 256 = 3. As 7 is
        // odd, 256 tiles in a row have different first bytes.
        out[i] = static_cast<char>(tile * kTileStep + i);
    }
    return out;
}

std::vector<OmeTiffDirectory> HalvingPyramid(uint32_t width, uint32_t length, uint32_t levels,
                                             uint32_t planesPerLevel, uint32_t tileSize)
{
    std::vector<OmeTiffDirectory> directories;
    for (uint32_t level = 0; level < levels; ++level) {
        for (uint32_t plane = 0; plane < planesPerLevel; ++plane) {
            // Sizes round down, so a width of 5 becomes 2 on level 1. The planes of a level stay
            // together: directory level * planesPerLevel + plane.
            directories.push_back({width >> level, length >> level, tileSize, 1});
        }
    }
    return directories;
}

std::string OmeXml(const std::vector<OmeLevel>& levels, const std::string& prefix)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OME>";
    for (const OmeLevel& level : levels) {
        // The prefix brings its own colon: "ome:" gives <ome:Image>, while the root element stays
        // plain.
        xml += "<" + prefix + "Image><" + prefix + "Pixels>";
        xml += "<" + prefix + "Channel";
        // Left out altogether when unset, which differs from an empty value.
        if (level.samplesPerPixel) {
            xml += " SamplesPerPixel=\"" + *level.samplesPerPixel + "\"";
        }
        xml += "/>";
        for (const OmePlane& plane : level.planes) {
            xml += "<" + prefix + "Plane";
            for (const auto& [name, value] : plane.attributes) {
                // Names and values go in as given, without XML escaping.
                xml += " " + name + "=\"" + value + "\"";
            }
            xml += "/>";
        }
        xml += "</" + prefix + "Pixels></" + prefix + "Image>";
    }
    return xml + "</OME>";
}

}  // namespace vordal::zygtest
