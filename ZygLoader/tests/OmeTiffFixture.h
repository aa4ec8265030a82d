#pragma once
// OME-TIFF tile-data files written with libtiff for the tests and the fuzz
// seeds: successive directories, tiled or stripped, 8-bit grey unless told
// otherwise, with an
// optional ImageDescription on directory 0.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vordal::zygtest {

struct OmeTiffDirectory {
    OmeTiffDirectory() = default;
    OmeTiffDirectory(uint32_t w, uint32_t l, std::optional<uint32_t> tile = std::nullopt, uint32_t rows = 1)
        : width(w), length(l), tileSize(tile), rowsPerStrip(rows)
    {
    }
    uint32_t width = 0;
    uint32_t length = 0;
    // Tiled with this tile size when set, else stripped.
    std::optional<uint32_t> tileSize;
    uint32_t rowsPerStrip = 1;
    // A libtiff compression code (1: none, 7: JPEG with shared tables).
    uint16_t compression = 1;
    // Pixel bytes: 0, or each tile's (strip's) byte i = pattern * 7 + i,
    // the pattern number counting the tiles from firstPattern.
    bool patterned = false;
    uint32_t firstPattern = 0;
    // Pixel layout; a palette directory gets a grey colour map.
    uint16_t bitsPerSample = 8;
    uint16_t samplesPerPixel = 1;
    uint16_t photometric = 1;
    // 1: the samples of a pixel together; 2: one sample plane after the other.
    uint16_t planarConfig = 1;
    // Written when set.
    std::optional<uint16_t> sampleFormat;
    // libtiff's JPEG quality (JPEG compression only), when set.
    std::optional<int> jpegQuality;
};

enum class TiffByteOrder { Little, Big };

// Directory 0 carries the description when it is set.
bool WriteOmeTiff(const std::filesystem::path& file, const std::vector<OmeTiffDirectory>& directories,
                  const std::optional<std::string>& description, TiffByteOrder order = TiffByteOrder::Little);

// The directories appended to an existing TIFF file (a container).
bool AppendTiffDirectories(const std::filesystem::path& file, const std::vector<OmeTiffDirectory>& directories);
// Stores value as the single LONG of tag in directory number `directory` of
// a little-endian classic TIFF file (values libtiff would not write).
bool PatchTiffLong(const std::filesystem::path& file, uint32_t directory, uint16_t tag, uint32_t value);
// Stores count as the value count of tag in that directory; a count of 4
// bytes or less makes the entry's offset word its value.
bool PatchTiffCount(const std::filesystem::path& file, uint32_t directory, uint16_t tag, uint32_t count);
// The byte pattern of a patterned tile or strip.
std::string TilePattern(uint32_t tile, size_t bytes);
// A pyramid of levels halving in size from width × length, each level as
// planesPerLevel directories of square tiles.
std::vector<OmeTiffDirectory> HalvingPyramid(uint32_t width, uint32_t length, uint32_t levels,
                                             uint32_t planesPerLevel, uint32_t tileSize = 256);

// OME-XML of levels, each with its planes' attributes (name="value"
// pairs, written as given) and the first channel's SamplesPerPixel text.
struct OmePlane {
    std::vector<std::pair<std::string, std::string>> attributes;
};
struct OmeLevel {
    std::vector<OmePlane> planes;
    std::optional<std::string> samplesPerPixel = "1";
};
std::string OmeXml(const std::vector<OmeLevel>& levels, const std::string& prefix = "OME:");

}  // namespace vordal::zygtest
