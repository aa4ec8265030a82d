// The axis layouts of a read-write area: taken once from the stored frame
// index ranges, then changed by each axis edit (the updated layout only),
// and the image definitions kept in step with image-size and channel edits.
#include <algorithm>
#include <memory>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/FrameIndex/KeySections.h"
#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXAccessor/Properties/ValueReaders.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "UtilityProjects/XmlUtil/XmlFailures.h"

namespace {

// Together these letters and separators give the grammar the parsers below expect: a range such as
// "l001z001_1_1-l001z005_1_4" holds two frame indexes joined by "-", and each index has its axis
// fields first and its split numbers after "_".
constexpr wchar_t kRangeSeparator = L'-';
constexpr wchar_t kSplitSeparator = L'_';
constexpr wchar_t kLambdaLetter = L'l';
constexpr wchar_t kZLetter = L'z';
constexpr wchar_t kTimeLetter = L't';
// Digits of an axis an edit adds, whatever its size.
constexpr int32_t kAddedAxisDigits = 3;

// Checks pointer and count before values[0] is read, so callers may pass null or an empty list.
// Values after the first are not looked at.
bool IsFirstOfType(const AC_VALUE* values, int count, AC_ValueType type)
{
    return values != nullptr && count >= 1 && values[0].nType == type;
}

// The last frame index of a range "<first>-<last>"; "" without "-".
std::wstring LastFrameIndex(const std::wstring& range)
{
    const size_t separator = range.find(kRangeSeparator);
    return separator == std::wstring::npos ? std::wstring() : range.substr(separator + 1);
}

// Without "-" the search gives npos and substr returns the whole text, so such a range is its own
// first index, while LastFrameIndex answers "" for it.
std::wstring FirstFrameIndex(const std::wstring& range) { return range.substr(0, range.find(kRangeSeparator)); }

// The axis fields of a frame index: what comes before the first "_".
std::wstring AxisPart(const std::wstring& frameIndex) { return frameIndex.substr(0, frameIndex.find(kSplitSeparator)); }

// The digits between a field's letter and the next field: 0 when either is
// missing.
int32_t DigitsBetween(size_t letter, size_t next)
{
    // The order test matters because positions are unsigned: with next at or before letter, next -
    // letter - 1 would wrap to a huge number.
    if (letter == std::wstring::npos || next == std::wstring::npos || next <= letter) {
        return 0;
    }
    return static_cast<int32_t>(next - letter - 1);
}

// The digits and presence of the named axis in the layout; false for a
// name that is no axis.
bool AxisFields(tagFRAME_INDEX& layout, const std::wstring& axisName, int32_t*& digits, bool*& present)
{
    // The returned pointers point into the caller's layout, so writing through them changes it.
    // For an unknown name both stay as the caller set them.
    if (axisName == L"LAMBDA") {
        digits = &layout.nlambda;
        present = &layout.blambda;
    } else if (axisName == L"ZSTACK") {
        digits = &layout.nz;
        present = &layout.bz;
    } else if (axisName == L"TIMELAPSE") {
        digits = &layout.nt;
        present = &layout.bt;
    } else {
        return false;
    }
    return true;
}

// Digits and presence flag are written together, so an axis marked absent has 0 digits. A name
// that is no axis leaves the layout as it is.
void SetAxis(tagFRAME_INDEX& layout, const std::wstring& axisName, bool present)
{
    int32_t* digits = nullptr;
    bool* flag = nullptr;
    if (AxisFields(layout, axisName, digits, flag)) {
        *flag = present;
        *digits = present ? kAddedAxisDigits : 0;
    }
}

// A null action matches no word, so the callers treat it as an action they do not handle.
bool IsAction(const wchar_t* action, const wchar_t* word) { return action != nullptr && std::wstring(action) == word; }

}  // namespace

