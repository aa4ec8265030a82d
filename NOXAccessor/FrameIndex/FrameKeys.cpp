/*
 * Takes frame keys apart into axis numbers, digit widths and split numbers, and finds the file
 * unit that stores a frame. Axis parsing starts from the first l, z, t and _ in the key and checks
 * their order before it reads a number, while GetSplitNumber works back from the end of the key.
 * The unit search turns both keys of a stored range into frame order and compares them with the
 * wanted frame. It depends on the area's map_unit_frame_range being filled beforehand;
 * AnalyzeFrameIndex needs that map only when it is given an empty key.
 */
#include "NOXAccessor/FrameIndex/FrameKeys.h"

#include <array>
#include <cstring>
#include <limits>
#include <map>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Handles/Registries.h"

namespace {

constexpr wchar_t kLambdaMarker = L'l';
constexpr wchar_t kZMarker = L'z';
constexpr wchar_t kTimeMarker = L't';
constexpr wchar_t kSplitMarker = L'_';
constexpr wchar_t kRangeSeparator = L'-';
// This is the largest size_t, so it compares greater than a real position. Test for it before
// comparing positions.
constexpr size_t kAbsent = std::wstring::npos;

// Positions of the first "l", "z", "t" and "_", in that order.
enum MarkerIndex { kLambda, kZ, kTime, kSplit, kMarkerCount };
using Markers = std::array<size_t, kMarkerCount>;

// The initializers must follow the order of MarkerIndex, which is used to index the result. For
// l02z010t100_0_1 the positions are 0, 3, 7 and 11; the second "_" at 13 is not recorded.
Markers FindMarkers(const std::wstring& key)
{
    return {key.find(kLambdaMarker), key.find(kZMarker), key.find(kTimeMarker), key.find(kSplitMarker)};
}

// The decimal number at key[start], read up to the first non-digit; 0
// without digits. A number beyond 32 bits is a malformed key.
int32_t ReadNumber(const std::wstring& key, size_t start)
{
    // The sum is kept in 64 bits and checked after each digit, so the multiplication cannot
    // overflow before the check sees a value beyond 32 bits.
    int64_t value = 0;
    for (size_t i = start; i < key.size() && key[i] >= L'0' && key[i] <= L'9'; ++i) {
        value = value * 10 + (key[i] - L'0');
        if (value > std::numeric_limits<int32_t>::max()) {
            VORDAL_ASSERT_FAIL();
        }
    }
    return static_cast<int32_t>(value);
}

// A key needs "_", and its present markers must stand in the order l, z, t, _.
void CheckMarkerOrder(const Markers& markers)
{
    if (markers[kSplit] == kAbsent) {
        VORDAL_ASSERT_FAIL();
    }
    // kAbsent here means that no marker has been met yet, so the first one present is accepted
    // wherever it stands.
    size_t previous = kAbsent;
    for (const size_t position : markers) {
        if (position == kAbsent) {
            continue;
        }
        if (previous != kAbsent && position <= previous) {
            VORDAL_ASSERT_FAIL();
        }
        previous = position;
    }
}

// The number of one axis part: 1 when the letter is absent. A marker must
// follow the letter's digits.
int32_t ReadPart(const std::wstring& key, const Markers& markers, MarkerIndex part)
{
    // In l02t100_0_1 the lambda part reads 2, the missing z gives 1 and the time part reads 100. A
    // letter directly before the only later marker, as in l_0_1, fails the check below.
    const size_t letter = markers[part];
    if (letter == kAbsent) {
        return 1;
    }
    bool followed = false;
    for (const size_t position : markers) {
        if (position != kAbsent && position > letter + 1) {
            followed = true;
            break;
        }
    }
    if (!followed) {
        VORDAL_ASSERT_FAIL();
    }
    return ReadNumber(key, letter + 1);
}

// The first present marker after part (the split marker always is).
size_t NextMarker(const Markers& markers, MarkerIndex part)
{
    // For lambda in l02t100_0_1 this skips the absent z and returns 3, the position of t.
    for (int next = part + 1; next < kMarkerCount; ++next) {
        if (markers[next] != kAbsent) {
            return markers[next];
        }
    }
    return markers[kSplit];
}

tagAREA_HANDLE* ResolveArea(void* area)
{
    return NOX_AC_GetAreaInfoFromHandle(area);
}

}  // namespace

CTzlIdx FrameOrderOf(const std::wstring& key)
{
    // GetAxisFromFrameIndex hands the numbers out as lambda, z, t, while CTzlIdx takes them as t,
    // z, lambda. Swapping them would change the sort order of frames.
    int32_t lambda = 0;
    int32_t z = 0;
    int32_t t = 0;
    GetAxisFromFrameIndex(key, lambda, z, t);
    return CTzlIdx(t, z, lambda);
}

// Only the fields of the axes listed are written, so the caller must initialise position; with a
// count of 0 it stays as it was.
bool GetFrameFromAxisInfo(const AC_AXIS_INFO* axes, int count, tagFRAME_INDEX* position)
{
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<int32_t>(axes[i].nNumber);
        // A host may pass any number as the type: read it as an integer.
        int type = 0;
        static_assert(sizeof type == sizeof axes[i].nType);
        std::memcpy(&type, &axes[i].nType, sizeof type);
        switch (type) {
        case AC_AT_TIME:
            position->nt = index;
            position->bt = true;
            break;
        case AC_AT_Z:
            position->nz = index;
            position->bz = true;
            break;
        default:
            position->nlambda = index;
            position->blambda = true;
            break;
        }
    }
    return true;
}

