// Tiles and strips whose declared sizes the file cannot back are refused as
// a corrupt file (result 25) when their size is asked, before anything is
// allocated for them; no read allocates more than the stored bytes plus
// kMaxTileBytesBeyondStored.
#include <tiffio.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "Accessor/AccessorInterface.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Pixel/LazyValue.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonImageAccess/Tiff/TiffStrileBacking.h"
#include "LargestAllocation.h"
#include "ZygLoader/fuzz/ZygModelExercise.h"
#include "ZygLoader/fuzz/ZygTileReadExercise.h"
#include "ZygTileStack.h"
#include "tests/support/TempDir.h"

using namespace vordal::zygtest;
using vordal::cia::kMaxTileBytesBeyondStored;

namespace {

const std::filesystem::path kTileReadCorpus = VORDAL_ZYG_TILE_READ_FUZZ_CORPUS;
const std::filesystem::path kModelCorpus = VORDAL_ZYG_MODEL_FUZZ_CORPUS;
// Inputs the fuzzers saved as slow: each allocated and zero-filled 2 GiB
// per tile read.
constexpr const char* kSlowTileReadInput = "ome-declared-tile-2-gib";
constexpr const char* kSlowModelInput = "read-ome-declared-tile-2-gib";

constexpr uint32_t kPastTheEnd = 0x7FFFFF00;
constexpr uint32_t kSide = 16;

// The tile file of a saved tile-read input: all but its first byte.
std::string TileFileOfTileReadInput(const std::string& input) { return input.substr(1); }

// The tile file of a saved model input: what follows the container, whose
// length is stored little-endian after the first byte.
std::string TileFileOfModelInput(const std::string& input)
{
    uint32_t containerBytes = 0;
    std::memcpy(&containerBytes, input.data() + 1, sizeof(containerBytes));
    return input.substr(1 + sizeof(containerBytes) + containerBytes);
}

std::string TwoZPlanes()
{
    return OmeXml({OmeLevel{{OmePlane{{{"TheZ", "0"}}}, OmePlane{{{"TheZ", "1"}}}}, "1"}});
}

OmeTiffDirectory Patterned(OmeTiffDirectory d, uint16_t compression = COMPRESSION_NONE)
{
    d.patterned = true;
    d.compression = compression;
    return d;
}

// Two planes of one 16 x 16 tile (or strip) each, the patches applied.
std::string TwoPlanes(const OmeTiffDirectory& plane, const std::vector<TiffLongPatch>& patches)
{
    return OmeTiffBytes({plane, plane}, TwoZPlanes(), patches);
}

const TileStackSpec kSmallStack{kSide, kSide, {}, {0, 1}};

// A Kuv file of two 16-byte blocks whose first entry is then changed.
KuvBytes KuvWithFirstEntry(const std::function<void(KuvTableEntry&)>& change)
{
    KuvFileContent content = KuvTiles({{0, 0, 0, 0}, {0, 0, 1, 0}});
    const KuvBytes blocks = KuvWithPatternedBlocks(content).substr(WriteKuv(content).size());
    change(content.entries[0]);
    return WriteKuv(content) + blocks;
}

// Two planes stored in the container's directories, the tiles of both
// then patched.
std::unique_ptr<TileStack> TiffStoredWithPatch(uint16_t tag, uint32_t value)
{
    auto fixture = TileStack::Tiff({Patterned({kSide, kSide, kSide}), Patterned({kSide, kSide, kSide})}, kSmallStack);
    fixture->opened.doc.reset();
    for (const uint32_t directory : {0, 1}) {
        EXPECT_TRUE(PatchTiffLong(fixture->file, directory, tag, value));
    }
    fixture->Reopen();
    return fixture;
}

CDeepZoomTile& FirstTile(CZygMultiDimImage& stack)
{
    return *stack.Frames().at(CFrameIdx(0, 0, 0, 0))->DeepZoomTiles().at(CDeepZoomTileIdx(0, 0, 0));
}

}  // namespace

