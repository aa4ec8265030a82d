#include "ZygLoader/fuzz/ZygModelExercise.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <vector>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "ZygLoader/fuzz/GreyPixelStack.h"
#include "ZygLoader/fuzz/TileReads.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace vordal::zyg {
namespace {

constexpr const char* kTileNames[] = {"frame_t_0.kuv", "frame_t.kuv",  "frame_t_0.tif",
                                      "frame_t_0.tiff", "frame_t.tif", "frame_t.tiff"};
constexpr size_t kHeaderSize = 5;
// Folders made per input stay few whatever the container claims.
constexpr size_t kMaxStacks = 16;
// Reads per input stay few whatever the grids claim.
constexpr size_t kMaxFrames = 8;
constexpr size_t kMaxTilesPerFrame = 32;

// A rectangle and a pixel size (0 for one not known) taken from the
// input's last bytes.
constexpr size_t kReadChoiceBytes = 5;
constexpr uint32_t kMaxBytesPerPixel = 9;
struct ReadChoice {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 1;
};

void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Levels, channels, frames and their tiles, through the stack's own caches.
void ExerciseModel(CZygMultiDimImage& stack, const ReadChoice& choice, ZygModelExerciseSummary& summary)
{
    Guarded(summary, [&] { stack.Dimensions(); });
    Guarded(summary, [&] {
        for (auto& [id, channel] : stack.Channels()) {
            channel->Name();
            channel->CompressionType();
        }
    });
    Guarded(summary, [&] { stack.LeftCroppingOfLevel0TileMatrixInPixels(); });
    Guarded(summary, [&] { stack.TopCroppingOfLevel0TileMatrixInPixels(); });
    std::vector<CDeepZoomPyramidLevel*> levels;
    Guarded(summary, [&] { levels = stack.DeepZoomPyramidLevels(); });
    for (uint32_t i = 0; i < levels.size(); ++i) {
        if (levels[i] == nullptr) {
            continue;
        }
        CDeepZoomPyramidLevel& level = *levels[i];
        Guarded(summary, [&] { level.NumOfCols(); });
        Guarded(summary, [&] { level.NumOfRows(); });
        Guarded(summary, [&] { stack.DeepZoomTilePixelWidth(level.getTiffIfd()); });
        Guarded(summary, [&] { stack.DeepZoomTilePixelHeight(level.getTiffIfd()); });
        Guarded(summary, [&] {
            int rect[4] = {};
            stack.GetCroppedLevelImageSize(i, rect);
        });
    }
    std::vector<CFrame*> frames;
    Guarded(summary, [&] {
        for (auto& [idx, frame] : stack.Frames()) {
            if (frames.size() == kMaxFrames) {
                break;
            }
            frames.push_back(frame);
        }
    });
    for (CFrame* frame : frames) {
        std::vector<CDeepZoomTile*> tiles;
        Guarded(summary, [&] {
            for (auto& [idx, tile] : frame->DeepZoomTiles()) {
                if (tiles.size() == kMaxTilesPerFrame) {
                    break;
                }
                tiles.push_back(tile);
            }
        });
        for (CDeepZoomTile* tile : tiles) {
            ReadTileAndStep(*tile, CPixelRect(choice.x, choice.y, choice.width, choice.height), summary);
        }
    }
}

void ExerciseStack(CZygMultiDimImage& stack, ZygModelExerciseSummary& summary)
{
    Guarded(summary, [&] {
        stack.Name();
        stack.CreationTime();
        stack.ImageStackType();
    });
    Guarded(summary, [&] {
        stack.UsesKuvFile();
        stack.IsKuvFileMissing();
        stack.HasMissingTilesConcept();
    });
    Guarded(summary, [&] { stack.KuvFileName(stack.KuvFolderPath()); });
    Guarded(summary, [&] {
        CZygDimMetaDatas records;
        if (stack.GetDimDataFromDimChannels(records)) {
            ++summary.scanned;
            stack.ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims();
            stack.NumOfPointsPerDimWithoutDummyEles();
            stack.DumminessOfNumOfPointsPerDim();
        }
    });
    OwnedPointers<CDimensions> dimensions;
    Guarded(summary, [&] {
        if (stack.DimensionHavingUnits_init(dimensions.held)) {
            ++summary.dimensionsBuilt;
        }
    });
    for (const auto& entry : dimensions.held) {
        CDimension& dimension = *entry.second;
        // Each question on its own: an assertion in one leaves the others
        // to be asked.
        Guarded(summary, [&] { dimension.NumOfPoints(); });
        Guarded(summary, [&] { dimension.FirstPoint(); });
        Guarded(summary, [&] {
            if (dimension.HasEvenlySpacedPoints()) {
                dimension.GapBetweenPoints();
            }
        });
        Guarded(summary, [&] { dimension.Points(); });
        Guarded(summary, [&] {
            dimension.NativeUnits();
            dimension.Units();
        });
    }
    Guarded(summary, [&] { stack.PixelWidthOrHeight(true); });
    Guarded(summary, [&] { stack.PixelWidthOrHeight(false); });
}

}  // namespace