AC_Result ReadFileUnitNumberFrameIndexRange(tagAREA_HANDLE* area)
{
    // A filled map marks the ranges as already read; later calls return here without touching the
    // file.
    if (!area->map_unit_frame_range.empty()) {
        return AC_RESULT_SUCCESS;
    }
    if (area->pfile_info == nullptr) {
        return AC_RESULT_FAILURE;  // no stored frames to describe
    }
    int units = 0;
    if (const NOXL_Result counted = NOXL_GetNumOfFileUnits(area->pfile_info, &units);
        counted != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(counted);
    }
    if (units < 1) {
        return AC_RESULT_FAILURE;
    }
    BlockPtr block;
    // Units count from 0, so this is the block of the last one. The check above keeps the index
    // from becoming -1.
    if (const AC_Result read = GetUnitMetaInfoBlock(area->pfile_info, units - 1, block); read != AC_RESULT_SUCCESS) {
        return read;
    }
    // An empty map counts as failure even when the read reports success, because GetUpdateAxisInfo
    // takes rbegin() of the map without testing it.
    if (!GetFileUnitNumberframeIndexrange(area, block.get()) || area->map_unit_frame_range.empty()) {
        return AC_RESULT_FAILURE;
    }
    return AC_RESULT_SUCCESS;
}

// Expects the fields in the order l, z, t, then "_"; each field's digits run up to the next one
// present. For "l001z002t0003_1_1" the positions are 0, 4, 8 and 13, giving 3, 3 and 4 digits. An
// axis with no field after it to end its digits is present with 0 digits. The layout is a copy,
// and its other members come back unchanged.
tagFRAME_INDEX GetAxisFromFrameInxex(const std::wstring& frameIndex, tagFRAME_INDEX layout)
{
    const size_t lambda = frameIndex.find(kLambdaLetter);
    const size_t z = frameIndex.find(kZLetter);
    const size_t time = frameIndex.find(kTimeLetter);
    const size_t split = frameIndex.find(kSplitSeparator);
    layout.blambda = lambda != std::wstring::npos;
    layout.bz = z != std::wstring::npos;
    layout.bt = time != std::wstring::npos;
    // The end of the z digits, and of the lambda digits when there is no z: in "l001t0003_1_1"
    // lambda ends at t, position 4, so it has 3 digits.
    const size_t afterZ = layout.bt ? time : split;
    layout.nlambda = layout.blambda ? DigitsBetween(lambda, layout.bz ? z : afterZ) : 0;
    layout.nz = layout.bz ? DigitsBetween(z, afterZ) : 0;
    layout.nt = layout.bt ? DigitsBetween(time, split) : 0;
    return layout;
}

bool IsOneShot(const std::map<int32_t, std::wstring>& ranges)
{
    if (ranges.empty()) {
        return false;
    }
    // The map is ordered by unit number, so this compares the very first frame with the very last.
    // "l001_1_1-l001_1_4" as the only range gives "l001" twice and is one-shot; an end of
    // "l005_1_4" is not.
    return AxisPart(FirstFrameIndex(ranges.begin()->second)) == AxisPart(LastFrameIndex(ranges.rbegin()->second));
}

// Both layouts come from the last frame index of the highest unit, and a failed read changes
// neither. Call it before EditUpdateAxisInfo: unless the file is one-shot, another call overwrites
// the updated layout with the stored axes and drops the edits made to it.
AC_Result GetUpdateAxisInfo(tagAREA_HANDLE* area)
{
    if (const AC_Result loaded = ReadFileUnitNumberFrameIndexRange(area); loaded != AC_RESULT_SUCCESS) {
        return loaded;
    }
    const std::wstring last = LastFrameIndex(area->map_unit_frame_range.rbegin()->second);
    // A one-shot file has no axis to keep: its updated layout starts empty.
    if (!IsOneShot(area->map_unit_frame_range)) {
        area->update_frame_index = GetAxisFromFrameInxex(last, area->update_frame_index);
    }
    area->frame_index = GetAxisFromFrameInxex(last, area->frame_index);
    // The first and last "_" enclose the first split number. In "l001_2_5" they are at 4 and 6, so
    // nsplit1 is read from "2" and nsplit2 from "5". With a single "_" both positions agree:
    // nsplit1 is 0 and the number goes to nsplit2.
    const size_t first = last.find(kSplitSeparator);
    const size_t final = last.rfind(kSplitSeparator);
    area->frame_split.nsplit1 =
        first != std::wstring::npos && final > first
            ? static_cast<uint32_t>(ToNum(last.substr(first + 1, final - first - 1)))
            : 0;
    area->frame_split.nsplit2 = final != std::wstring::npos ? static_cast<uint32_t>(ToNum(last.substr(final + 1))) : 0;
    return AC_RESULT_SUCCESS;
}

