#pragma once
// Image handles of the built-in accessor: what binds a frame of a channel
// to its stored fragments, and the release that frees one.
#include <memory>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// Frees an image record and everything it holds (position copy, blocks);
// the record must not be registered any more.
void DestroyImageRecord(tagIMAGE_HANDLE* image);

struct ImageRecordDeleter {
    void operator()(tagIMAGE_HANDLE* image) const { DestroyImageRecord(image); }
};
using ImageRecordPtr = std::unique_ptr<tagIMAGE_HANDLE, ImageRecordDeleter>;

// The frame key of the position under the area's key format: the reference
// frame "REF_LSM0"/"REF_CAMERA0" (8 for an unknown device kind), else the
// axis parts and the area's split.
AC_Result BuildFrameKey(const tagAREA_HANDLE* area, const tagFRAME_INDEX& position, bool reference, bool xyOnly,
                        std::wstring& key);

// The reading of _AC_GetImage for an area whose axes were redefined through
// the property interface: unit 0, a location key under the new layout.
AC_Result _AC_GetImageAxisUpdate(tagAREA_HANDLE* area, const tagFRAME_INDEX& position, tagIMAGE_HANDLE* image);
