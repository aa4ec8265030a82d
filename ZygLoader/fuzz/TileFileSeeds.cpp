// Writes the seed corpora of KuvFileFuzzer and OmeTiffTileFileFuzzer from
// the tests' writers: Kuv files for each layout, with refused variants, and
// OME-TIFF files written by libtiff, tiled and stripped, with and without
// OME-XML.
//   TileFileSeeds <kuv folder> <ome folder>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "ZygLoader/fuzz/TileFileExercise.h"
#include "ZygLoader/tests/KuvFileWriter.h"
#include "ZygLoader/tests/OmeTiffFixture.h"
#include "tests/support/TempDir.h"

using namespace vordal::zygtest;

namespace {

// Entries over a 2 × 2 grid of two levels, with middle values for n.
KuvFileContent GridContent(uint32_t middleValues)
{
    KuvFileContent content;
    for (int32_t level = 0; level < 2; ++level) {
        // Level 0 gives rows 0 and 1 with columns 0 and 1; level 1 gives row 0 with columns -1, 0
        // and 1. That makes 4 + 3 = 7 entries, one of them with a negative column.
        for (int32_t row = 0; row < 2 - level; ++row) {
            for (int32_t col = -level; col < 2; ++col) {
                KuvTableEntry entry;
                // Column and row come first, the middle values next and the level last. Column -1,
                // row 0 on level 1 with two middle values gives -1, 0, 0, 1, 1.
                entry.values = {col, row};
                for (uint32_t m = 0; m < middleValues; ++m) {
                    entry.values.push_back(static_cast<int32_t>(m % 2));
                }
                entry.values.push_back(level);
                // All entries name the same block, so the grid can grow without more pixel data.
                entry.blockOffset = 64;
                entry.blockSize = 16;
                content.entries.push_back(entry);
            }
        }
    }
    return content;
}

void WriteSeeds(const std::filesystem::path& folder, const std::map<std::string, std::string>& seeds)
{
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        vordal::test::WriteFile(folder / name, bytes);
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
}

std::string OmeSeed(const std::vector<OmeTiffDirectory>& directories, const std::optional<std::string>& description)
{
    // The TIFF is written to a path, so each seed goes through a file and is read back as bytes.
    const vordal::test::TempDir dir;
    const auto file = dir / "seed.tif";
    // A failed write ends the program. The OME seeds are stored only after all of them are built,
    // so their folder is then left as it was.
    if (!WriteOmeTiff(file, directories, description)) {
        std::fprintf(stderr, "libtiff could not write a seed\n");
        std::exit(1);
    }
    return vordal::test::ReadFile(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <kuv folder> <ome folder>\n", argv[0]);
        return 2;
    }
    using vordal::zyg::KuvFuzzInput;
    // Middle values per entry of each fuzz layout, in their order.
    const uint32_t middles[] = {1, 1, 1, 2, 4, 3, 2, 5};
    std::map<std::string, std::string> kuv;
    // The index is also the layout byte of the seed, so the table needs one number per fuzz
    // layout, in the same order. The number is the count of list entries, but at least 1: the
    // empty layout has 1, and Z, Dummy, C has 3.
    for (uint8_t layout = 0; layout < std::size(middles); ++layout) {
        KuvFileContent content = GridContent(middles[layout]);
        content.tableOffset = 300;
        kuv["layout-" + std::to_string(layout)] = KuvFuzzInput(layout, WriteKuv(content));
    }
    // The seeds from here to the end of the Kuv set use layout 0, which is why their grids have
    // one middle value.
    KuvFileContent rgb = GridContent(1);
    rgb.componentCount = 3;
    rgb.componentOrder = 1;
    rgb.compressionFormat = 2;
    rgb.componentType = 11;
    kuv["rgb-jpeg"] = KuvFuzzInput(0, WriteKuv(rgb));
    KuvFileContent noAdditional = GridContent(1);
    noAdditional.additionalHeaderOffset = 0;
    kuv["no-additional-header"] = KuvFuzzInput(0, WriteKuv(noAdditional));
    KuvFileContent shortTable = GridContent(1);
    // Claims 100 chunks where the grid has only 7 entries.
    shortTable.numberOfUsedChunks = 100;
    kuv["table-past-end"] = KuvFuzzInput(0, WriteKuv(shortTable));
    KuvFileContent wrongCount = GridContent(1);
    // The entry holds four values (column, row, one middle value, level) but gives its count as 3;
    // the other entries are left alone.
    wrongCount.entries[1].count = 3;
    kuv["entry-count-short"] = KuvFuzzInput(0, WriteKuv(wrongCount));
    WriteSeeds(argv[1], kuv);

    // The string after the planes is the step. Two planes with step 1 take two directories, and
    // with step 2 they share one.
    const OmeLevel twoPlanes{{OmePlane{{{"TheC", "0"}}}, OmePlane{{{"TheC", "1"}, {"TheZ", "1"}}}}, "1"};
    const OmeLevel stepTwo{{OmePlane{{{"TheC", "0"}}}, OmePlane{{{"TheC", "1"}}}}, "2"};
    std::map<std::string, std::string> ome;
    // Small tiles keep the seeds small.
    ome["tiled-no-xml"] = OmeSeed({{60, 30, 16, 1}}, std::nullopt);
    // No tile size: the directory is written in strips.
    ome["stripped-no-xml"] = OmeSeed({{8, 5, std::nullopt, 1}}, std::nullopt);
    // Two levels of two planes at step 1 need 2 * 2 = 4 directories, listed level by level.
    ome["two-levels-two-planes"] = OmeSeed({{40, 40, 16, 1}, {40, 40, 16, 1}, {20, 20, 16, 1}, {20, 20, 16, 1}},
                                           OmeXml({twoPlanes, twoPlanes}));
    ome["step-two"] = OmeSeed({{40, 20, 16, 1}}, OmeXml({stepTwo}));
    ome["halving-pyramid"] = OmeSeed(HalvingPyramid(64, 48, 3, 1, 16), OmeXml({twoPlanes, stepTwo, stepTwo}));
    // Well-formed XML with another root element, so the parse succeeds and it is the table reader
    // that has to deal with it.
    ome["other-top-element"] = OmeSeed({{16, 16, 16, 1}}, "<Other/>");
    // RGB as one plane of three samples per level: a step of 3 over 1 plane.
    const OmeLevel rgbPlane{{OmePlane{{{"TheC", "0"}}}}, "3"};
    std::vector<OmeTiffDirectory> rgbLevels = HalvingPyramid(64, 48, 3, 1, 16);
    // The loop variable is a reference, so the change reaches the directories handed to the
    // writer.
    for (OmeTiffDirectory& d : rgbLevels) {
        d.samplesPerPixel = 3;
        d.photometric = PHOTOMETRIC_RGB;
    }
    ome["rgb-pyramid-step-three"] = OmeSeed(rgbLevels, OmeXml({rgbPlane, rgbPlane, rgbPlane}));
    WriteSeeds(argv[2], ome);
    return 0;
}
