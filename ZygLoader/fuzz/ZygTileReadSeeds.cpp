// Writes the seed corpus of ZygTileReadFuzzer from the tests' writers: Kuv
// files of raw, 2-byte, JPEG-coded and damaged tiles over two levels, and
// OME-TIFF files written by libtiff (tiled over two levels, stripped,
// JPEG-compressed, RGB sample planes stored apart, 16-bit big-endian, tiles
// declared far larger than stored).
//   ZygTileReadSeeds <folder>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "ZygLoader/fuzz/ZygTileReadExercise.h"
#include "ZygLoader/tests/TileStackContainer.h"
#include "tests/support/TempDir.h"

using namespace vordal::zygtest;
using vordal::zyg::TileReadChoice;
using vordal::zyg::TileReadFile;
using vordal::zyg::ZygTileReadInput;

namespace {

constexpr uint32_t kTile = 16;

// Both planes of the 64 x 32 stack in 16-pixel tiles: 4 x 2 at level 0,
// 2 x 1 at level 1, in file order plane by plane.
KuvFileContent TwoLevels(uint32_t blockBytes, uint32_t compression = 0)
{
    KuvFileContent content;
    content.tileX = kTile;
    content.tileY = kTile;
    content.compressionFormat = compression;
    std::vector<std::vector<int32_t>> tiles;
    for (int32_t level = 0; level < 2; ++level) {
        for (int32_t z = 0; z < 2; ++z) {
            for (int32_t row = 0; row < (level == 0 ? 2 : 1); ++row) {
                for (int32_t col = 0; col < (level == 0 ? 4 : 2); ++col) {
                    tiles.push_back({col, row, z, level});
                }
            }
        }
    }
    SetKuvEntries(content, tiles, blockBytes);
    return content;
}

OmeTiffDirectory Patterned(OmeTiffDirectory d, uint16_t compression = 1)
{
    d.patterned = true;
    d.compression = compression;
    return d;
}

// Two planes over Z at each of the given levels.
std::string ZPlanes(size_t levels)
{
    const OmeLevel level{{OmePlane{{{"TheZ", "0"}}}, OmePlane{{{"TheZ", "1"}}}}, "1"};
    return OmeXml(std::vector<OmeLevel>(levels, level));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::map<std::string, std::string> seeds;

    // Plane 1, tile (1, 1) at level 0; rectangle (2, 3, 5, 4).
    const TileReadChoice oneByte{1, 1, 1, 1, 0, 2, 3, 5, 4};
    TileReadChoice twoBytes = oneByte;
    twoBytes.bytesPerPixel = 2;
    TileReadChoice levelOne = oneByte;
    levelOne.level = 1;
    levelOne.row = 0;
    seeds["kuv-raw"] = ZygTileReadInput(TileReadFile::Kuv, false, KuvWithPatternedBlocks(TwoLevels(kTile * kTile)),
                                        oneByte);
    seeds["kuv-raw-2-bytes"] = ZygTileReadInput(
        TileReadFile::Kuv, false, KuvWithPatternedBlocks(TwoLevels(kTile * kTile * 2)), twoBytes);
    seeds["kuv-raw-level-1"] = ZygTileReadInput(
        TileReadFile::Kuv, false, KuvWithPatternedBlocks(TwoLevels(kTile * kTile)), levelOne);
    seeds["kuv-jpeg"] = ZygTileReadInput(TileReadFile::Kuv, false, KuvWithPatternedBlocks(TwoLevels(100, 2)),
                                         oneByte);
    // Blocks shorter than a raw tile: rectangle rows past the block.
    seeds["kuv-short-blocks"] = ZygTileReadInput(TileReadFile::Kuv, false, KuvWithPatternedBlocks(TwoLevels(40)),
                                                 twoBytes);
    KuvFileContent atZero = TwoLevels(kTile * kTile);
    atZero.entries[1].blockOffset = 0;
    seeds["kuv-offset-0"] = ZygTileReadInput(TileReadFile::Kuv, false, KuvWithPatternedBlocks(atZero), oneByte);
    // 1000 x 600 in 256-pixel tiles: 4 x 3, blocks of 16 bytes.
    KuvFileContent grid = TwoLevels(16, 2);
    grid.tileX = 256;
    grid.tileY = 256;
    seeds["kuv-large-stack"] = ZygTileReadInput(TileReadFile::Kuv, true, KuvWithPatternedBlocks(grid), oneByte);

    const std::vector<OmeTiffDirectory> tiled = {Patterned({64, 32, kTile}), Patterned({64, 32, kTile}),
                                                 Patterned({32, 16, kTile}), Patterned({32, 16, kTile})};
    seeds["ome-tiled"] = ZygTileReadInput(TileReadFile::OmeTiff, false, OmeTiffBytes(tiled, ZPlanes(2)), oneByte);
    seeds["ome-tiled-level-1"] =
        ZygTileReadInput(TileReadFile::OmeTiff, false, OmeTiffBytes(tiled, ZPlanes(2)), levelOne);
    TileReadChoice strip = oneByte;
    strip.column = 0;
    strip.row = 2;
    // 4 strips of 8 rows: the stack's strip height is the rows over the strips.
    const std::vector<OmeTiffDirectory> stripped = {Patterned({64, 32, std::nullopt, 8}),
                                                    Patterned({64, 32, std::nullopt, 8})};
    seeds["ome-stripped"] = ZygTileReadInput(TileReadFile::OmeTiff, false, OmeTiffBytes(stripped, ZPlanes(1)), strip);
    // 3 strips of 12 rows, the last one of 8.
    const std::vector<OmeTiffDirectory> uneven = {Patterned({64, 32, std::nullopt, 12}),
                                                  Patterned({64, 32, std::nullopt, 12})};
    seeds["ome-stripped-uneven"] =
        ZygTileReadInput(TileReadFile::OmeTiff, false, OmeTiffBytes(uneven, ZPlanes(1)), strip);
    const std::vector<OmeTiffDirectory> jpeg = {Patterned({64, 32, kTile}, 7), Patterned({64, 32, kTile}, 7)};
    seeds["ome-jpeg"] = ZygTileReadInput(TileReadFile::OmeTiff, false, OmeTiffBytes(jpeg, ZPlanes(1)), oneByte);
    seeds["ome-no-description"] =
        ZygTileReadInput(TileReadFile::OmeTiff, false, OmeTiffBytes({Patterned({64, 32, kTile})}, std::nullopt),
                         oneByte);

    // Layouts of other writers: RGB sample planes stored apart (tiled, and
    // in strips or JPEG tiles, which are not served) and 16-bit samples
    // stored big-endian.
    TileReadChoice rgb = oneByte;
    rgb.bytesPerPixel = 3;
    OmeTiffDirectory planar = Patterned({64, 32, kTile});
    planar.samplesPerPixel = 3;
    planar.photometric = PHOTOMETRIC_RGB;
    planar.planarConfig = PLANARCONFIG_SEPARATE;
    seeds["ome-planar-rgb"] = ZygTileReadInput(TileReadFile::OmeTiff, false,
                                               OmeTiffBytes({planar, planar}, ZPlanes(1)), rgb);
    OmeTiffDirectory planarStrips = planar;
    planarStrips.tileSize = std::nullopt;
    planarStrips.rowsPerStrip = 8;
    seeds["ome-planar-rgb-strips"] = ZygTileReadInput(
        TileReadFile::OmeTiff, false, OmeTiffBytes({planarStrips, planarStrips}, ZPlanes(1)), strip);
    OmeTiffDirectory planarJpeg = planar;
    planarJpeg.compression = COMPRESSION_JPEG;
    seeds["ome-planar-rgb-jpeg"] = ZygTileReadInput(TileReadFile::OmeTiff, false,
                                                    OmeTiffBytes({planarJpeg, planarJpeg}, ZPlanes(1)), rgb);
    OmeTiffDirectory wide = Patterned({64, 32, kTile});
    wide.bitsPerSample = 16;
    seeds["ome-big-endian-16-bit"] = ZygTileReadInput(
        TileReadFile::OmeTiff, false, OmeTiffBytes({wide, wide}, ZPlanes(1), {}, TiffByteOrder::Big), twoBytes);
    OmeTiffDirectory widePlanar = planar;
    widePlanar.bitsPerSample = 16;
    TileReadChoice rgbWide = oneByte;
    rgbWide.bytesPerPixel = 6;
    seeds["ome-big-endian-16-bit-planar-rgb"] = ZygTileReadInput(
        TileReadFile::OmeTiff, false, OmeTiffBytes({widePlanar, widePlanar}, ZPlanes(1), {}, TiffByteOrder::Big),
        rgbWide);

    // Tiles declared 46336 pixels square over 256 stored bytes: each
    // rectangle read once made a zero-filled work buffer of 2 GiB.
    const TileReadChoice firstTile{1, 0, 0, 0, 0, 2, 3, 5, 4};
    seeds["ome-declared-tile-2-gib"] = ZygTileReadInput(
        TileReadFile::OmeTiff, false, OmeTiffDeclaringTileSide(kTwoGibTileSide, ZPlanes(1)), firstTile);

    for (const auto& [name, bytes] : seeds) {
        vordal::test::WriteFile(folder / name, bytes);
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
    return 0;
}
