// The next-image walk: the frames of an area in acquisition order, every
// channel of the list at one position before the position advances.
#include <string>
#include <vector>

#include "NOXAccessor/FrameIndex/FrameKeys.h"
#include "NOXAccessor/FrameIndex/KeySections.h"
#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Images/ImageKeys.h"
#include "NOXAccessor/Images/NextImage.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

constexpr wchar_t kRangeSeparator = L'-';

// The channel list counts as unchanged when it has the same length and every
// stored id is among the given ones (order is not compared).
bool SameChannels(const std::vector<std::wstring>& stored, const wchar_t** channels, int count)
{
    if (stored.size() != static_cast<size_t>(count)) {
        return false;
    }
    for (const std::wstring& id : stored) {
        bool found = false;
        for (int i = 0; i < count && !found; ++i) {
            found = id == channels[i];
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

// Fills the area's range map on first use and keeps it, so later steps of the walk read no meta
// block. Only the last unit's block is loaded, and an empty map after parsing counts as failure;
// the caller may therefore take the map's last entry unchecked.
bool LoadRanges(tagAREA_HANDLE* area)
{
    if (!area->map_unit_frame_range.empty()) {
        return true;
    }
    int units = 0;
    if (NOXL_GetNumOfFileUnits(area->pfile_info, &units) != NOXL_RESULT_SUCCESS || units < 1) {
        return false;
    }
    BlockPtr block;
    return GetUnitMetaInfoBlock(area->pfile_info, units - 1, block) == AC_RESULT_SUCCESS &&
           GetFileUnitNumberframeIndexrange(area, block.get()) && !area->map_unit_frame_range.empty();
}

// One odometer wheel: true when it turned without carry.
bool Turn(bool present, int32_t& value, int32_t count)
{
    // An absent axis reports a carry without touching its value, so the next slower wheel gets its
    // turn. A present one at index 4 of 5 goes back to 0 and carries too.
    if (!present) {
        return false;
    }
    if (value + 1 < count) {
        ++value;
        return true;
    }
    value = 0;
    return false;
}

}  // namespace

// Finds the end position from the stored key range, stops when the current position has reached
// it, and otherwise turns the wheels from fastest to slowest.
int GetNextFrame(void* handle, int32_t* lambda, int32_t* z, int32_t* t)
{
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(handle);
    // An area without stored frames (one being written) has no next frame.
    if (area == nullptr || area->pfile_info == nullptr || !LoadRanges(area)) {
        return 0;
    }
    const std::wstring& range = area->map_unit_frame_range.rbegin()->second;
    const size_t separator = range.find(kRangeSeparator);
    // A range is either one key or two joined by the separator: "l001z001t001-l002z005t010" leaves
    // "l002z005t010" here.
    std::wstring last = separator == std::wstring::npos ? range : range.substr(separator + 1);
    if (separator != std::wstring::npos) {
        // The higher of the two keys: a range may hold them either way round.
        const std::wstring first = range.substr(0, separator);
        if (FrameOrderOf(first).IsGreaterThan(FrameOrderOf(last))) {
            last = first;
        }
    }
    int32_t lambdaCount = 1;
    int32_t zCount = 1;
    int32_t tCount = 1;
    // Keys count from 1, so the numbers of the last key serve as axis counts: "l002z005t010" means
    // 2, 5 and 10, with the last indexes 1, 4 and 9.
    GetAxisFromFrameIndex(last, lambdaCount, zCount, tCount);
    const tagFRAME_INDEX& present = area->frame_index;
    if (!present.blambda && !present.bz && !present.bt) {
        return 1;
    }
    // Compared with time as the slowest axis and lambda as the fastest. Axes the keys lack are 0
    // on both sides, so whatever the caller holds in them has no say.
    const CTzlIdx current(present.bt ? *t : 0, present.bz ? *z : 0, present.blambda ? *lambda : 0);
    const CTzlIdx end(present.bt ? tCount - 1 : 0, present.bz ? zCount - 1 : 0,
                      present.blambda ? lambdaCount - 1 : 0);
    // Must come before the wheels turn: at the end position they would wrap lambda and Z to 0 and
    // push time past its last index.
    if (current.IsGreaterThanOrEqualTo(end)) {
        return 0;
    }
    // The short circuit is the carry: Z turns only when lambda wrapped or is absent. With 2
    // lambdas and 5 Z planes, lambda 1, Z 2 becomes lambda 0, Z 3.
    if (Turn(present.blambda, *lambda, lambdaCount) || Turn(present.bz, *z, zCount)) {
        return 1;
    }
    if (present.bt) {
        // Needs no bound: lambda and Z were both at their last index, so a time index at its end
        // would have returned above.
        ++*t;
    }
    return 1;
}

// Serves one channel per call and keeps its place in the area. The cursor holds the last served
// position and the position expected from the caller; a different one restarts the walk there.
// With CH1 and CH2 from Z 0, four calls give CH1 and CH2 at Z 0, then both at Z 1.
AC_Result _AC_GetNextImage(AC_HAREA hArea, const wchar_t** channelIds, int numOfChannelIds, AC_AXIS_INFO* axisInfo,
                           int numOfAxisInfo, AC_HIMAGE* phImage)
{
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(hArea);
    if (area == nullptr || axisInfo == nullptr || phImage == nullptr || channelIds == nullptr ||
        numOfChannelIds <= 0 || numOfAxisInfo < 0) {
        return AC_RESULT_INVALID_PARAM;
    }
    // The whole list is checked before the area's state is touched, so a refused call leaves the
    // walk as it was.
    for (int i = 0; i < numOfChannelIds; ++i) {
        if (channelIds[i] == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        if (IsReferenceChannel(channelIds[i])) {
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
    }
    bool changed = false;
    if (area->vnext_channels.empty() || !SameChannels(area->vnext_channels, channelIds, numOfChannelIds)) {
        changed = !area->vnext_channels.empty();
        area->vnext_channels.assign(channelIds, channelIds + numOfChannelIds);
        area->nnext_channel = 0;
    }
    // The index equals the list size after the last channel was served. Wrapping it to 0 is what
    // makes the position advance below.
    if (area->nnext_channel >= static_cast<int32_t>(area->vnext_channels.size())) {
        area->nnext_channel = 0;
    }

    tagFRAME_INDEX requested;
    GetFrameFromAxisInfo(axisInfo, numOfAxisInfo, &requested);
    if (requested.nlambda < 0 || requested.nz < 0 || requested.nt < 0) {
        return AC_RESULT_INVALID_AXIS_VALUE;
    }
    tagAXIS_DEF& cursor = area->next_image_axis;
    int32_t lambda = requested.nlambda;
    int32_t z = requested.nz;
    int32_t t = requested.nt;
    const bool moved = cursor.nposition_t != t || cursor.nposition_z != z || cursor.nposition_lambda != lambda;
    if (cursor.naxis_count == 0 || moved || changed) {
        // A restart serves the caller's own position first, without stepping on.
        cursor.naxis_count = 1;
        cursor.nposition_t = t;
        cursor.nposition_z = z;
        cursor.nposition_lambda = lambda;
    } else if (area->nnext_channel == 0) {
        lambda = static_cast<int32_t>(cursor.nlambda);
        z = static_cast<int32_t>(cursor.nz);
        t = static_cast<int32_t>(cursor.nt);
        // At the end this returns before the cursor or the caller's axis entries are written, so
        // repeating the call gives the same answer.
        if (GetNextFrame(hArea, &lambda, &z, &t) == 0) {
            return AC_RESULT_NO_FRAME;
        }
        ++cursor.naxis_count;
    } else {
        lambda = static_cast<int32_t>(cursor.nlambda);
        z = static_cast<int32_t>(cursor.nz);
        t = static_cast<int32_t>(cursor.nt);
    }
    for (int i = 0; i < numOfAxisInfo; ++i) {
        AC_AXIS_INFO& entry = axisInfo[i];
        // Written before the image is made, since _AC_GetImage takes its position from these
        // entries. A type other than time or Z receives the lambda index.
        entry.nNumber = entry.nType == AC_AT_TIME ? t : entry.nType == AC_AT_Z ? z : lambda;
    }
    const std::wstring channel = area->vnext_channels[static_cast<size_t>(area->nnext_channel)];
    const AC_Result made = _AC_GetImage(hArea, channel.c_str(), axisInfo, numOfAxisInfo, phImage);
    if (made != AC_RESULT_SUCCESS) {
        return made;
    }
    // Reached only once the image was made: a failed call does not count its frame as served.
    cursor.nlambda = static_cast<uint32_t>(lambda);
    cursor.nz = static_cast<uint32_t>(z);
    cursor.nt = static_cast<uint32_t>(t);
    // The position handed back is the one the caller passes next: keeping
    // the restart position instead would serve each advanced position twice
    // when the list has one channel.
    cursor.nposition_t = t;
    cursor.nposition_z = z;
    cursor.nposition_lambda = lambda;
    ++area->nnext_channel;
    return AC_RESULT_SUCCESS;
}
