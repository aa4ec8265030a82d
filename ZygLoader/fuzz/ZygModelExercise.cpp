/*
 * Splits one input into a container, an optional tile file and a choice of read rectangle, then
 * drives the document model over them. The container is saved as m.zyg and opened, and up to 16 of
 * its stacks are built, given the tile file and asked for their properties, dimensions and pixels.
 * The document is then released and the same file walked again through the _AC_ entry points, once
 * in read and once in force mode. An open that fails in the first part ends the run before those
 * walks. The summary passed along counts what was reached.
 */
#include "ZygLoader/fuzz/ZygModelExercise.h"

#include <cerrno>
#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "CommonImageAccess/CaiToCia/GroupCustomDataKeys.h"
#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/ObjectiveLens.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonImageAccess/Pixel/PixelFrameFormat.h"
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

// The first input byte is an index into this table, and 6 or more means no tile file. The order is
// therefore part of the input format: reordering or inserting names changes what stored inputs
// mean.
constexpr const char* kTileNames[] = {"frame_t_0.kuv", "frame_t.kuv",  "frame_t_0.tif",
                                      "frame_t_0.tiff", "frame_t.tif", "frame_t.tiff"};
// One byte for the tile name and four for the container's length.
constexpr size_t kHeaderSize = 5;
// Folders made per input stay few whatever the container claims.
constexpr size_t kMaxStacks = 16;
// Reads per input stay few whatever the grids claim.
constexpr size_t kMaxFrames = 8;
// With the limits above this allows 8 * 32 = 256 tiles per stack and 4096 per input.
constexpr size_t kMaxTilesPerFrame = 32;

// A rectangle and a pixel size (0 for one not known) taken from the
// input's last bytes.
constexpr size_t kReadChoiceBytes = 5;
// Used as a modulus, so the pixel size runs from 0 to 8.
constexpr uint32_t kMaxBytesPerPixel = 9;
// Each value comes from one byte, so the rectangle's numbers stay within 0 to 255. The defaults
// hold for inputs shorter than five bytes.
struct ReadChoice {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 1;
};

