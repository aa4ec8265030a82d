// _AC_SetDataMode: whether the file's pixels go to its pyramid companion.
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

// Bodies already written stay where they are.
AC_Result _AC_SetDataMode(AC_HFILE hFile, int dataMode)
{
    if (hFile == nullptr) {
        return AC_RESULT_SUCCESS;
    }
    tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_ERROR(L"FILE HANDLE IS EMPTY");
        return AC_RESULT_INVALID_PARAM;
    }
    file->ndata_mode = static_cast<uint32_t>(dataMode);
    return AC_RESULT_SUCCESS;
}
