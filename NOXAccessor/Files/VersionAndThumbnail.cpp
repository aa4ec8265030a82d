// File version and thumbnail of opened files.
#include "NOXAccessor/Files/VersionAndThumbnail.h"

#include <cstring>

#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXLoader/NoxFormat.h"

namespace {

bool IsArchiveOrMultiArea(const tagFILE_HANDLE* file)
{
    return file->bmulti_area || file->nfile_kind == NOX_FILE_KIND_PNOX;
}

}  // namespace

void GetHeaderVersionInfoForWriteMode(NOXL_UNIT_HEADER_INFO& info)
{
    info = NOXL_UNIT_HEADER_INFO{};
    std::strncpy(info.headerInfo.creatorTag, vordal::nox::kCreatorTag, NOXL_CREATOR_TAG_LENGTH);
    info.headerInfo.fileVersion = vordal::nox::kNewFileVersion;
}

AC_Result _AC_GetFileVersion(AC_HFILE hFile, CMN_VERSION_INFO* pVersion)
{
    const tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr || pVersion == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (IsArchiveOrMultiArea(file)) {
        // Their member files are read by the archive and multi-area support.
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    if (IsWriteMode(file)) {
        NOXL_UNIT_HEADER_INFO written{};
        GetHeaderVersionInfoForWriteMode(written);
        *pVersion = written.headerInfo.fileVersion;
        return AC_RESULT_SUCCESS;
    }
    NOXL_HEADER_INFO header{};
    const NOXL_Result read = NOXL_GetHeaderInfo(file->Reader(), &header);
    if (read != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(read);
    }
    *pVersion = header.fileVersion;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetThumbnailData(AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize, uint32_t* pnSize)
{
    const tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr || pnSize == nullptr) {
        NOXA_LOG_FATAL(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    if (IsArchiveOrMultiArea(file)) {
        // Their member files are read by the archive and multi-area support.
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    if (file->nthumbnail_size != 0) {
        *pnSize = file->nthumbnail_size;
        if (pBuffer != nullptr) {
            if (bufferSize < file->nthumbnail_size) {
                return AC_RESULT_INSUFFICIENT_BUFFER;
            }
            std::memcpy(pBuffer, file->pthumbnail, file->nthumbnail_size);
        }
        return AC_RESULT_SUCCESS;
    }
    uint64_t size = 0;
    const NOXL_Result read = NOXL_GetThumbnailData(file->Reader(), pBuffer, bufferSize, &size);
    if (size > UINT32_MAX) {
        return AC_RESULT_FILE_CORRUPT;
    }
    *pnSize = static_cast<uint32_t>(size);
    return NOXL_ResultToAC_Result(read);
}
