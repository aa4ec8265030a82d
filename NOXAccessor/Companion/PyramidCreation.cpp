/*
 * Builds the HDF5 pyramid of an image's group when a body needs it. The group's compression is
 * settled first, then the level rectangles are collected, the companion in progress is opened, and
 * levels and channels go into the builder. The companion's temporary name sits in the file record,
 * so a later area adds its pyramid to the same file. A pending macro image is stored last and then
 * released from the record. When the pyramid is refused or not created, the companion in progress
 * is dropped.
 */
#include "NOXAccessor/Companion/PyramidCreation.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Companion/CompanionEdit.h"
#include "NOXAccessor/Companion/CompanionSwap.h"
#include "NOXAccessor/Companion/CompressionInfo.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "Pyramid/PyramidConstants.h"

namespace {

using namespace vordal::nox;
using vordal::pyramid::CompressionParam;
using vordal::pyramid::PyramidBuilder;

constexpr char kZAxis[] = "ZSTACK";
constexpr char kTimeAxis[] = "TIMELAPSE";
constexpr unsigned kJpegChunkXValue = 0;
constexpr unsigned kJpegChunkYValue = 1;

// Gives 0 for an axis the area does not have. The callers raise that to 1, so an area without z or
// time still gets one plane and one time point.
int32_t AxisMaxSize(tagAREA_HANDLE& area, const char* name)
{
    const auto& axes = EditModel(&area).GetAxisMap();
    const auto found = axes.find(name);
    return found != axes.end() ? found->second.maxSize : 0;
}

// The group's compression, made LZ4 when none was chosen; false for a JPEG
// group whose channel cannot be stored as 8-bit samples.
bool PrepareCompression(tagGROUP_HANDLE& group, const ImageChannel& channel)
{
    const int samples = channel.type == kRgbType ? kRgbSamples : 1;
    if (group.pcompression_param == nullptr) {
        const unsigned defaultBlock = 0;
        // The group owns this object through a raw pointer; OpenPyramidLevels deletes it before it
        // puts another in its place.
        group.pcompression_param = new CompressionParam(vordal::pyramid::CompressionType_LZ4, &defaultBlock, 1);
        group.pcompression_param->setSamplePerPixel(samples);
        return true;
    }
    if (group.pcompression_param->getType() == vordal::pyramid::CompressionType_Jpeg) {
        // depth counts bytes per pixel. One 8-bit sample (1) and RGB (3) pass, while a 16-bit
        // channel with depth 2 is refused here, before any file is touched.
        if (channel.depth != 1 && channel.depth != kRgbSamples) {
            return false;
        }
        group.pcompression_param->setBitsPerSample(vordal::pyramid::Depth_8);
        group.pcompression_param->setSamplePerPixel(channel.depth);
        return true;
    }
    group.pcompression_param->setSamplePerPixel(samples);
    return true;
}

// The rectangles are copied under the mutex, so the list stays usable after the lock is gone. A
// group without linkers gives an empty list.
std::vector<CMN_RECT> LevelRects(const tagGROUP_HANDLE& group)
{
    std::vector<CMN_RECT> rects;
    CLock lock(g_AreaMutex);
    if (const LinkerVector* levels = FindAreaHandleLinkerVector(&group)) {
        for (const tagAREA_HANDLE_LINKER* linker : *levels) {
            if (linker != nullptr) {
                rects.push_back(linker->level_rect);
            }
        }
    }
    return rects;
}

// Each level chunked min(2048, level size) per axis, so no level is left
// out; JPEG values carry the level's chunk size.
void AddLevels(PyramidBuilder& builder, const tagGROUP_HANDLE& group, const std::vector<CMN_RECT>& levels,
               uint64_t planes)
{
    const CompressionParam& compression = *group.pcompression_param;
    for (const CMN_RECT& rect : levels) {
        // A level of 5000 x 1500 gets chunks of 2048 x 1500, and one of 300 x 200 gets a single
        // chunk of its own size.
        const uint64_t chunkX = std::min<uint64_t>(kPyramidChunkSide, rect.width);
        const uint64_t chunkY = std::min<uint64_t>(kPyramidChunkSide, rect.height);
        const int count = compression.getValuesArraySize();
        // Each level works on its own copy of the values, because the JPEG entries below differ
        // per level and the group's parameter must stay as it is.
        std::vector<unsigned> values;
        if (compression.getValues() != nullptr && count > 0) {
            values.assign(compression.getValues(), compression.getValues() + count);
        }
        // The size test makes sure that both entries exist before they are overwritten.
        if (compression.getType() == vordal::pyramid::CompressionType_Jpeg && values.size() > kJpegChunkYValue) {
            values[kJpegChunkXValue] = static_cast<unsigned>(chunkX);
            values[kJpegChunkYValue] = static_cast<unsigned>(chunkY);
        }
        builder.addLevel(rect.width, rect.height, planes, chunkX, chunkY, 1, compression.getType(),
                         values.empty() ? nullptr : values.data(), count,
                         static_cast<int>(compression.getSamplePerPixel()));
    }
}

// One stored channel: its datasets at every time point of every level.
int BuildChannel(PyramidBuilder& builder, int order, const std::string& id, int32_t depth, int32_t timePoints)
{
    // Each pixel is stored as depth 8-bit samples; a channel without depth
    // gets one.
    const int samples = depth > 0 ? depth : 1;
    const vordal::pyramid::ChannelParam channel =
        builder.addChannel(order, Utf8ToUtf16(id), vordal::pyramid::Depth_8, samples);
    // A negative order marks a channel the builder did not take. BuildChannels stops at this
    // result, so the channels after it are not built in this call.
    if (channel.getOrder() < 0) {
        return kPyramidMissing;
    }
    // With 5 time points t runs from 0 to 4; with 0 it runs once, for t = 0.
    for (int32_t t = 0; t < std::max(timePoints, 1); ++t) {
        if (builder.build(channel, t) == kPyramidRefused) {
            return kPyramidRefused;
        }
    }
    return kPyramidDone;
}

// A channel with element channels is stored through these and not by itself: each element brings
// its own id and depth but takes the order of its parent. The first result other than done ends
// the walk.
int BuildChannels(PyramidBuilder& builder, tagAREA_HANDLE& area)
{
    const int32_t timePoints = AxisMaxSize(area, kTimeAxis);
    for (const auto& [id, channel] : MainChannels(area)) {
        if (channel.elementChannels->empty()) {
            if (const int built = BuildChannel(builder, channel.order, id, channel.depth, timePoints); built != 0) {
                return built;
            }
            continue;
        }
        for (const auto& [elementId, element] : *channel.elementChannels) {
            if (const int built = BuildChannel(builder, channel.order, elementId, element.depth, timePoints);
                built != 0) {
                return built;
            }
        }
    }
    return kPyramidDone;
}

// The companion's new file: a fresh temporary name beside the final one,
// kept in the file record until the area is finished.
std::wstring CompanionInProgress(tagFILE_HANDLE& file)
{
    // A name that is already set is reused, so later pyramids join the file begun before. An empty
    // name after this call means that no temporary file could be made, which CreatePyramid checks.
    if (file.strcompanion_in_progress.empty()) {
        file.strcompanion_in_progress = CreateTempBeside(NoxHdf5Name(file.SetPath()));
    }
    return file.strcompanion_in_progress;
}

int BuildPyramid(OpenCompanion& companion, tagGROUP_HANDLE& group, tagAREA_HANDLE& area,
                 const std::vector<CMN_RECT>& levels)
{
    std::unique_ptr<PyramidBuilder> builder = companion.File().createPyramid(PyramidId(group));
    if (!builder) {
        return kPyramidNotCreated;
    }
    // The same plane count goes to the builder and to each level, and it is at least 1.
    const uint64_t planes = static_cast<uint64_t>(std::max(AxisMaxSize(area, kZAxis), 1));
    builder->setMaxZ(static_cast<int64_t>(planes));
    AddLevels(*builder, group, levels, planes);
    return BuildChannels(*builder, area);
}

// A temporary file that was just made is empty, so its size tells it from a companion that already
// holds data. On failure file_size returns the largest value, which is above 0, so it is the error
// check that turns a missing file into false.
bool HasContent(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::file_size(Utf16ToUtf8(path), error) > 0 && !error;
}

int CreatePyramid(tagFILE_HANDLE& file, tagGROUP_HANDLE& group, tagAREA_HANDLE& area)
{
    // Read before the HDF5 lock is taken: no accessor mutex is taken while
    // it is held.
    const std::vector<CMN_RECT> levels = LevelRects(group);
    if (!StartCompanionEdit(file)) {
        return kPyramidNotCreated;
    }
    const std::wstring path = CompanionInProgress(file);
    if (path.empty()) {
        return kPyramidNotCreated;
    }
    // A companion already made (another area's first body) or copied for an
    // edit keeps what it stores: only a missing pyramid is built.
    std::optional<OpenCompanion> companion;
    if (HasContent(path)) {
        // Content is kept by opening for read and write; only an empty file goes through the
        // constructor that takes the path.
        companion.emplace(file, vordal::pyramid::AccessMode_ReadWrite);
    } else {
        companion.emplace(file, path);
    }
    if (!companion->IsOpen()) {
        return kPyramidNotCreated;
    }
    const int built = companion->Pyramid(group) ? kPyramidDone : BuildPyramid(*companion, group, area, levels);
    // kPyramidMissing does not return here: after a channel that was not taken, the macro image is
    // still stored and the code is passed on at the end.
    if (built == kPyramidRefused || built == kPyramidNotCreated) {
        return built;
    }
    // A size of 0 means that no macro image is pending. The copy is freed and the size cleared
    // only after a successful write, so a failed one leaves the pending image in the record.
    if (file.nmacro_image_size != 0) {
        if (companion->File().setMacroImage(file.pmacro_image, file.nmacro_image_size) != 0) {
            return kPyramidWriteFailed;
        }
        delete[] file.pmacro_image;
        file.pmacro_image = nullptr;
        file.nmacro_image_size = 0;
    }
    return built;
}

}  // namespace

int createHDF5Pyramids(AC_HIMAGE handle)
{
    tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(handle);
    tagAREA_HANDLE* area = image != nullptr ? image->parea_handle : nullptr;
    // Each step yields null when the one before did, so the single check below covers an unknown
    // image, an image without an area and an area without a file.
    tagFILE_HANDLE* file = area != nullptr ? OwningFileOf(area) : nullptr;
    if (file == nullptr) {
        return kPyramidMissing;
    }
    // The area must belong to a group by now, as the pointer is used without a check.
    tagGROUP_HANDLE& group = *area->pgroup_handle;
    if (!PrepareCompression(group, FindImageChannel(*area, image->strchannel_id))) {
        return kPyramidRefused;
    }
    const int created = CreatePyramid(*file, group, *area);
    // CreatePyramid has returned, so its OpenCompanion is destroyed and this call no longer holds
    // the file open when it is dropped.
    if (created == kPyramidRefused || created == kPyramidNotCreated) {
        DropCompanionInProgress(*file);
    }
    return created;
}
