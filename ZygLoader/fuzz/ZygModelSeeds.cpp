// Writes the seed corpus of ZygModelFuzzer from the tests' stack builders:
// dimension layouts with their points lists, starts and steps in every
// unit, stacks stored in TIFF directories and in each tile-file candidate,
// and the stacks of the dimension-build tests.
//   ZygModelSeeds <folder>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ZygLoader/fuzz/ZygModelExercise.h"
#include "ZygLoader/tests/KuvFileWriter.h"
#include "ZygLoader/tests/OmeTiffFixture.h"
#include "ZygLoader/tests/TileStackContainer.h"
#include "ZygLoader/tests/PixelFormatFixtures.h"
#include "ZygLoader/tests/TileStackContainer.h"
#include "ZygLoader/tests/ZygDimensionCases.h"
#include "ZygLoader/tests/ZygStackBuilder.h"
#include "tests/support/TempDir.h"

using namespace vordal::zygtest;

namespace {

// "Z step 0, count 4" -> "z-step-0-count-4".
std::string SeedName(const std::string& prefix, const char* caseName)
{
    std::string name = prefix;
    for (const char* c = caseName; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        } else if (name.back() != '-') {
            name += '-';
        }
    }
    return name;
}

// A case's container, with the tile-data file its first stack reads from.
template <typename Case>
std::string CaseInput(const Case& c)
{
    using vordal::zyg::ZygModelInput;
    return c.store == Store::TileData ? ZygModelInput(ContainerOf(c), 0, TileDataFileBytes())
                                      : ZygModelInput(ContainerOf(c));
}

Bytes One(std::vector<ZygField> children) { return StackContainer({Stack(1, std::move(children))}); }

ZygField ZChannelFull()
{
    return Dimension({DimChannel(1, u"z", {ValueUnit(2012, 1, u"10^-3m^1"), ValueUnit(2013, 0.5, u"10^-3m^1")})});
}

// A shown stack over Z of two planes, 32 x 16 pixels, its first frame in
// the tile-data file or both frames in container directories 0 and 1.
Bytes ReadStack(bool tileData, std::vector<ZygField> props = {})
{
    const ZygField boundary = Boundary({0, 0, 32, 16});
    std::vector<ZygField> children;
    if (tileData) {
        children = {Frame(FrameStore::TileFile, 0, {FrameProps({})}, {boundary, Int32s(2410, {0, 0})}),
                    Frame(FrameStore::TiffDirectory, 1, {FrameProps({})})};
    } else {
        children = {Frame(FrameStore::TiffDirectory, 0, {FrameProps({}), PixelFrameProps({boundary})}),
                    Frame(FrameStore::TiffDirectory, 1, {FrameProps({})})};
    }
    children.push_back(Props(std::move(props)));
    children.push_back(Dimension({DimChannel(1, {}, {ValueUnit(2012, 0, u"10^-6m^1"), ValueUnit(2013, 1, u"10^-6m^1")})}));
    children.push_back(PointsPerDim({2}));
    return ShownStackContainer({Stack(1, children)});
}

// A Kuv file of 16 x 16 tiles (raw 2-byte grey ones by default), two
// columns of both planes at level 0 and one tile per plane at level 1,
// with its blocks.
Bytes ReadKuvFile(const KuvPixels& pixels = {})
{
    const uint32_t blockBytes = 16 * 16 * KuvBytesPerPixel(pixels);
    const std::vector<std::vector<int32_t>> tiles = {{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0},
                                                     {1, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}};
    KuvFileContent content = KuvHeaderOf(pixels, 16);
    SetKuvEntries(content, tiles, blockBytes);
    return KuvWithPatternedBlocks(content);
}



// A TIFF file written by libtiff: the directories alone, or appended to
// the container.
Bytes WithDirectories(const Bytes& start, const std::vector<OmeTiffDirectory>& directories)
{
    vordal::test::TempDir dir;
    const auto file = dir / "f.tif";
    if (start.empty()) {
        WriteOmeTiff(file, directories, std::nullopt);
    } else {
        vordal::test::WriteFile(file, start);
        AppendTiffDirectories(file, directories);
    }
    return vordal::test::ReadFile(file);
}