std::string ZygModelInput(const std::string& container, std::optional<uint8_t> tileName, const std::string& tile)
{
    std::string input(1, static_cast<char>(tileName ? *tileName : std::size(kTileNames)));
    const auto length = static_cast<uint32_t>(container.size());
    for (int shift = 0; shift < 32; shift += 8) {
        input += static_cast<char>((length >> shift) & 0xFF);
    }
    return input + container + tile;
}

ZygModelExerciseSummary ExerciseZygModel(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    ZygModelExerciseSummary summary;
    const uint8_t* container = data;
    size_t containerSize = size;
    const uint8_t* tile = nullptr;
    size_t tileSize = 0;
    size_t tileName = std::size(kTileNames);
    if (size >= kHeaderSize) {
        tileName = data[0];
        const size_t length = data[1] | (data[2] << 8) | (data[3] << 16) | (size_t{data[4]} << 24);
        container = data + kHeaderSize;
        containerSize = std::min(length, size - kHeaderSize);
        tile = container + containerSize;
        tileSize = size - kHeaderSize - containerSize;
    }
    const std::filesystem::path file = folder / "m.zyg";
    WriteBytes(file, container, containerSize);
    ReadChoice choice;
    if (size >= kReadChoiceBytes) {
        const uint8_t* tail = data + size - kReadChoiceBytes;
        choice = {tail[0], tail[1], tail[2], tail[3], tail[4] % kMaxBytesPerPixel};
    }

    std::unique_ptr<CImgDoc> doc;
    try {
        doc.reset(NewImgDoc(file.wstring().c_str(), true));
    } catch (const char*) {
        ++summary.internalErrors;
        return summary;
    }
    if (errno != 0) {
        return summary;
    }
    auto& zygDoc = static_cast<CZygImgDoc&>(*doc);
    CZygMetaDataForImgColl* coll = zygDoc.MetaData().ImgColl();
    if (coll == nullptr) {
        return summary;
    }
    for (CZygMetaDataForMultiDimImg* metaData : *coll->MultiDimImgs()) {
        if (summary.stacks == kMaxStacks) {
            break;
        }
        ++summary.stacks;
        // A stack volume without its ID (second tag) is refused by assertion.
        std::unique_ptr<CZygMultiDimImage> stack;
        Guarded(summary, [&] { stack = std::make_unique<GreyPixelStack>(*metaData, zygDoc, choice.bytesPerPixel); });
        if (stack == nullptr) {
            continue;
        }
        if (tileName < std::size(kTileNames)) {
            Guarded(summary, [&] {
                const std::filesystem::path stackFolder(stack->KuvFolderPath());
                std::error_code ignored;
                std::filesystem::create_directories(stackFolder, ignored);
                WriteBytes(stackFolder / kTileNames[tileName], tile, tileSize);
            });
        }
        ExerciseStack(*stack, summary);
        ExerciseModel(*stack, choice, summary);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder / "_m_", ignored);
    return summary;
}

}  // namespace vordal::zyg