// Changes update_frame_index only; frame_index keeps describing the stored frames. Requests that
// do not bear on an axis's presence return success before their values are checked, so a wrong
// value type is refused only where the value would be used.
AC_Result EditUpdateAxisInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName, const AC_VALUE* values,
                             int count, const wchar_t* action)
{
    tagFRAME_INDEX& layout = handle->parea_handle->update_frame_index;
    if (handle->strkey == L"Axes") {
        if (!IsAction(action, L"Delete") || paramName != L"axisName") {
            return AC_RESULT_SUCCESS;
        }
        if (!IsFirstOfType(values, count, AC_VT_STRING)) {
            return AC_RESULT_INVALID_PARAM;
        }
        // For a delete the value itself names the axis. A null string becomes "", which is no
        // axis, and nothing changes.
        SetAxis(layout, values[0].value.pszString != nullptr ? values[0].value.pszString : L"", false);
        return AC_RESULT_SUCCESS;
    }
    if (handle->strkey == L"AxisInfo") {
        if ((!IsAction(action, L"Add") && !IsAction(action, L"Update")) || paramName != L"maxSize" ||
            handle->strparam_name != L"axisName") {
            return AC_RESULT_SUCCESS;
        }
        if (!IsFirstOfType(values, count, AC_VT_INTEGER)) {
            return AC_RESULT_INVALID_PARAM;
        }
        // The axis comes from the handle's axisName parameter and the value is its size. Sizes 5
        // and 1200 both make it present with 3 digits; 0 or less removes it.
        SetAxis(layout, handle->strparam_value, values[0].value.nInteger > 0);
    }
    return AC_RESULT_SUCCESS;
}

// maxSize is written only on success, so a caller must test the result before using it.
AC_Result GetAxisInfoMaxSize(tagAREA_HANDLE* area, const std::string& axisName, int32_t& maxSize)
{
    // The file's own section: an area's reads see its edits, and the edit
    // being judged has already stored its new size.
    if (area->pfile_info == nullptr) {
        return AC_RESULT_FAILURE;
    }
    uint64_t size = 0;
    const std::unique_ptr<unsigned char[]> body(
        AC_GetSectionBody(area->pfile_info, NOXL_SECTION_IMAGE_PROPERTIES, &size));
    if (!body) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    std::string text;
    if (const AC_Result read = XmlSectionTextOf(body.get(), static_cast<size_t>(size), text);
        read != AC_RESULT_SUCCESS) {
        return read;
    }
    CNOXXmlGenerator reader;
    // A parser failure ends here as a corrupt-file result instead of passing on to the caller.
    if (!vordal::xml::RunUnlessXmlFails([&] { reader.ReadAxes(text.data(), static_cast<int32_t>(text.size())); })) {
        return AC_RESULT_FILE_CORRUPT;
    }
    const std::vector<std::string> names = reader.GetAxisList();
    const auto found = std::find(names.begin(), names.end(), axisName);
    if (found == names.end()) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    // Names and axis records are used as parallel lists: the position of the name selects its
    // record.
    maxSize = reader.GetAxisData().at(static_cast<size_t>(found - names.begin())).maxSize;
    return AC_RESULT_SUCCESS;
}

// Tells whether an edit changes the axes. A maxSize edit is compared with the size in the file:
// with 5 stored, 5 gives false and 8 gives true. When either lookup fails the answer is true, so
// an unknown size is treated as a change.
bool IsAxisKey(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName, const AC_VALUE* values, int count)
{
    if (handle->strkey == L"Axes") {
        return true;
    }
    if (handle->strkey != L"AxisInfo" || paramName != L"maxSize") {
        return false;
    }
    std::string axisName;
    CAxisData axis;
    // This comes before the type test, so an axis that cannot be read answers true even for a
    // value that is no integer.
    if (GetAxisData(handle, axisName, axis) != AC_RESULT_SUCCESS) {
        return true;
    }
    // A value that is no integer names no size to change to.
    if (!IsFirstOfType(values, count, AC_VT_INTEGER)) {
        return false;
    }
    int32_t stored = 0;
    if (GetAxisInfoMaxSize(handle->parea_handle, axisName, stored) != AC_RESULT_SUCCESS) {
        return true;
    }
    return stored != values[0].value.nInteger;
}

