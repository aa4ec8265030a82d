/*
 * Turns one byte string into a run of tile reads and returns counts of what happened. The entry
 * function writes a prebuilt container to disk, opens it, puts the input's tile bytes where the
 * stack looks for them, then collects the frames and hands one to the tile reader. A single
 * summary is passed through the steps and returned even when a run stops early. The input builder
 * is the inverse of the decoding here, so the two must change together.
 */
#include "ZygLoader/fuzz/ZygTileReadExercise.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <vector>

#include "CommonImageAccess/Frame/Frame.h"
#include "ZygLoader/fuzz/GreyPixelStack.h"
#include "ZygLoader/tests/TileStackContainer.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygImgDoc.h"

namespace vordal::zyg {
namespace {

constexpr uint8_t kOmeTiffBit = 1;
constexpr uint8_t kLargeStackBit = 2;
constexpr size_t kChoiceBytes = 9;
// The remainder is 0 to 8, so a byte of 11 gives 2 bytes per pixel.
constexpr uint8_t kMaxBytesPerPixel = 9;
// Reads per input stay few whatever the file claims.
constexpr size_t kMaxStepsOnDisk = 16;
constexpr size_t kMaxTilesOfFrame = 16;

// Each container is built on first use and kept for the process, so the returned reference stays
// valid across runs.
const std::string& Container(bool largeStack)
{
    static const std::string small = [] {
        vordal::zygtest::TileStackSpec spec;
        spec.width = 64;
        spec.height = 32;
        return vordal::zygtest::TileStackContainer(spec, true);
    }();
    static const std::string large = vordal::zygtest::TileStackContainer({}, true);
    return largeStack ? large : small;
}

void WriteBytes(const std::filesystem::path& file, const void* data, size_t size)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Needs nine readable bytes at tail, in the order ZygTileReadInput appends them. Column and row
// are signed: 0xFF gives -1.
TileReadChoice ChoiceFrom(const uint8_t* tail)
{
    TileReadChoice c;
    c.bytesPerPixel = tail[0] % kMaxBytesPerPixel;
    c.frame = tail[1];
    c.column = static_cast<int8_t>(tail[2]);
    c.row = static_cast<int8_t>(tail[3]);
    c.level = tail[4];
    c.x = tail[5];
    c.y = tail[6];
    c.width = tail[7];
    c.height = tail[8];
    return c;
}

// The chosen tile and those stored after it, then the first tiles of the
// frame.
void ReadTiles(CFrame& frame, const TileReadChoice& c, ZygTileReadSummary& summary)
{
    const CPixelRect rect(c.x, c.y, c.width, c.height);
    std::vector<CDeepZoomTile*> tiles;
    CDeepZoomTile* chosen = nullptr;
    Guarded(summary, [&] {
        CDeepZoomTiles& all = frame.DeepZoomTiles();
        const auto found = all.find(CDeepZoomTileIdx(c.column, c.row, c.level));
        chosen = found == all.end() ? nullptr : found->second;
        for (auto& [idx, tile] : all) {
            if (tiles.size() == kMaxTilesOfFrame) {
                break;
            }
            tiles.push_back(tile);
        }
    });
    summary.chosenTileFound = chosen != nullptr;
    // The step limit ends the walk even if the chain of following tiles never reaches null.
    for (size_t step = 0; chosen != nullptr && step < kMaxStepsOnDisk; ++step) {
        chosen = ReadTileAndStep(*chosen, rect, summary);
    }
    for (CDeepZoomTile* tile : tiles) {
        ReadTileAndStep(*tile, rect, summary);
    }
    Guarded(summary, [&] { frame.JpegTables(); });
}

}  // namespace

std::string ZygTileReadInput(TileReadFile kind, bool largeStack, const std::string& tileFile,
                             const TileReadChoice& c)
{
    std::string input(1, static_cast<char>(static_cast<uint8_t>(kind) | (largeStack ? kLargeStackBit : 0)));
    input += tileFile;
    for (const uint8_t b : {c.bytesPerPixel, c.frame, static_cast<uint8_t>(c.column), static_cast<uint8_t>(c.row),
                            c.level, c.x, c.y, c.width, c.height}) {
        input += static_cast<char>(b);
    }
    return input;
}

ZygTileReadSummary ExerciseZygTileRead(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    ZygTileReadSummary summary;
    if (size == 0) {
        return summary;
    }
    const bool omeTiff = (data[0] & kOmeTiffBit) != 0;
    const std::filesystem::path file = folder / "t.zyg";
    const std::string& container = Container((data[0] & kLargeStackBit) != 0);
    WriteBytes(file, container.data(), container.size());
    // With 10 bytes the tail starts at data + 1, so it never overlaps the selector byte. Shorter
    // inputs keep the default choice.
    const TileReadChoice choice = size > kChoiceBytes ? ChoiceFrom(data + size - kChoiceBytes) : TileReadChoice{};

    std::unique_ptr<CImgDoc> doc;
    // Cleared because the check after opening takes any nonzero errno as a failed open, including
    // one left by an earlier call.
    errno = 0;
    try {
        doc.reset(NewImgDoc(file.wstring().c_str(), true));
    } catch (const char*) {
        ++summary.internalErrors;
        return summary;
    }
    if (errno != 0 || doc == nullptr) {
        return summary;
    }
    auto& zygDoc = static_cast<CZygImgDoc&>(*doc);
    CZygMetaDataForMultiDimImg& metaData = *(*zygDoc.MetaData().ImgColl()->MultiDimImgs()).at(0);
    // Built on references into doc and declared after it, so it is destroyed first.
    GreyPixelStack stack(metaData, zygDoc, choice.bytesPerPixel);
    const std::filesystem::path stackFolder(stack.KuvFolderPath());
    std::error_code ignored;
    std::filesystem::create_directories(stackFolder, ignored);
    // The tail bytes stay in the file too; a one-byte input gives an empty file.
    WriteBytes(stackFolder / (omeTiff ? "frame_t.tif" : "frame_t_0.kuv"), data + 1, size - 1);

    std::vector<CFrame*> frames;
    Guarded(summary, [&] {
        for (auto& [idx, frame] : stack.Frames()) {
            frames.push_back(frame);
        }
    });
    summary.frames = frames.size();
    if (!frames.empty()) {
        // The empty check also prevents a modulo by zero. With two frames, a choice of 5 reads
        // frame 1.
        ReadTiles(*frames[choice.frame % frames.size()], choice, summary);
    }
    // Keeps this run's tile file from reaching the next run in the same folder; t.zyg stays and is
    // truncated then.
    std::filesystem::remove_all(folder / "_t_", ignored);
    return summary;
}

}  // namespace vordal::zyg