void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size)
{
    // Truncating matters because the file names are fixed: in a reused folder, a shorter input
    // would otherwise keep the tail of a longer one.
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
    // The list is declared outside the guarded call and stays empty if the call is stopped, so the
    // loop then simply has nothing to do. The frame and tile lists below work the same way, except
    // that they keep what was collected before the stop.
    std::vector<CDeepZoomPyramidLevel*> levels;
    Guarded(summary, [&] { levels = stack.DeepZoomPyramidLevels(); });
    // The index is the level number that GetCroppedLevelImageSize takes, so null levels are
    // skipped without renumbering the ones after them.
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

// Entry-point walks stay short whatever the file claims.
constexpr int kMaxGroups = 16;
constexpr int kMaxLevels = 8;
// Per mode these limits allow 16 * 8 * 2 = 256 area walks, as each level has two areas walked,
// with at most 18 image reads each: one whole, one rectangle and 16 following images.
constexpr int kMaxNextImages = 16;

// The whole body of an image, when it is small enough.
void ReadBody(AC_HIMAGE image, ZygModelExerciseSummary& summary)
{
    // An all-zero rectangle asks for the whole image. The first call passes no buffer and only
    // learns the size, so a huge claimed size is turned away before any memory is taken.
    CMN_RECT whole{};
    uint64_t size = 0;
    if (_AC_GetImageBody(image, &whole, nullptr, 0, &size) != AC_RESULT_SUCCESS || size > kMaxReadBytes) {
        return;
    }
    std::vector<uint8_t> buffer(size);
    if (_AC_GetImageBody(image, &whole, buffer.data(), size, &size) == AC_RESULT_SUCCESS) {
        ++summary.entryPointBodies;
    }
}

// The middle index of every axis the group has.
std::vector<AC_AXIS_INFO> MiddlePositions(AC_HGROUP group)
{
    constexpr std::pair<AC_AxisType, DimensionType::E> kAxes[] = {{AC_AT_Z, DimensionType::DimensionType_Z},
                                                                  {AC_AT_TIME, DimensionType::DimensionType_T},
                                                                  {AC_AT_LAMBDA, DimensionType::DimensionType_L}};
    std::vector<AC_AXIS_INFO> positions;
    // The group handle is used as a pointer to the image object itself. This call goes past the
    // entry points, so an assertion comes out as a thrown const char*, which WalkArea catches.
    CDimensions& dimensions = static_cast<CMultiDimImage*>(group)->Dimensions();
    for (const auto& [axis, type] : kAxes) {
        const auto found = dimensions.find(type);
        if (found != dimensions.end()) {
            AC_AXIS_INFO position{};
            position.nType = axis;
            // Five points give index 2, two give 1 and one gives 0, so the index is in range for
            // every axis with at least one point.
            position.nNumber = found->second->NumOfPoints() / 2;
            positions.push_back(position);
        }
    }
    return positions;
}

// A rectangle of an image's body, when it is small enough.
void ReadRectangle(AC_HIMAGE image, const ReadChoice& choice, ZygModelExerciseSummary& summary)
{
    // The values go in as they come, without being fitted to the image, so rectangles partly or
    // wholly outside it are tried too. Four zeros make the same request as ReadBody.
    CMN_RECT rect{choice.x, choice.y, choice.width, choice.height};
    uint64_t size = 0;
    if (_AC_GetImageBody(image, &rect, nullptr, 0, &size) != AC_RESULT_SUCCESS || size > kMaxReadBytes) {
        return;
    }
    std::vector<uint8_t> buffer(size);
    if (_AC_GetImageBody(image, &rect, buffer.data(), size, &size) == AC_RESULT_SUCCESS) {
        ++summary.entryPointRectangles;
    }
}

// Every answer of every channel's pixel format, its look-up table included.
void AskPixelFormats(CMultiDimImage& group, ZygModelExerciseSummary& summary)
{
    std::vector<CPixelFrameFormat*> channels;
    Guarded(summary, [&] {
        for (auto& [id, channel] : group.Channels()) {
            channels.push_back(channel);
        }
    });
    for (CPixelFrameFormat* channel : channels) {
        // Stays null when the question is stopped by an assertion, which is then handled like a
        // channel without a format and not counted.
        CPixelFormat* format = nullptr;
        Guarded(summary, [&] { format = channel->PixelFormat(); });
        if (format == nullptr) {
            continue;
        }
        ++summary.pixelFormats;
        Guarded(summary, [&] { format->NumOfBitsPerPixelComponent(); });
        Guarded(summary, [&] { format->ComponentFormat(); });
        Guarded(summary, [&] { format->ColorSpace(); });
        Guarded(summary, [&] { format->NumOfPixelComponents(); });
        Guarded(summary, [&] { format->NumOfBytes(); });
        Guarded(summary, [&] { format->MaxNumOfUsedBits(); });
        Guarded(summary, [&] { format->ColorLookupTable(); });
    }
}

// Every channel's look-up table, first its size, then its entries.
void AskLookUpTables(AC_HAREA area, CMultiDimImage& group, ZygModelExerciseSummary& summary)
{
    // The IDs are copied out first, so the entry point is called after the walk over the channel
    // map has ended and can't disturb it.
    std::vector<uint32_t> ids;
    Guarded(summary, [&] {
        for (const auto& entry : group.Channels()) {
            ids.push_back(entry.first);
        }
    });
    for (const uint32_t id : ids) {
        const std::wstring text = std::to_wstring(id);
        int count = 0;
        if (_AC_GetLUT(area, text.c_str(), nullptr, nullptr, nullptr, 0, &count) != AC_RESULT_SUCCESS || count <= 0) {
            continue;
        }
        // All three colour arrays get the same length, since the call receives one count for them
        // all. That count is the capacity going in and is written again coming out.
        std::vector<int> r(static_cast<size_t>(count)), g(r.size()), b(r.size());
        _AC_GetLUT(area, text.c_str(), r.data(), g.data(), b.data(), count, &count);
    }
}

// Every key and every value of a set, as a host reads them.
void ReadSet(AC_HPROPERTY set)
{
    int numOfKeys = 0;
    // Keys and values are both fetched in two steps, the count first and then the entries. A count
    // of zero or less ends the step before it is cast to size_t, where a negative number would
    // become a huge one.
    if (_AC_GetPropertyKeyList(set, nullptr, 0, &numOfKeys) != AC_RESULT_SUCCESS || numOfKeys <= 0) {
        return;
    }
    std::vector<const wchar_t*> keys(static_cast<size_t>(numOfKeys));
    _AC_GetPropertyKeyList(set, keys.data(), numOfKeys, &numOfKeys);
    for (const wchar_t* key : keys) {
        int count = 0;
        if (_AC_GetPropertyValue(set, key, nullptr, 0, &count) != AC_RESULT_SUCCESS || count <= 0) {
            continue;
        }
        std::vector<AC_VALUE> values(static_cast<size_t>(count));
        _AC_GetPropertyValue(set, key, values.data(), count, &count);
    }
}

// Parameters of a set: each key with its text value.
class SetParams {
public:
    // The keys are kept as bare pointers, so they must outlive the object, as literals do; the
    // values are copied. The parameter block points into the object's own vectors, so an object
    // must be passed by reference and not copied: a copy's block would still point into the
    // original.
    SetParams(std::initializer_list<std::pair<const wchar_t*, std::wstring>> entries)
    {
        for (const auto& [key, value] : entries) {
            texts_.push_back(value);
            keys_.push_back(key);
        }
        // A second loop is needed because the value pointers may be taken only once texts_ has
        // stopped growing. Growth moves the strings, and a short one such as "0" keeps its
        // characters inside itself, so an earlier pointer would dangle. The pointer to elements_
        // is taken last for the same reason.
        for (size_t i = 0; i < texts_.size(); ++i) {
            AC_PARAM_ELEMENT element;
            element.pszKey = keys_[i];
            element.pValue = texts_[i].data();
            elements_.push_back(element);
        }
        param_.nSize = static_cast<int>(elements_.size());
        param_.pElements = elements_.data();
    }
    // An empty set of parameters is handed over as null and not as a block of size 0.
    const AC_PARAM* get() const { return elements_.empty() ? nullptr : &param_; }

private:
    std::vector<std::wstring> texts_;
    std::vector<const wchar_t*> keys_;
    std::vector<AC_PARAM_ELEMENT> elements_;
    AC_PARAM param_;
};

constexpr const wchar_t* kAxisNames[] = {L"ZSTACK", L"TIMELAPSE", L"LAMBDA"};

// A set asked through an area (or, with an image, through the image) and
// read whole; the set, or null.
AC_HPROPERTY AskSet(AC_HAREA area, AC_HIMAGE image, const wchar_t* name, const SetParams& params,
                    ZygModelExerciseSummary& summary)
{
    AC_HPROPERTY set = nullptr;
    // When an image is given the area is not looked at, which is why AskImageSets can pass null
    // for it.
    const AC_Result result = image != nullptr ? _AC_GetFrameProperty(image, name, params.get(), &set)
                                              : _AC_GetAreaProperty(area, name, params.get(), &set);
    if (result != AC_RESULT_SUCCESS) {
        return nullptr;
    }
    ++summary.entryPointSets;
    ReadSet(set);
    return set;
}

// The texts under the set's "id" key.
std::vector<std::wstring> IdsOf(AC_HPROPERTY set)
{
    std::vector<std::wstring> ids;
    int count = 0;
    // A null set, as AskSet returns for a refused question, gives an empty list, so the result of
    // AskSet can be passed in unchecked.
    if (set == nullptr || _AC_GetPropertyValue(set, L"id", nullptr, 0, &count) != AC_RESULT_SUCCESS || count <= 0) {
        return ids;
    }
    std::vector<AC_VALUE> values(static_cast<size_t>(count));
    _AC_GetPropertyValue(set, L"id", values.data(), count, &count);
    for (const AC_VALUE& value : values) {
        if (value.nType == AC_VT_STRING && value.value.pszString != nullptr) {
            // The text is copied, so the IDs stay usable while further sets are asked.
            ids.emplace_back(value.value.pszString);
        }
    }
    return ids;
}

// Every set an area answers: of its group, its document, its level and
// itself, with the parameters the group's channels, axes and regions give.
void AskAreaSets(AC_HAREA area, CMultiDimImage& group, ZygModelExerciseSummary& summary)
{
    static const wchar_t* const kWithoutParams[] = {
        L"CreationDateTime", L"EnabledChannelIdList", L"Axes",     L"ObjectiveLensInfo", L"XYStagePosition",
        L"GroupName",        L"ImagingROIList",       L"ImagingROIInfo", L"UpdateDateTime",    L"WorkInfo",
        L"SystemInfo",       L"UserComment",          L"IdInfo",   L"PixelLength",       L"ImageSize"};
    for (const wchar_t* name : kWithoutParams) {
        AskSet(area, nullptr, name, {}, summary);
    }
    std::vector<uint32_t> channels;
    Guarded(summary, [&] {
        for (const auto& entry : group.Channels()) {
            channels.push_back(entry.first);
        }
    });
    for (const uint32_t id : channels) {
        // Channel IDs are passed as decimal text, so channel 2 becomes "2".
        const std::wstring text = std::to_wstring(id);
        AskSet(area, nullptr, L"ImageChannelIdList", {{L"channelId", text}}, summary);
        AskSet(area, nullptr, L"ChannelInfo", {{L"channelId", text}}, summary);
        AskSet(area, nullptr, L"LUTInfo", {{L"channelId", text}, {L"planeName", L"all"}}, summary);
    }
    for (const wchar_t* axis : kAxisNames) {
        AskSet(area, nullptr, L"AxisInfo", {{L"axisName", axis}}, summary);
    }
    // The regions come from the area's own answer: the list is asked first, and each ID it gives
    // is then used to ask for that one region. No list means no further questions.
    for (const std::wstring& id : IdsOf(AskSet(area, nullptr, L"AnalysisROIList", {}, summary))) {
        AskSet(area, nullptr, L"AnalysisROIInfo", {{L"roiId", id}}, summary);
    }
}

// Every set an image answers.
void AskImageSets(AC_HIMAGE image, ZygModelExerciseSummary& summary)
{
    for (const wchar_t* name : {L"StimulationROIList", L"StimulationROIInfo", L"JpegTables"}) {
        AskSet(nullptr, image, name, {}, summary);
    }
    for (const wchar_t* axis : kAxisNames) {
        AskSet(nullptr, image, L"AxisPosition", {{L"axisName", axis}}, summary);
    }
}

// Asks one area for everything: its position, tables and sets, then the image of channel "0" at
// the middle of each axis, then the images that follow it. A refused area or image ends the walk
// there, and what was counted so far stays.
void WalkArea(AC_HGROUP group, int level, uint64_t areaId, const ReadChoice& choice,
              ZygModelExerciseSummary& summary)
{
    AC_HAREA area = nullptr;
    if (_AC_GetArea(group, level, areaId, &area) != AC_RESULT_SUCCESS) {
        return;
    }
    CMN_RECT rect{};
    _AC_GetAreaPosition(area, &rect);
    AskLookUpTables(area, *static_cast<CMultiDimImage*>(group), summary);
    AskAreaSets(area, *static_cast<CMultiDimImage*>(group), summary);
    std::vector<AC_AXIS_INFO> positions;
    // If the axes can't be read, the positions stay as they were, empty, and the image is still
    // asked for, without any position.
    try {
        positions = MiddlePositions(group);
    } catch (const char*) {
        ++summary.internalErrors;
    }
    AC_HIMAGE image = nullptr;
    if (_AC_GetImage(area, L"0", positions.data(), static_cast<int>(positions.size()), &image) !=
            AC_RESULT_SUCCESS ||
        image == nullptr) {
        return;
    }
    _AC_GetImageSize(image, &rect);
    AskImageSets(image, summary);
    ReadBody(image, summary);
    ReadRectangle(image, choice, summary);
    const wchar_t* channels[] = {L"0"};
    // Each call puts the next image into the same variable, so ReadBody sees a new one every
    // round. The limit ends the walk even if the file keeps offering images.
    for (int i = 0; i < kMaxNextImages; ++i) {
        if (_AC_GetNextImage(area, channels, 1, nullptr, 0, &image) != AC_RESULT_SUCCESS) {
            break;
        }
        ReadBody(image, summary);
    }
}

// The version, the document's custom data (list, sizes, the slide image
// read whole) and the file list.
void AskDocumentData(AC_HFILE doc, const std::filesystem::path& file)
{
    CMN_VERSION_INFO version{};
    _AC_GetFileVersion(doc, &version);
    int count = 0;
    _AC_GetSupportedCustomData(doc, nullptr, 0, &count);
    // A negative count is raised to 0 here, since as a size it would ask for an enormous vector.
    std::vector<AC_CUSTOM_DATA_INFO> info(static_cast<size_t>(std::max(count, 0)));
    _AC_GetSupportedCustomData(doc, info.data(), count, &count);

    AC_PARAM none;
    uint64_t size = 0;
    if (_AC_GetCustomData(doc, L"SlideImage", &none, nullptr, 0, &size) == AC_RESULT_SUCCESS && size <= kMaxReadBytes) {
        std::vector<uint8_t> slide(size);
        _AC_GetCustomData(doc, L"SlideImage", &none, slide.data(), size, &size);
    }
    AC_PARAM_ELEMENT elements[2];
    elements[0].pszKey = L"groupId";
    // The field takes a pointer to non-const text, hence the cast; the text is a literal and must
    // not be written through it.
    elements[0].pValue = const_cast<wchar_t*>(L"0");
    elements[1].pszKey = L"levelId";
    elements[1].pValue = const_cast<wchar_t*>(L"0");
    AC_PARAM cropped;
    cropped.nSize = 2;
    cropped.pElements = elements;
    int32_t rect[4] = {};
    // The answer is four 32-bit integers, so the buffer is 16 bytes handed over as raw bytes.
    _AC_GetCustomData(doc, L"CroppedLevelImageSize", &cropped, reinterpret_cast<uint8_t*>(rect), sizeof(rect), &size);

    uint32_t files = 0;
    // This question goes by path, not through the open document.
    _AC_GetNumOfFiles(file.wstring().c_str(), &files);
}

// Every group custom data key, by size and then whole.
void AskGroupData(AC_HGROUP group)
{
    static const wchar_t* const kKeys[] = {
        VORDA_GROUPCUSTOMDATA_KEY_GroupType,       VORDA_GROUPCUSTOMDATA_KEY_GroupOrder,
        VORDA_GROUPCUSTOMDATA_KEY_GroupRenderOperation, VORDA_GROUPCUSTOMDATA_KEY_GroupTransparency,
        VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneUnit,  VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneYUnit,
        VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneOrigin, VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneScale,
        VORDA_GROUPCUSTOMDATA_KEY_GroupPlaneSize,  VORDA_GROUPCUSTOMDATA_KEY_GroupFrameOrigin,
        VORDA_GROUPCUSTOMDATA_KEY_GroupFrameScale, VORDA_GROUPCUSTOMDATA_KEY_GroupFrameUnit,
        VORDA_GROUPCUSTOMDATA_KEY_GroupFrameYUnit, VORDA_GROUPCUSTOMDATA_KEY_GroupFrameAxis0,
        VORDA_GROUPCUSTOMDATA_KEY_GroupFrameAxis1, VORDA_GROUPCUSTOMDATA_KEY_GroupExposureTime,
    };
    // The same channel parameter goes with every key, including those that are not about a
    // channel.
    AC_PARAM_ELEMENT channel;
    channel.pszKey = L"channelId";
    channel.pValue = const_cast<wchar_t*>(L"0");
    AC_PARAM params;
    params.nSize = 1;
    params.pElements = &channel;
    for (const wchar_t* key : kKeys) {
        uint64_t size = 0;
        if (_AC_GetGroupCustomData(group, key, &params, nullptr, 0, &size) == AC_RESULT_SUCCESS &&
            size <= kMaxReadBytes) {
            std::vector<uint8_t> text(size);
            _AC_GetGroupCustomData(group, key, &params, text.data(), size, &size);
        }
    }
}

void WalkEntryPoints(const std::filesystem::path& file, int mode, const ReadChoice& choice,
                     ZygModelExerciseSummary& summary)
{
    AC_HFILE doc = nullptr;
    if (_AC_Open(file.wstring().c_str(), mode, &doc) != AC_RESULT_SUCCESS) {
        return;
    }
    ++summary.entryPointOpens;
    AskDocumentData(doc, file);
    int32_t groups = 0;
    _AC_GetNumOfGroups(doc, &groups);
    // The count starts at 0, so a failed question leaves nothing to walk, and a negative count
    // runs no round either. The levels below are bounded in the same way.
    for (int g = 0; g < std::min(groups, kMaxGroups); ++g) {
        AC_HGROUP group = nullptr;
        if (_AC_GetGroup(doc, g, &group) != AC_RESULT_SUCCESS) {
            continue;
        }
        AskPixelFormats(*static_cast<CMultiDimImage*>(group), summary);
        AskGroupData(group);
        int levels = 0;
        _AC_GetNumOfLevels(group, &levels);
        for (int level = 0; level < std::min(levels, kMaxLevels); ++level) {
            CMN_RECT rect{};
            _AC_GetLevelImageSize(group, level, &rect);
            int32_t areas = 0;
            if (_AC_GetNumOfArea(group, level, &areas) != AC_RESULT_SUCCESS || areas <= 0) {
                continue;
            }
            // First and last area stand for the whole level, which keeps large grids cheap while
            // still trying both ends of the range. With a single area both calls name area 0, so
            // it is walked twice.
            WalkArea(group, level, 0, choice, summary);
            WalkArea(group, level, static_cast<uint64_t>(areas - 1), choice, summary);
        }
    }
    // Groups, areas and images were all reached from this document, so it is closed only after the
    // last of them. The loops skip refused parts with continue and never return, so an opened
    // document always gets here.
    _AC_Close(doc);
}

// The stack's properties for the property sets and custom data, and its
// objective lens; the channels need the dimension scan done before.
void ExerciseStackProperties(CZygMultiDimImage& stack, ZygModelExerciseSummary& summary)
{
    static const wchar_t* const kFrameKeys[] = {L"ZYG_GroupFrameOrigin", L"ZYG_GroupFrameScale",
                                                 L"ZYG_GroupFrameUnit",   L"ZYG_GroupFrameYUnit",
                                                 L"ZYG_GroupAxis0",       L"ZYG_GroupAxis1"};
    constexpr int kDepths[] = {1, 2};
    std::vector<uint32_t> ids;
    Guarded(summary, [&] {
        for (const auto& entry : stack.Channels()) {
            ids.push_back(entry.first);
        }
    });
    for (const uint32_t id : ids) {
        Guarded(summary, [&] {
            std::string text;
            stack.GroupExposureTime(id, text);
        });
        for (const int depth : kDepths) {
            Guarded(summary, [&] {
                int shadow = 0;
                int highlight = 0;
                stack.LUTInfoShadowHighlight(static_cast<int>(id), depth, shadow, highlight);
            });
        }
    }
    for (const wchar_t* key : kFrameKeys) {
        Guarded(summary, [&] {
            std::string text;
            stack.ImageFrameProperties(key, text);
        });
    }
    // Questions that share one guarded call stop together: if the first is ended by an assertion,
    // the later ones are not asked.
    Guarded(summary, [&] {
        stack.StageXPositionValue();
        stack.StageYPositionValue();
    });
    Guarded(summary, [&] {
        stack.StageXPositionUnits();
        stack.StageYPositionUnits();
    });
    Guarded(summary, [&] {
        stack.ExperimentName();
        stack.SampleName();
        stack.SampleDescription();
    });
    CObjectiveLens* lens = nullptr;
    Guarded(summary, [&] { lens = stack.ObjectiveLens(); });
    if (lens != nullptr) {
        Guarded(summary, [&] {
            lens->Name();
            lens->Magnification();
            lens->ImmersionMedium();
            lens->WorkingDistance();
            lens->WorkingDistanceUnits();
            lens->RefractiveIndex();
        });
        // Asked apart from the others, so that it is still reached when one of them is stopped.
        Guarded(summary, [&] { lens->NumericalAperture(); });
    }
}

// Runs from the plain properties over the dimension scan to the questions that build on it.
// ExerciseStackProperties comes last because it reads the channels, which need the scan.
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
        // The three questions that follow are asked only after a successful scan, and that is also
        // the only case counted as scanned.
        if (stack.GetDimDataFromDimChannels(records)) {
            ++summary.scanned;
            stack.ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims();
            stack.NumOfPointsPerDimWithoutDummyEles();
            stack.DumminessOfNumOfPointsPerDim();
        }
    });
    // Declared outside the guarded call, so the loop below also visits dimensions that were added
    // before an assertion stopped the build.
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
            // The gap is asked for only when the points are evenly spaced.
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
    ExerciseStackProperties(stack, summary);
}

}  // namespace

