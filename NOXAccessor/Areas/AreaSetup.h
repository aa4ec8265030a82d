#pragma once
// What an opened area prepares once from its metadata: the image size, the
// per-channel depths and image definitions, and, for files opened
// read-write, the device kind, axes and imaging-region types of its
// metadata model, read when first needed: opening for editing costs no
// more than opening for reading. Everything is read through the accessor's
// own property interface or parsed by the model.
#include <map>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// handle: an area or a level linker.
AC_Result InitializeChannelDepthMap(AC_HAREA handle);
bool IsInitializedChannelDepthMap(const tagAREA_HANDLE* area);
// 29 when "acquireDevice" is not a text.
AC_Result SetupDeviceTypeForXmlGenerator(tagAREA_HANDLE* area);
AC_Result SetupAxisInfoForXmlGenerator(tagAREA_HANDLE* area);
AC_Result SetupImagingRoiTypeForAreaHandle(tagAREA_HANDLE* area);
// The area's metadata model. On an area of a file opened read-write, the
// first call reads the device kind and axes into it; metadata that lacks
// them leaves the model as it is.
CNOXXmlGenerator& EditModel(tagAREA_HANDLE* area);
// The area's imaging-region types by id; on a read-write area read on the
// first call.
std::map<std::wstring, std::wstring>& ImagingRegionTypesOf(tagAREA_HANDLE* area);
// 0 when the area's image properties hold the imaging region the region
// rules select for the id, 3 when they do not, or the failure to read them.
AC_Result FindImagingRegion(tagAREA_HANDLE* area, const std::wstring& id);
