// Writes the seed corpus of ZygModelFuzzer from the tests' stack builders:
// dimension layouts with their points lists, starts and steps in every
// unit, stacks stored in TIFF directories and in each tile-file candidate,
// and the stacks of the dimension-build tests.
//   ZygModelSeeds <folder>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "ZygLoader/fuzz/ZygModelExercise.h"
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