OmeTiffDirectory Patterned(OmeTiffDirectory d)
{
    d.patterned = true;
    return d;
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
    using vordal::zyg::ZygModelInput;

    const ZygField tiffFrame = Frame(FrameStore::TiffDirectory, 0);
    const ZygField tileFrame = Frame(FrameStore::TileFile);
    const ZygField props = Props({Text(2030, u"Stack"), Int64(2015, 0), Int32(2074, 3)});
    seeds["layout-exact"] = ZygModelInput(One({tiffFrame, props, DimOfMeaning(1), DimOfMeaning(2), PointsPerDim({5, 3})}));
    seeds["layout-trailing-dummy"] =
        ZygModelInput(One({tiffFrame, DimOfMeaning(1), DimOfMeaning(2), PointsPerDim({5, 3, 1})}));
    seeds["layout-dummy-node"] =
        ZygModelInput(One({tiffFrame, DimOfMeaning(1), Dimension({}), DimOfMeaning(2), PointsPerDim({5, 1, 3})}));
    seeds["layout-strange"] =
        ZygModelInput(One({tiffFrame, DimOfMeaning(1), Dimension({}), DimOfMeaning(2), PointsPerDim({5, 3})}));
    seeds["layout-bad-trailing"] =
        ZygModelInput(One({tiffFrame, DimOfMeaning(1), DimOfMeaning(2), PointsPerDim({5, 3, 2})}));
    seeds["layout-no-list"] = ZygModelInput(One({tiffFrame, DimOfMeaning(4)}));
    seeds["layout-no-meaning"] =
        ZygModelInput(One({tiffFrame, Dimension({DimChannel(std::nullopt)}), PointsPerDim({2})}));
    seeds["layout-phase"] = ZygModelInput(One({tiffFrame, DimOfMeaning(6), PointsPerDim({2})}));
    seeds["gather-z"] = ZygModelInput(One({tiffFrame, ZChannelFull(), PointsPerDim({4})}));
    seeds["gather-tl"] = ZygModelInput(One(
        {tiffFrame,
         Dimension({DimChannel(2, {}, {ValueUnit(2100, 40, u"10^-3s^1"), ValueUnit(2016, 0, u"10^-3s^1")})}),
         Dimension({DimChannel(3, {}, {ValueUnit(2039, 0.488, u"10^-6m^1"), ValueUnit(2040, 5, u"10^-9m^1")})}),
         PointsPerDim({3, 2})}));
    seeds["gather-z-twice"] = ZygModelInput(One({tiffFrame, ZChannelFull(), ZChannelFull(), PointsPerDim({2, 2})}));
    const Bytes tileStack = One({tileFrame, props, ZChannelFull(), DimOfMeaning(4), PointsPerDim({2, 3})});
    seeds["tile-missing"] = ZygModelInput(tileStack);
    for (uint8_t name = 0; name < 6; ++name) {
        seeds["tile-candidate-" + std::to_string(name)] = ZygModelInput(tileStack, name, "tile bytes");
    }
    seeds["three-stacks"] = ZygModelInput(
        StackContainer({Stack(1, {tiffFrame, DimOfMeaning(1), PointsPerDim({2})}),
                        Stack(2, {tileFrame, DimOfMeaning(4), DimOfMeaning(2), PointsPerDim({3, 4})}),
                        Stack(7, {tileFrame, DimOfMeaning(2), Dimension({}), PointsPerDim({5, 1, 1})})}),
        0, std::string(64, '\0'));

    // Tiles to read: the last five bytes choose the rectangle (x 2, y 1,
    // 4 x 3) and 2 bytes per pixel.
    const std::string choice = "\x02\x01\x04\x03\x02";
    seeds["read-kuv"] = ZygModelInput(ReadStack(true), 0, ReadKuvFile() + choice);
    const OmeTiffDirectory tiled = Patterned({32, 16, 16});
    const OmeTiffDirectory stripped = Patterned({32, 16, std::nullopt, 4});
    seeds["read-ome-tiled"] = ZygModelInput(ReadStack(true), 4, WithDirectories("", {tiled}) + choice);
    seeds["read-ome-stripped"] = ZygModelInput(ReadStack(true), 4, WithDirectories("", {stripped}) + choice);
    seeds["read-tiff"] = ZygModelInput(WithDirectories(ReadStack(false), {tiled, tiled}) + choice);
    // One plane with its level in a container directory, but no stack
    // properties node, so no dimensions: the stack answers as one without
    // levels.
    const ZygField plane =
        Frame(FrameStore::TiffDirectory, 0, {FrameProps({}), PixelFrameProps({Boundary({0, 0, 32, 16})})});
    seeds["read-tiff-without-stack-props"] =
        ZygModelInput(WithDirectories(ShownStackContainer({Stack(1, {plane})}), {tiled}) + choice);
    // Tiles declared 46336 pixels square over 256 stored bytes, read at
    // 1 byte per pixel: each rectangle read once allocated and zero-filled
    // 2 GiB.
    seeds["read-ome-declared-tile-2-gib"] = ZygModelInput(
        ReadStack(true), 4, OmeTiffDeclaringTileSide(kTwoGibTileSide, std::nullopt) + "\x02\x01\x04\x03\x01");

    // The pixel-format tables: tile-data headers, display limits and
    // look-up tables, then TIFF tags of the container and of OME-TIFF files.
    constexpr uint32_t kJpeg = 2;
    const struct {
        const char* name;
        KuvPixels pixels;
        std::vector<ZygField> props;
    } kuvFormats[] = {
        {"grey 8-bit", {2}, {}},
        {"grey signed 16-bit", {3}, {}},
        {"grey float", {9}, {}},
        {"component type 11", {11}, {}},
        {"bgr", {2, 3, 4, 1}, {}},
        {"rgb", {2, 3, 4, 2}, {}},
        {"rgb order 0", {2, 3, 4, 0, kJpeg}, {}},
        {"hsv", {2, 3, 5, -1, kJpeg}, {}},
        {"palette", {2, 1, 2}, {}},
        {"colour code 7", {2, 1, 7}, {}},
        {"compressed", {4, 1, 1, -1, kJpeg}, {}},
        {"limits 0 4096", {4}, {Doubles(2003, {0, 4096})}},
        {"limits 0 1", {4}, {Doubles(2003, {0, 1})}},
        {"limits 0.5 256", {4}, {Doubles(2003, {0.5, 256})}},
        {"three limits", {4}, {Doubles(2003, {0, 256, 512})}},
        {"lut volume", {4}, {LutVolume("\x0a\x14\x1e")}},
        {"lut field", {4}, {LutField(std::string(770, '\x07'))}},
        {"lut volume without array", {4}, {Nested(2004, RootOf({}))}},
        {"rgb with lut", {2, 3, 4, 2}, {LutVolume("\x0a\x14\x1e")}},
    };
    for (const auto& f : kuvFormats) {
        seeds[SeedName("format-kuv-", f.name)] =
            ZygModelInput(ReadStack(true, f.props), 0, ReadKuvFile(f.pixels) + choice);
    }
    const std::pair<const char*, TiffPixels> tiffFormats[] = {
        {"grey no sample format", {1, 1, 8, std::nullopt}}, {"grey signed", {1, 1, 8, 2}}, {"float", {1, 1, 32, 3}},
        {"complex int", {1, 1, 8, 5}}, {"rgb", {2, 3, 8, 1}}, {"ycbcr", {6, 3, 8, 1}}, {"palette", {3, 1, 8, 1}},
    };
    for (const auto& [name, pixels] : tiffFormats) {
        const OmeTiffDirectory d = WithPixels(Patterned({32, 16, 16}), pixels);
        seeds[SeedName("format-tiff-", name)] = ZygModelInput(WithDirectories(ReadStack(false), {d, d}) + choice);
        seeds[SeedName("format-ome-", name)] = ZygModelInput(ReadStack(true), 4, WithDirectories("", {d}) + choice);
    }

    // The tables of the dimension-build tests.
    for (const UnitDimensionCase& c : UnitDimensionCases()) {
        seeds[SeedName("units-", c.name)] = CaseInput(c);
    }
    for (const PixelSizeCase& c : PixelSizeCases()) {
        seeds[SeedName("xy-size-", c.name)] = ZygModelInput(ContainerOf(c));
    }
    for (const BoundaryCase& c : BoundaryCases()) {
        seeds[SeedName("xy-boundary-", c.name)] = CaseInput(c);
    }

    for (const auto& [name, bytes] : seeds) {
        vordal::test::WriteFile(folder / name, bytes);
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
    return 0;
}
