// Image-side edits of read-write areas repeated on their "Acquisition"
// counterparts, so that both descriptions of the image stay equal. The
// counterpart's change comes first and is not undone when the image-side
// edit then fails.
#include "NOXAccessor/Edits/AcquisitionSync.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <memory>
#include <vector>

#include "NOXAccessor/Areas/AreaPropertyRead.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Edits/AreaPropertyAdd.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/Properties/PropertyKeyTable.h"
#include "NOXAccessor/Properties/PropertyRequest.h"

namespace {

// Repeats one image-side edit on the matching acquisition property of the same area.
// SyncImageInfoAndAcquisition derives the counterpart's key, then either adds it through
// AddAreaProperty or opens a handle through GetAreaPropertyRoiSequence and deletes or sets values
// on it. The area's pproperty_handle is state shared between calls: it keeps a region's handle
// open from one edit to the next, so users of a handle give it back through
// ReleasePropertyRoiSequence, which spares the cached one. The channel image size takes a path of
// its own, which finds its target by the scanner type.
constexpr wchar_t kAddAction[] = L"Add";
constexpr wchar_t kDeleteAction[] = L"Delete";
constexpr wchar_t kAcquisitionPrefix[] = L"Acquisition";
constexpr wchar_t kEnabledChannelIdListKey[] = L"EnabledChannelIdList";
constexpr wchar_t kAcquisitionChannelIdListKey[] = L"AcquisitionChannelIdList";
constexpr wchar_t kAcquisitionRoiKey[] = L"AcquisitionImagingROIInfo";
constexpr wchar_t kAcquisitionAxisKey[] = L"AcquisitionAxisInfo";
constexpr wchar_t kMaxSizeName[] = L"maxSize";
constexpr wchar_t kLineRoi[] = L"LINE";
constexpr wchar_t kPointRoi[] = L"POINT";
constexpr char kZStackAxis[] = "ZSTACK";
constexpr char kTimeLapseAxis[] = "TIMELAPSE";
constexpr wchar_t kZStackParameter[] = L"ZSTACK";
constexpr wchar_t kScannerTypeKey[] = L"ScannerType";
constexpr wchar_t kScannerTypeName[] = L"type";
constexpr wchar_t kAcquisitionImageKey[] = L"AcquisitionImageInfo";
constexpr wchar_t kSizeName[] = L"size";
constexpr int32_t kUnknownSize = -1;

const std::vector<const wchar_t*>& MirroredKeys()
{
    static const std::vector<const wchar_t*> keys = {L"ChannelInfo",    L"AxisInfo",       kEnabledChannelIdListKey,
                                                     L"ImagingROIInfo", L"ImagingROIList", L"PixelLength"};
    return keys;
}

std::wstring AcquisitionKeyOf(const std::wstring& key)
{
    return key == kEnabledChannelIdListKey ? kAcquisitionChannelIdListKey : kAcquisitionPrefix + key;
}

// The request a handle of these parameters would be made with.
bool RequestOf(const AC_PARAM* params, std::map<std::wstring, std::wstring>& request)
{
    // Brings the parameters into the same map form that a handle's record keeps, so that two
    // requests can be compared by content. On failure request is left as it was.
    tagImagePropertyAdditionalInfo info;
    std::wstring last;
    if (!BuildPropertyRequest(params, info, last)) {
        return false;
    }
    request = info.mPropertyAdditionalInfoMap;
    return true;
}

void ReleaseCachedRoiHandle(tagAREA_HANDLE* area)
{
    if (area->pproperty_handle != nullptr) {
        // Calls the entry point directly, because ReleasePropertyRoiSequence would recognise the
        // cached handle and leave it open. The field must then be cleared, or the next edit would
        // be handed a released handle.
        _AC_ReleaseProperty(area->pproperty_handle);
        area->pproperty_handle = nullptr;
    }
}

// Owns a property handle opened here; a cached one stays with the area.
struct RoiSequenceRelease {
    void operator()(void* handle) const { ReleasePropertyRoiSequence(handle); }
};
using SequenceHandle = std::unique_ptr<void, RoiSequenceRelease>;

}  // namespace

// Whole keys are compared, so "AcquisitionAxisInfo" does not match "AxisInfo". This ends the
// recursion: mirroring an add calls AddAreaProperty, which asks here again with the acquisition
// key and gets false.
bool IsNeedSyncImageInfoAndAcquisition(const std::wstring& key, const wchar_t* /*action*/)
{
    const auto& keys = MirroredKeys();
    return std::any_of(keys.begin(), keys.end(), [&](const wchar_t* mirrored) { return key == mirrored; });
}

