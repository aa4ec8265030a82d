#pragma once
// What _AC_SetImagePosition hands an image size to: the property edit of
// the area's "ImageSize" or "ReferenceImageSize", and, for a main channel,
// the mirroring of the size into the acquisition information. Both are
// replaceable, by tests and until the mirroring is built.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

namespace vordal::nox {

// The set of the size value on the property handle (_AC_SetPropertyValue
// by default). Returns the previous one; null restores the default.
using ImageSizeEdit = AC_Result (*)(AC_HPROPERTY property, const wchar_t* name, AC_VALUE* values, int count);
ImageSizeEdit SetImageSizeEdit(ImageSizeEdit edit);

// The acquisition side of a main channel's new size
// (SyncImageInfoAndAcquisitionForChannelImageSize by default). Returns the
// previous one; null restores the default.
using ImageSizeSync = AC_Result (*)(tagAREA_HANDLE* area, const AC_VALUE* size);
ImageSizeSync SetImageSizeSync(ImageSizeSync sync);

}  // namespace vordal::nox