bool GetAxisFromFrameIndex(const std::wstring& key, int32_t& lambda, int32_t& z, int32_t& t)
{
    const Markers markers = FindMarkers(key);
    CheckMarkerOrder(markers);
    lambda = ReadPart(key, markers, kLambda);
    z = ReadPart(key, markers, kZ);
    t = ReadPart(key, markers, kTime);
    return true;
}

bool GetSplitNumber(const std::wstring& key, uint32_t& split)
{
    // The search runs from the end: in l02_0_1 the last "_" is at 5 and the one before at 3, so
    // the number read is 0. A last position of 0 is refused because last - 1 would wrap around.
    const size_t last = key.rfind(kSplitMarker);
    if (last == kAbsent || last == 0) {
        VORDAL_ASSERT_FAIL();
    }
    const size_t before = key.rfind(kSplitMarker, last - 1);
    if (before == kAbsent) {
        VORDAL_ASSERT_FAIL();
    }
    split = static_cast<uint32_t>(ReadNumber(key, before + 1));
    return true;
}

bool AnalyzeFrameIndex(void* area, std::wstring key)
{
    tagAREA_HANDLE* record = ResolveArea(area);
    if (record == nullptr) {
        return false;
    }
    if (key.empty()) {
        if (record->map_unit_frame_range.empty()) {
            return false;
        }
        // The map is ordered by unit number, so this is the first key of the lowest unit.
        const std::wstring& range = record->map_unit_frame_range.begin()->second;
        key = range.substr(0, range.find(kRangeSeparator));
    }
    const Markers markers = FindMarkers(key);
    CheckMarkerOrder(markers);

    // For l02z010t100_0_1 the widths are 3 - 1 = 2, 7 - 3 - 1 = 3 and 11 - 7 - 1 = 3. A part that
    // is absent keeps its flag false and its width is not set here.
    tagFRAME_INDEX widths;
    widths.blambda = markers[kLambda] != kAbsent;
    widths.bz = markers[kZ] != kAbsent;
    widths.bt = markers[kTime] != kAbsent;
    if (widths.blambda) {
        widths.nlambda = static_cast<int32_t>(NextMarker(markers, kLambda) - 1);
    }
    if (widths.bz) {
        widths.nz = static_cast<int32_t>(NextMarker(markers, kZ) - markers[kZ] - 1);
    }
    if (widths.bt) {
        widths.nt = static_cast<int32_t>(markers[kSplit] - markers[kTime] - 1);
    }

    // With a single "_" both split numbers are read from the same place and come out equal.
    const size_t lastSplit = key.rfind(kSplitMarker);
    tagFRAME_SPLIT split;
    split.nsplit1 = static_cast<uint32_t>(ReadNumber(key, markers[kSplit] + 1));
    split.nsplit2 = static_cast<uint32_t>(ReadNumber(key, lastSplit + 1));

    // The record is written only after the whole key has been parsed.
    record->frame_index = widths;
    record->frame_split = split;
    return true;
}

bool GetFileUnitFromFrameIndex(void* area, int32_t lambda, int32_t z, int32_t t, int32_t& unit, bool& noAxes)
{
    tagAREA_HANDLE* record = ResolveArea(area);
    if (record == nullptr) {
        return false;
    }
    GetAxisDetails(area);
    const tagAXIS_DEF& maxima = record->axis_details;
    // noAxes is set before the search, so it holds even when no unit is found. For a handle that
    // does not resolve, neither output is written.
    noAxes = maxima.nlambda == 0 && maxima.nz == 0 && maxima.nt == 0;

    // Indexes count from 0 and key numbers from 1. A part missing from a key reads as 1, so it
    // matches index 0 on that axis.
    const CTzlIdx target(t + 1, z + 1, lambda + 1);
    const std::map<int32_t, std::wstring> ranges = record->map_unit_frame_range;
    bool first = true;
    CTzlIdx previousHighest;
    for (const auto& [unitNumber, range] : ranges) {
        const size_t separator = range.find(kRangeSeparator);
        if (separator == kAbsent) {
            VORDAL_ASSERT_FAIL();
        }
        // A range spans its two keys in either order, from any frame: older
        // writers stored the first and the last frame written, which a host
        // writing planes out of order makes the highest and the lowest.
        const CTzlIdx one = FrameOrderOf(range.substr(0, separator));
        const CTzlIdx other = FrameOrderOf(range.substr(separator + 1));
        // Ordering the two keys first lets the checks below treat a range stored backwards like
        // any other.
        const bool rising = other.IsGreaterThanOrEqualTo(one);
        const CTzlIdx lowest = rising ? one : other;
        const CTzlIdx highest = rising ? other : one;
        // Ranges must rise with the unit number, though neighbours may share a boundary frame.
        if (!first && !lowest.IsGreaterThanOrEqualTo(previousHighest)) {
            VORDAL_ASSERT_FAIL();
        }
        if (first && lowest.IsGreaterThan(target)) {
            break;  // before the first frame stored
        }
        // The first range that ends at or after the target wins. With t001 to t010 in unit 0 and
        // t011 to t020 in unit 1, index 10 becomes 11, passes unit 0 and stops at unit 1.
        if (highest.IsGreaterThanOrEqualTo(target)) {
            unit = unitNumber;
            return true;
        }
        first = false;
        previousHighest = highest;
    }
    unit = -1;
    return false;
}