AC_Result GetAreaPropertyRoiSequence(tagAREA_HANDLE* area, const std::wstring& key, const AC_PARAM* params,
                                     AC_HPROPERTY* handle)
{
    if (key != kAcquisitionRoiKey) {
        // The handle opened next is not entered in pproperty_handle, so the caller's
        // ReleasePropertyRoiSequence really closes it.
        ReleaseCachedRoiHandle(area);
        return _AC_GetAreaProperty(area, key.c_str(), params, handle);
    }
    if (area->pproperty_handle != nullptr) {
        // Kept only for the very request it was opened with: another ROI
        // (or other parameters) must not edit the cached region.
        const tagAREA_PROPERTY_HANDLE* cached = NOX_AC_GetAreaPropertyHandle(area->pproperty_handle);
        std::map<std::wstring, std::wstring> request;
        // A handle without a record and parameters that give no request both count as a mismatch.
        // The null test has to come first, since the last test reads the record.
        if (cached == nullptr || !RequestOf(params, request) ||
            request != cached->request_info.mPropertyAdditionalInfoMap) {
            ReleaseCachedRoiHandle(area);
        }
    }
    // Tested again rather than in an else branch, because the block above may just have cleared
    // the field.
    if (area->pproperty_handle != nullptr) {
        *handle = area->pproperty_handle;
        return AC_RESULT_SUCCESS;
    }
    const AC_Result opened = _AC_GetAreaProperty(area, key.c_str(), params, handle);
    if (opened == AC_RESULT_SUCCESS) {
        // Stored only after success, so a failed open leaves the cache empty and the next call
        // tries again.
        area->pproperty_handle = *handle;
    }
    return opened;
}

AC_Result ReleasePropertyRoiSequence(AC_HPROPERTY handle)
{
    const tagAREA_PROPERTY_HANDLE* property = NOX_AC_GetAreaPropertyHandle(handle);
    if (property != nullptr && property->parea_handle != nullptr && property->parea_handle->pproperty_handle == handle) {
        return AC_RESULT_SUCCESS;  // the area's cached handle waits for the next edit of its region
    }
    return _AC_ReleaseProperty(handle);
}

std::unique_ptr<AC_VALUE[]> CopyValue(const AC_VALUE* values, int count)
{
    if (values == nullptr || count <= 0) {
        return nullptr;
    }
    std::unique_ptr<AC_VALUE[]> copy(new AC_VALUE[static_cast<size_t>(count)]);
    // The copy owns just the array. A string value in it still points at the caller's text, so it
    // must not outlive the values it came from.
    std::copy(values, values + count, copy.get());
    return copy;
}

bool IsZT(tagAREA_HANDLE* area)
{
    const auto& axes = EditModel(area).GetAxisMap();
    return axes.count(kZStackAxis) != 0 && axes.count(kTimeLapseAxis) != 0;
}

bool IsT(const AC_PARAM* params)
{
    // Only the parameter's name is compared, not its value. A list of two parameters gives false
    // even if one of them is "ZSTACK".
    return params != nullptr && params->nSize == 1 && params->pElements != nullptr &&
           params->pElements[0].pszKey != nullptr && std::wcscmp(params->pElements[0].pszKey, kZStackParameter) == 0;
}