TEST(TileDeclaredSize, RefusedAsCorruptBeforeAnyAllocation)
{
    const CMN_RECT whole{0, 0, 0, 0};
    const CMN_RECT part{2, 3, 5, 4};
    const std::string stripDirectoryDeclaredWide = TwoPlanes(Patterned({kSide, kSide, std::nullopt, kSide}),
                                                             {{0, TIFFTAG_IMAGEWIDTH, 0xFFFF}});
    // A compressed tile may answer its decoded size, but not one this far
    // beyond its stored bytes.
    constexpr uint32_t kBeyondTheBoundSide = 16384;
    const auto declaredTwoGib = [] {
        return TileStack::OmeOfBytes(OmeTiffDeclaringTileSide(kTwoGibTileSide, TwoZPlanes()), kSmallStack);
    };
    const auto tilePastTheEnd = [] {
        const std::string file = TwoPlanes(Patterned({kSide, kSide, kSide}), {{0, TIFFTAG_TILEOFFSETS, kPastTheEnd}});
        return TileStack::OmeOfBytes(file, kSmallStack);
    };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TileStack>()> make;
        CMN_RECT rect;
    };
    const Case cases[] = {
        {"Kuv block passing the end of the file",
         [] { return TileStack::KuvOfBytes(KuvWithFirstEntry([](KuvTableEntry& e) { e.blockSize = 0xFFFFFF00; })); },
         whole},
        {"Kuv block beyond the end of the file",
         [] {
             return TileStack::KuvOfBytes(KuvWithFirstEntry([](KuvTableEntry& e) { e.blockOffset = 0x7FFFFFFF00; }));
         },
         whole},
        {"OME-TIFF tile declared 2 GiB over 256 stored bytes, whole", declaredTwoGib, whole},
        {"OME-TIFF tile declared 2 GiB over 256 stored bytes, rectangle", declaredTwoGib, part},
        {"OME-TIFF compressed tile declared far beyond its stored bytes",
         [] {
             return TileStack::OmeOfBytes(
                 TwoPlanes(Patterned({kSide, kSide, kSide}, COMPRESSION_JPEG),
                           {{0, TIFFTAG_TILEWIDTH, kBeyondTheBoundSide}, {0, TIFFTAG_TILELENGTH, kBeyondTheBoundSide}}),
                 kSmallStack);
         },
         whole},
        {"OME-TIFF tile past the end of the file, whole", tilePastTheEnd, whole},
        {"OME-TIFF tile past the end of the file, rectangle", tilePastTheEnd, part},
        {"OME-TIFF tile byte count passing the end of the file",
         [] {
             return TileStack::OmeOfBytes(
                 TwoPlanes(Patterned({kSide, kSide, kSide}), {{0, TIFFTAG_TILEBYTECOUNTS, kPastTheEnd}}), kSmallStack);
         },
         whole},
        // Compressed: libtiff itself mends the count of a single raw strip.
        {"OME-TIFF strip byte count passing the end of the file",
         [] {
             return TileStack::OmeOfBytes(TwoPlanes(Patterned({kSide, kSide, std::nullopt, kSide}, COMPRESSION_JPEG),
                                                    {{0, TIFFTAG_STRIPBYTECOUNTS, kPastTheEnd}}),
                                          kSmallStack);
         },
         whole},
        {"OME-TIFF uncompressed strip declared wider than stored",
         [&] { return TileStack::OmeOfBytes(stripDirectoryDeclaredWide, kSmallStack); }, whole},
        {"TIFF-stored tile byte count passing the end of the file",
         [] { return TiffStoredWithPatch(TIFFTAG_TILEBYTECOUNTS, kPastTheEnd); }, whole},
        {"saved slow tile-read input",
         [] {
             const std::string input = vordal::test::ReadFile(kTileReadCorpus / kSlowTileReadInput);
             return TileStack::OmeOfBytes(TileFileOfTileReadInput(input), kSmallStack);
         },
         part},
        {"saved slow model input",
         [] {
             const std::string input = vordal::test::ReadFile(kModelCorpus / kSlowModelInput);
             return TileStack::OmeOfBytes(TileFileOfModelInput(input), kSmallStack);
         },
         whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fixture = c.make();
        ASSERT_NE(fixture->stack, nullptr);
        CDeepZoomTile& tile = FirstTile(**fixture);
        CMN_RECT rect = c.rect;
        uint64_t size = 1;
        const LargestAllocationWatch watch;
        EXPECT_EQ(_AC_GetImageBody(&tile, &rect, nullptr, 0, &size), AC_RESULT_FILE_CORRUPT);
        EXPECT_EQ(size, 0u);
        EXPECT_LE(watch.Largest(), kMaxTileBytesBeyondStored);
    }
}

// The saved slow inputs replay through their fuzz exercises within the
// bound, and the largest-pixel scan over a block the file cannot hold is
// refused as a corrupt file.
TEST(TileDeclaredSize, SlowInputsReplayWithinTheBound)
{
    const struct {
        std::filesystem::path input;
        std::function<void(const std::filesystem::path&, const std::string&)> exercise;
    } inputs[] = {
        {kTileReadCorpus / kSlowTileReadInput,
         [](const std::filesystem::path& dir, const std::string& bytes) {
             vordal::zyg::ExerciseZygTileRead(dir, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
         }},
        {kModelCorpus / kSlowModelInput,
         [](const std::filesystem::path& dir, const std::string& bytes) {
             vordal::zyg::ExerciseZygModel(dir, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
         }},
    };
    for (const auto& [input, exercise] : inputs) {
        SCOPED_TRACE(input.filename().string());
        const std::string bytes = vordal::test::ReadFile(input);
        const vordal::test::TempDir dir;
        const LargestAllocationWatch watch;
        exercise(dir.path(), bytes);
        RecordProperty("largest allocation of " + input.filename().string(), std::to_string(watch.Largest()));
        EXPECT_TRUE(watch.Largest() > 0 || !LargestAllocationWatch::Measures());
        EXPECT_LE(watch.Largest(), bytes.size() + kMaxTileBytesBeyondStored);
    }

    auto fixture = TileStack::KuvOfBytes(KuvWithFirstEntry([](KuvTableEntry& e) { e.blockSize = 0xFFFFFF00; }));
    (*fixture)->Dimensions();
    CPixelFormat* format = (*fixture)->Channels().at(0)->PixelFormat();
    ASSERT_NE(format, nullptr);
    const LargestAllocationWatch watch;
    errno = 0;
    EXPECT_EQ(format->MaxNumOfUsedBits(), NotKnown<uint32_t>());
    EXPECT_EQ(errno, ENOEXEC);
    EXPECT_LE(watch.Largest(), kMaxTileBytesBeyondStored);
}
