// _AC_SetImagePosition: the image size of a read-write area whose frames
// are rewritten, set through the area's size property.
#include "NOXAccessor/Writing/ImagePositionWrite.h"

#include <atomic>
#include <climits>

#include "NOXAccessor/Edits/AcquisitionSync.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Images/ImageKeys.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"

namespace {

constexpr wchar_t kImageSizeKey[] = L"ImageSize";
constexpr wchar_t kReferenceImageSizeKey[] = L"ReferenceImageSize";
constexpr wchar_t kSizeName[] = L"size";

// Neither pointer can become null: both start at their defaults and the setters below swap null
// for the default. SetSizeProperty and _AC_SetImagePosition therefore call what they load without
// a check.
std::atomic<vordal::nox::ImageSizeEdit> g_sizeEdit{&_AC_SetPropertyValue};
std::atomic<vordal::nox::ImageSizeSync> g_sizeSync{&SyncImageInfoAndAcquisitionForChannelImageSize};

// Sets the size value of the area's property of that key.
AC_Result SetSizeProperty(tagAREA_HANDLE* area, const wchar_t* key, AC_VALUE& size)
{
    AC_HPROPERTY property = nullptr;
    const AC_Result got = _AC_GetAreaProperty(area, key, nullptr, &property);
    if (got != AC_RESULT_SUCCESS) {
        return got;
    }
    // The handle is released whether or not the edit succeeded, and the edit's own result is what
    // the caller sees.
    const AC_Result set = g_sizeEdit.load()(property, kSizeName, &size, 1);
    _AC_ReleaseProperty(property);
    return set;
}

}  // namespace

namespace vordal::nox {

ImageSizeEdit SetImageSizeEdit(ImageSizeEdit edit)
{
    // One atomic exchange stores the new edit and yields the old one, so a caller can put the
    // previous edit back later.
    return g_sizeEdit.exchange(edit != nullptr ? edit : &_AC_SetPropertyValue);
}

ImageSizeSync SetImageSizeSync(ImageSizeSync sync)
{
    return g_sizeSync.exchange(sync != nullptr ? sync : &SyncImageInfoAndAcquisitionForChannelImageSize);
}

}  // namespace vordal::nox

AC_Result _AC_SetImagePosition(AC_HIMAGE hImage, CMN_RECT* pRect)
{
    tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(hImage);
    if (image == nullptr || image->parea_handle == nullptr || pRect == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    tagAREA_HANDLE* area = image->parea_handle;
    const tagFILE_HANDLE* file = OwningFileOf(area);
    if (file == nullptr || !file->bread_write) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    // The size travels as a point of two ints; a larger one would be cut.
    if (pRect->width > static_cast<uint64_t>(INT_MAX) || pRect->height > static_cast<uint64_t>(INT_MAX)) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Only the width and height of the rectangle are used; its position plays no part.
    AC_VALUE size{};
    size.nType = AC_VT_POINT;
    size.value.point.x = static_cast<int>(pRect->width);
    size.value.point.y = static_cast<int>(pRect->height);
    // A reference channel ends here: its size goes to its own property and is not mirrored into
    // the acquisition information.
    if (IsReferenceChannel(image->strchannel_id)) {
        return SetSizeProperty(area, kReferenceImageSizeKey, size);
    }
    const AC_Result set = SetSizeProperty(area, kImageSizeKey, size);
    if (set != AC_RESULT_SUCCESS) {
        return set;
    }
    // The mirroring runs only after the property has taken the size, so a refused edit leaves the
    // acquisition side untouched.
    return g_sizeSync.load()(area, &size);
}