AC_Result GetAdditionalProperty(const tagAREA_PROPERTY_HANDLE* handle, const std::wstring& name, std::wstring& value)
{
    const auto& request = handle->request_info.mPropertyAdditionalInfoMap;
    const auto found = request.find(name);
    if (found == request.end()) {
        return AC_RESULT_INVALID_PARAM;
    }
    value = found->second;
    return AC_RESULT_SUCCESS;
}

// Only checks and changes nothing, so CheckBeforeChanges can call it ahead of the side steps, and
// EditImageDifinition repeats it before writing. Null values pass; a non-null list with count 0 is
// refused where a value is needed.
AC_Result CheckImageDifinitionEdit(const std::wstring& key, const std::wstring& paramName, const AC_VALUE* values,
                                   int count, const tagAREA_PROPERTY_HANDLE* handle)
{
    if (values == nullptr) {
        return AC_RESULT_SUCCESS;
    }
    if (key == L"ImageSize" || key == L"ReferenceImageSize") {
        return IsFirstOfType(values, count, AC_VT_POINT) ? AC_RESULT_SUCCESS : AC_RESULT_INVALID_PARAM;
    }
    if ((key != L"ChannelInfo" && key != L"ReferenceChannelInfo") ||
        (paramName != L"depth" && paramName != L"bitCount")) {
        return AC_RESULT_SUCCESS;
    }
    std::wstring channelId;
    // The channel id is required because it is the key of the definition to be changed.
    if (GetAdditionalProperty(handle, L"channelId", channelId) != AC_RESULT_SUCCESS ||
        !IsFirstOfType(values, count, AC_VT_INTEGER)) {
        return AC_RESULT_INVALID_PARAM;
    }
    return AC_RESULT_SUCCESS;
}

AC_Result EditImageDifinition(const std::wstring& key, const std::wstring& paramName, const AC_VALUE* values,
                              int count, tagAREA_PROPERTY_HANDLE* handle, const wchar_t* /*action*/)
{
    // Null values end the edit here with success and no change. Past this point values[0] is there
    // and has the type its key needs.
    if (const AC_Result checked = CheckImageDifinitionEdit(key, paramName, values, count, handle);
        checked != AC_RESULT_SUCCESS || values == nullptr) {
        return checked;
    }
    tagAREA_HANDLE* area = handle->parea_handle;
    const bool main = key == L"ImageSize" || key == L"ChannelInfo";
    // Other keys also select the reference map here, but they return below before anything is
    // written to it.
    auto& definitions = main ? area->map_image_definition : area->map_ref_image_definition;
    if (key == L"ImageSize" || key == L"ReferenceImageSize") {
        const AC_POINT size = values[0].value.point;
        if (main) {
            area->image_definition.nwidth = size.x;
            area->image_definition.nheight = size.y;
        }
        // The size applies to all channels, so every definition already in the chosen map takes
        // it; none is added.
        for (auto& entry : definitions) {
            entry.second.nwidth = size.x;
            entry.second.nheight = size.y;
        }
        return AC_RESULT_SUCCESS;
    }
    const bool depth = paramName == L"depth";
    if ((key != L"ChannelInfo" && key != L"ReferenceChannelInfo") || (!depth && paramName != L"bitCount")) {
        return AC_RESULT_SUCCESS;
    }
    std::wstring channelId;
    // The result can be ignored: the check at the top has already refused a request without a
    // channelId.
    GetAdditionalProperty(handle, L"channelId", channelId);
    const int32_t value = values[0].value.nInteger;
    // Indexing adds an entry when the map does not hold this channel yet; the edit then fills only
    // its depth or its bit count.
    tagCHANNEL_IMAGE_DEFINITION& definition = definitions[channelId];
    (depth ? definition.ndepth : definition.nbit_count) = value;
    // The area-wide definition has one depth and one bit count, so it takes the value of whichever
    // main channel was edited last. Reference channels leave it alone.
    if (main) {
        (depth ? area->image_definition.ndepth : area->image_definition.nbit_count) = value;
    }
    return AC_RESULT_SUCCESS;
}
