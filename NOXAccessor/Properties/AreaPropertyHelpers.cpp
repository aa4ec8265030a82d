// Routines the area-property roads share: the annotation conversion, the
// level-linker lookup and the image size of areas with a pyramid companion.
#include <string>
#include <string_view>

#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/AreaPropertyRoads.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "NOXAccessor/Properties/SectionBody.h"

// The caller must replace its pointer with the result: after a conversion the old text is deleted
// and a new one returned, otherwise text itself comes back unchanged.
char* ConvertXmlFromFile(int sectionType, const AC_VALUE* imageSize, char* text)
{
    if (sectionType != NOXL_SECTION_IMAGE_ANNOTATION || text == nullptr || imageSize == nullptr ||
        imageSize->nType != AC_VT_POINT) {
        return text;
    }
    // The conversion edits this copy, so a failure leaves the original intact.
    std::string xml = text;
    const CNOXXmlGenerator model;
    if (!model.ConvertAnnotationToScreen(imageSize->value.point.x, imageSize->value.point.y, xml)) {
        return text;
    }
    char* converted = NewSectionText(xml);
    if (converted == nullptr) {
        return text;
    }
    // Freed only once the replacement exists, so a failed allocation still leaves a usable text.
    DeleteSectionText(text);
    return converted;
}

tagAREA_HANDLE_LINKER* GetAreaHandleLinker(const tagAREA_HANDLE* area)
{
    if (area == nullptr) {
        return nullptr;
    }
    CLock lock(g_AreaMutex);
    // A group that never had levels has no vector; none is made for it here.
    const LinkerVector* levels = FindAreaHandleLinkerVector(area->pgroup_handle);
    if (levels == nullptr) {
        return nullptr;
    }
    for (tagAREA_HANDLE_LINKER* linker : *levels) {
        // Matches by address, so the area is not read for its content; empty slots are skipped.
        if (linker != nullptr && linker->parea_handle == area) {
            return linker;
        }
    }
    return nullptr;
}

AC_Result GetAreaImageSizeAtHdf5(tagAREA_PROPERTY_HANDLE* handle, AC_VALUE* values, int capacity, int* needed)
{
    if (handle == nullptr || needed == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    *needed = 0;
    // A size query is answered before the level is looked up, so its success does not promise that
    // the size can be read.
    if (values == nullptr) {
        *needed = 1;
        return AC_RESULT_SUCCESS;
    }
    if (capacity <= 0) {
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    // The linker supplies both the group and the level number that the size is asked for.
    const tagAREA_HANDLE_LINKER* linker = GetAreaHandleLinker(handle->parea_handle);
    if (linker == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    CMN_RECT level{};
    const AC_Result result =
        _AC_GetLevelImageSize(linker->pgroup_handle, static_cast<int>(linker->nlevel), &level);
    // Only success fills values[0] and sets needed to 1; a level of 2048 by 1024 gives the point
    // (2048, 1024). A failure code is passed on with needed still 0.
    if (result == AC_RESULT_SUCCESS) {
        *needed = 1;
        values[0].nType = AC_VT_POINT;
        values[0].value.point.x = static_cast<int>(level.width);
        values[0].value.point.y = static_cast<int>(level.height);
    }
    return result;
}
