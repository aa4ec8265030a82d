#pragma once
// Image-side edits mirrored to their "Acquisition" counterparts before they
// run.
#include <map>
#include <memory>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// The image-side keys whose edits are mirrored, whatever the action:
// "ChannelInfo", "AxisInfo", "EnabledChannelIdList", "ImagingROIInfo",
// "ImagingROIList", "PixelLength".
bool IsNeedSyncImageInfoAndAcquisition(const std::wstring& key, const wchar_t* action);
// Mirrors one edit of key to its acquisition counterpart ("AcquisitionChannelIdList"
// for "EnabledChannelIdList", else "Acquisition" + key): "Add" adds the
// counterpart, "Delete" deletes the values from it, any other action sets
// the values (adjusted by UpdateValue). 0 or the mirrored call's result;
// nothing is rolled back.
AC_Result SyncImageInfoAndAcquisition(tagAREA_HANDLE* area, const std::wstring& key, const std::wstring& name,
                                      const wchar_t* action, const AC_PARAM* params, const AC_VALUE* values,
                                      int count);
// Sets "size" of "AcquisitionImageInfo" of the area's scanner type to the
// first value. The failure of reading "ScannerType" "type" is returned
// (3 when it has no value); 1 for no values.
AC_Result SyncImageInfoAndAcquisitionForChannelImageSize(tagAREA_HANDLE* area, const AC_VALUE* values);

// The counterpart's property handle. "AcquisitionImagingROIInfo" handles
// are cached on the area (pproperty_handle) and handed out again while the
// request stays the same; any other key, or another request, releases the
// cached one first. The area's release frees a cached handle.
AC_Result GetAreaPropertyRoiSequence(tagAREA_HANDLE* area, const std::wstring& key, const AC_PARAM* params,
                                     AC_HPROPERTY* handle);
// Releases a handle of GetAreaPropertyRoiSequence unless it is its area's
// cached handle.
AC_Result ReleasePropertyRoiSequence(AC_HPROPERTY handle);

// A member-wise copy of the values (texts not duplicated); null for none.
std::unique_ptr<AC_VALUE[]> CopyValue(const AC_VALUE* values, int count);
// The acquisition's "maxSize" follows the shape of the first imaging ROI
// (smallest id): a "LINE" takes the image height (unless the area has Z
// and time axes and params is {"ZSTACK": ...}), a "POINT" width x height
// (64-bit product clamped to 32 bits). Unchanged while the image width or
// height is unknown, and for any other key, name or ROI type.
void UpdateValue(tagAREA_HANDLE* area, const std::wstring& acquisitionKey, const AC_PARAM* params,
                 const std::wstring& name, AC_VALUE* values, int count);
// The area's model has both a "ZSTACK" and a "TIMELAPSE" axis.
bool IsZT(tagAREA_HANDLE* area);
// The list is exactly one parameter named "ZSTACK".
bool IsT(const AC_PARAM* params);

// A parameter list over the request map: the elements point at the map's
// key and value texts in key order (no copies), valid while the map lives.
AC_PARAM* GetAcParam(const std::map<std::wstring, std::wstring>& request);
void DeleteAcParam(AC_PARAM* params);
using AcParamList = std::unique_ptr<AC_PARAM, decltype(&DeleteAcParam)>;