void UpdateValue(tagAREA_HANDLE* area, const std::wstring& acquisitionKey, const AC_PARAM* params,
                 const std::wstring& name, AC_VALUE* values, int count)
{
    // The test for an empty region map is also what makes begin() valid further down.
    if (acquisitionKey != kAcquisitionAxisKey || name != kMaxSizeName || values == nullptr || count < 1 ||
        ImagingRegionTypesOf(area).empty()) {
        return;
    }
    const int32_t width = area->image_definition.nwidth;
    const int32_t height = area->image_definition.nheight;
    if (width == kUnknownSize || height == kUnknownSize) {
        return;  // nothing to derive the acquisition's size from yet
    }
    const std::wstring& type = ImagingRegionTypesOf(area).begin()->second;
    if (type == kLineRoi) {
        // For a line in a 512 x 100 image the value becomes 100. With both axes present and the
        // single "ZSTACK" parameter, the caller's value stays.
        if (!(IsZT(area) && IsT(params))) {
            values[0].value.nInteger = height;
        }
    } else if (type == kPointRoi) {
        // One factor is widened before multiplying, or the product could overflow: 65536 x 65536
        // is 4294967296, which is then clamped to 2147483647. An ordinary 512 x 4 gives 2048.
        const int64_t pixels = static_cast<int64_t>(width) * height;
        values[0].value.nInteger = static_cast<int>(std::clamp<int64_t>(
            pixels, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
}

// The action must not be null, as it goes straight to wcscmp. The name plays no part in an add.
AC_Result SyncImageInfoAndAcquisition(tagAREA_HANDLE* area, const std::wstring& key, const std::wstring& name,
                                      const wchar_t* action, const AC_PARAM* params, const AC_VALUE* values,
                                      int count)
{
    const std::wstring acquisitionKey = AcquisitionKeyOf(key);
    if (std::wcscmp(action, kAddAction) == 0) {
        AC_HPROPERTY added = nullptr;
        bool alreadyThere = false;
        const AC_Result result = AddAreaProperty(area, acquisitionKey, params, &added, alreadyThere);
        if (result == AC_RESULT_SUCCESS) {
            // The add opens a handle that nobody needs here. It never entered the area's cache, so
            // it is released directly.
            _AC_ReleaseProperty(added);
        }
        // A duplicate comes back as AC_RESULT_INVALID_PARAM with alreadyThere set. Turning it into
        // success lets the image-side add go on when only the counterpart exists.
        return alreadyThere ? AC_RESULT_SUCCESS : result;  // a counterpart already there is one
    }
    if (!KeyAcceptsName(acquisitionKey, name)) {
        // An image-only name ("paramName" of an axis): mirrored, its refusal
        // would refuse the image-side edit too.
        return AC_RESULT_SUCCESS;
    }
    AC_HPROPERTY opened = nullptr;
    if (const AC_Result got = GetAreaPropertyRoiSequence(area, acquisitionKey, params, &opened);
        got != AC_RESULT_SUCCESS) {
        return got;
    }
    // Gives the handle back on each return below, while a cached region handle stays open for the
    // next edit.
    const SequenceHandle handle(opened);
    if (std::wcscmp(action, kDeleteAction) == 0) {
        // The values go in without a copy; the cast is there for the entry point's non-const
        // parameter.
        return _AC_DeleteProperty(handle.get(), name.c_str(), const_cast<AC_VALUE*>(values), count);
    }
    // The adjustment is made on a copy, so the caller's array keeps the value meant for the image
    // side. The order matters: UpdateValue has to run before the value is set.
    const std::unique_ptr<AC_VALUE[]> copy = CopyValue(values, count);
    UpdateValue(area, acquisitionKey, params, name, copy.get(), count);
    return _AC_SetPropertyValue(handle.get(), name.c_str(), copy.get(), count);
}

// No count is passed, so values must hold at least one element.
AC_Result SyncImageInfoAndAcquisitionForChannelImageSize(tagAREA_HANDLE* area, const AC_VALUE* values)
{
    if (area == nullptr || values == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::wstring scannerType;
    {
        AC_HPROPERTY opened = nullptr;
        if (const AC_Result got = _AC_GetAreaProperty(area, kScannerTypeKey, nullptr, &opened);
            got != AC_RESULT_SUCCESS) {
            return got;
        }
        const OwnedProperty scanner(opened);
        std::vector<AC_VALUE> types;
        if (const AC_Result read = ReadPropertyValues(scanner.get(), kScannerTypeName, types);
            read != AC_RESULT_SUCCESS) {
            return read;
        }
        // The type is tested before the string member is read, since other types keep their value
        // in another member.
        if (types.empty() || types[0].nType != AC_VT_STRING || types[0].value.pszString == nullptr) {
            return AC_RESULT_PROPERTY_NOT_FOUND;
        }
        // Copied because the value list and the scanner handle both end with this block, while the
        // text is needed for the next request.
        scannerType = types[0].value.pszString;
    }
    std::wstring typeKey = kScannerTypeName;
    AC_PARAM_ELEMENT element;
    // The element points into typeKey and scannerType, so both strings must stay alive and
    // unchanged until the property has been opened.
    element.pszKey = typeKey.c_str();
    element.pValue = scannerType.data();
    AC_PARAM params;
    params.nSize = 1;
    params.pElements = &element;
    AC_HPROPERTY opened = nullptr;
    if (const AC_Result got = _AC_GetAreaProperty(area, kAcquisitionImageKey, &params, &opened);
        got != AC_RESULT_SUCCESS) {
        return got;
    }
    const OwnedProperty acquisition(opened);
    // The setter takes a non-const pointer, so it gets a local copy and the caller's value is not
    // exposed to it.
    AC_VALUE size = values[0];
    return _AC_SetPropertyValue(acquisition.get(), kSizeName, &size, 1);
}
