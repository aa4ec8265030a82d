// The definition of the built-in accessor: every entry filled.
#include "Accessor/Accessor.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

// Static text: accessors copy the name pointer.
constexpr wchar_t kBuiltInAccessorName[] = L"NOX";

}  // namespace

// Every member of the definition is overwritten, so pDef may hold anything on entry; a null pDef
// is refused before anything is written. The manager calls this three times, once for each
// built-in extension, and so registers three separate definitions with identical contents.
AC_Result AC_LoadDefaultNOXAccessor(AC_ACCESSOR_DEF* pDef)
{
    if (pDef == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    // The name stays NOX whatever key the definition is registered under, PNOX included, whereas a
    // plug-in's definition is named after its key.
    pDef->pszName = kBuiltInAccessorName;
    pDef->pfnConnect = _AC_Connect;
    pDef->pfnDisconnect = _AC_Disconnect;
    pDef->pfnOpen = _AC_Open;
    pDef->pfnGetImage = _AC_GetImage;
    // This entry is also called without any accessor: the manager asks it through its copy of the
    // definition before creating one, and takes 0 as a refusal.
    pDef->pfnCanAccess = _AC_CanAccess;
    pDef->pfnGetNumberOfGroup = _AC_GetNumberOfGroup;
    pDef->pfnGetGroup = _AC_GetGroup;
    pDef->pfnReleaseGroup = _AC_ReleaseGroup;
    pDef->pfnGetNumberOfLevels = _AC_GetNumberOfLevels;
    pDef->pfnGetLevelImageSize = _AC_GetLevelImageSize;
    pDef->pfnGetNumberOfArea = _AC_GetNumberOfArea;
    pDef->pfnGetArea = _AC_GetArea;
    pDef->pfnGetAreaProperty = _AC_GetAreaProperty;
    pDef->pfnGetFrameProperty = _AC_GetFrameProperty;
    pDef->pfnReleaseProperty = _AC_ReleaseProperty;
    pDef->pfnGetPropertyValue = _AC_GetPropertyValue;
    pDef->pfnGetPropertyKeyList = _AC_GetPropertyKeyList;
    pDef->pfnGetAreaPosition = _AC_GetAreaPosition;
    pDef->pfnGetNextImage = _AC_GetNextImage;
    pDef->pfnGetImageBody = _AC_GetImageBody;
    pDef->pfnGetImageBodyCompressed = _AC_GetImageBodyCompressed;
    pDef->pfnGetImageAxis = _AC_GetImageAxis;
    pDef->pfnGetImageChannelId = _AC_GetImageChannelId;
    pDef->pfnReleaseImage = _AC_ReleaseImage;
    pDef->pfnGetAxisName = _AC_GetAxisName;
    pDef->pfnGetFileVersion = _AC_GetFileVersion;
    pDef->pfnGetLut = _AC_GetLut;
    pDef->pfnGetCustomData = _AC_GetCustomData;
    pDef->pfnGetGroupCustomData = _AC_GetGroupCustomData;
    pDef->pfnGetSupportedCustomData = _AC_GetSupportedCustomData;
    pDef->pfnGetGroupSupportedCustomData = _AC_GetGroupSupportedCustomData;
    pDef->pfnClose = _AC_Close;
    pDef->pfnReleaseArea = _AC_ReleaseArea;
    pDef->pfnGetImagePosition = _AC_GetImagePosition;
    pDef->pfnGetThumbnailData = _AC_GetThumbnailData;
    pDef->pfnSetLUT = _AC_SetLUT;
    pDef->pfnSetPropertyValue = _AC_SetPropertyValue;
    pDef->pfnAddPropertyValue = _AC_AddPropertyValue;
    pDef->pfnAddAreaProperty = _AC_AddAreaProperty;
    pDef->pfnDeleteProperty = _AC_DeleteProperty;
    pDef->pfnSetCloseMode = _AC_SetCloseMode;
    // AC_SetImageSize therefore ends in _AC_SetImagePosition for the built-in accessor. This is
    // the one entry whose name differs from that of its function.
    pDef->pfnSetImageSize = _AC_SetImagePosition;
    pDef->pfnSetImageBody = _AC_SetImageBody;
    pDef->pfnSetImageBodyCompressed = _AC_SetImageBodyCompressed;
    pDef->pfnSetThumbnailData = _AC_SetThumbnailData;
    pDef->pfnAddGroup = _AC_AddGroup;
    pDef->pfnAddLevel = _AC_AddLevel;
    pDef->pfnAddArea = _AC_AddArea;
    pDef->pfnAddFrameProperty = _AC_AddFrameProperty;
    pDef->pfnCopyFiles = _AC_CopyFiles;
    pDef->pfnSetDataMode = _AC_SetDataMode;
    pDef->pfnDeleteGroup = _AC_DeleteGroup;
    pDef->pfnSetCustomData = _AC_SetCustomData;
    pDef->pfnSetGroupCustomData = _AC_SetGroupCustomData;
    pDef->pfnGetNumOfFiles = _AC_GetNumOfFiles;
    pDef->pfnGetFileName = _AC_GetFileName;
    pDef->pfnGetFileId = _AC_GetFileId;
    return AC_RESULT_SUCCESS;
}

// Gives the manager a way to end the writes without including the entry point header. It needs no
// accessor, and ACM_Terminate calls it first, before it deletes the definitions and releases the
// plug-in libraries.
void AC_EndDefaultNOXAccessorWrites() { _AC_EndWrites(); }