// Builds an input in the layout ExerciseZygModel takes apart: name index, length, container, tile.
// Without a tile name the index is 6, one past the table, so no tile file is written. The last
// five bytes of the result also choose the read rectangle; they come from the tile, or from the
// container when the tile is shorter.
std::string ZygModelInput(const std::string& container, std::optional<uint8_t> tileName, const std::string& tile)
{
    std::string input(1, static_cast<char>(tileName ? *tileName : std::size(kTileNames)));
    const auto length = static_cast<uint32_t>(container.size());
    // The length is stored lowest byte first: 300 is 0x12C and becomes 2C 01 00 00. It has 32
    // bits, so the container must stay below 4 GiB.
    for (int shift = 0; shift < 32; shift += 8) {
        input += static_cast<char>((length >> shift) & 0xFF);
    }
    return input + container + tile;
}

ZygModelExerciseSummary ExerciseZygModel(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    ZygModelExerciseSummary summary;
    // These defaults serve inputs shorter than the header: the whole input is the container and
    // there is no tile.
    const uint8_t* container = data;
    size_t containerSize = size;
    const uint8_t* tile = nullptr;
    size_t tileSize = 0;
    size_t tileName = std::size(kTileNames);
    if (size >= kHeaderSize) {
        tileName = data[0];
        // The top byte is widened before the shift because from 0x80 on it would not fit a signed
        // int.
        const size_t length = data[1] | (data[2] << 8) | (data[3] << 16) | (size_t{data[4]} << 24);
        container = data + kHeaderSize;
        // The claimed length is cut to what is there: an input of 100 bytes claiming 300 gives a
        // container of 95 bytes and an empty tile.
        containerSize = std::min(length, size - kHeaderSize);
        tile = container + containerSize;
        tileSize = size - kHeaderSize - containerSize;
    }
    const std::filesystem::path file = folder / "m.zyg";
    WriteBytes(file, container, containerSize);
    ReadChoice choice;
    if (size >= kReadChoiceBytes) {
        // These bytes are not taken away from the tile or container but read a second time, so
        // every input of five bytes or more has a choice. A last byte of 200 gives a pixel size of
        // 200 % 9 = 2.
        const uint8_t* tail = data + size - kReadChoiceBytes;
        choice = {tail[0], tail[1], tail[2], tail[3], tail[4] % kMaxBytesPerPixel};
    }

    std::unique_ptr<CImgDoc> doc;
    // An open can end in two ways without a usable document: a thrown text, which is counted as an
    // internal error, or errno left set, which is not.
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
        // Counted before the stack is built, so refused stacks use up the limit too.
        ++summary.stacks;
        // A stack volume without its ID (second tag) is refused by assertion.
        std::unique_ptr<CZygMultiDimImage> stack;
        Guarded(summary, [&] { stack = std::make_unique<GreyPixelStack>(*metaData, zygDoc, choice.bytesPerPixel); });
        if (stack == nullptr) {
            continue;
        }
        // The tile file must be in place before the stack is exercised, but its folder is only
        // known from the built stack, so it is written between the two. A folder that can't be
        // made is ignored, and the stack then runs without its tile.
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
    // The entry points open the file afresh, so the first document is released before they start.
    // The stacks hold references into it and are already gone, as each ends with its round of the
    // loop.
    doc.reset();
    WalkEntryPoints(file, AC_OM_READ, choice, summary);
    WalkEntryPoints(file, AC_OM_FORCE, choice, summary);
    std::error_code ignored;
    // Removed so that a later input in the same folder does not find these tiles. The early
    // returns above happen before any tile is written and so leave nothing behind here.
    std::filesystem::remove_all(folder / "_m_", ignored);
    return summary;
}

}  // namespace vordal::zyg
