// Accessor entry points of the plug-in for the container's version and for
// the custom data of a document and of a group.
#include <cstdint>

#include "CommonImageAccess/CaiToCia/EntryFrame.h"
#include "CommonImageAccess/CaiToCia/FileVersion.h"
#include "CommonImageAccess/CaiToCia/GroupCustomData.h"
#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/ErrnoToAC_Result.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetFileVersion(AC_HFILE hImgDoc, CMN_VERSION_INFO* version)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hImgDoc == nullptr || version == nullptr) {
            VLOG("params hImgDoc or version are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CImgDoc& doc = *static_cast<CImgDoc*>(hImgDoc);
        // Held until the version text has been fetched and parsed, so the whole answer is made
        // under one lock.
        CEntryLock lock(doc);
        *version = ParseFileVersion(A(doc.FileFormatVersion()));
        return AC_RESULT_SUCCESS;
    });
}

// Meant to be called twice: first with a null buffer to learn the count, then with room for that
// many entries. The count is stored in both cases. With five entries and a bufferSize of 3, the
// caller gets success, a count of 5 and an untouched buffer, so it must compare the count with its
// own size.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetSupportedCustomData(AC_HFILE hImgDoc, AC_CUSTOM_DATA_INFO* buffer,
                                                           int bufferSize, int* numOfEles)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hImgDoc == nullptr || numOfEles == nullptr) {
            VLOG("params hImgDoc or numOfEles are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CImgDoc& doc = *static_cast<CImgDoc*>(hImgDoc);
        CEntryLock lock(doc);
        const StringMap& entries = doc.VordaCustomProperties();
        const int count = static_cast<int>(entries.size());
        *numOfEles = count;
        if (buffer == nullptr || bufferSize < count) {
            return AC_RESULT_SUCCESS;
        }
        // Iterates by reference on purpose: c_str() of a copied entry would point into a string
        // that dies at the end of each pass.
        for (const auto& entry : entries) {
            buffer->pszName = entry.first.c_str();
            buffer->pszDescription = entry.second;
            ++buffer;
        }
        return AC_RESULT_SUCCESS;
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetCustomData(AC_HFILE hImgDoc, const wchar_t* key, const AC_PARAM* params,
                                                  uint8_t* buffer, uint64_t bufferSize, uint64_t* numOfElesPopulated)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hImgDoc == nullptr || key == nullptr || params == nullptr || numOfElesPopulated == nullptr) {
            VLOG("Error: hImgDoc or key or params or numOfEles are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        // Comes before params->pElements and params->nSize are used to build the element array.
        if (!ParamsAreUsable(params)) {
            return AC_RESULT_INVALID_PARAM;
        }
        CImgDoc& doc = *static_cast<CImgDoc*>(hImgDoc);
        CEntryLock lock(doc);
        CArrayStartAndSize<AC_PARAM_ELEMENT> elements(params->pElements, static_cast<uint32_t>(params->nSize));
        // The array type takes a 32-bit size, so the caller's 64-bit size goes through a checked
        // conversion and not a plain cast, which would turn 0x100000010 into 16.
        CArrayStartAndSize<unsigned char> bytes(buffer, ToUint32WithCheck(bufferSize));
        // The same bytes object goes in with the buffer's capacity and is read back afterwards for
        // the size reported to the caller. On failure that size is not stored, and the result
        // comes from errno.
        if (!doc.VordaCustomProperty(key, elements, bytes)) {
            return CiaResultToAC_Result();
        }
        *numOfElesPopulated = bytes.Size;
        return AC_RESULT_SUCCESS;
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetGroupCustomData(AC_HGROUP hMultiDimImg, const wchar_t* pszGroupCustomDataName,
                                                       const AC_PARAM* params, uint8_t* pBuffer, uint64_t nBufferSize,
                                                       uint64_t* pnSize)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hMultiDimImg == nullptr || pszGroupCustomDataName == nullptr || pnSize == nullptr) {
            VLOG("Error: hMultiDimImg or pszGroupCustomDataName or params  are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        // A null params gets this far, unlike in _AC_GetCustomData, so ParamsAreUsable decides on
        // it.
        if (!ParamsAreUsable(params)) {
            return AC_RESULT_INVALID_PARAM;
        }
        CMultiDimImage& group = *static_cast<CMultiDimImage*>(hMultiDimImg);
        CEntryLock lock(DocumentOf(group));
        // Evaluated before the lock is released, so the whole answer is put together under it. The
        // buffer and its full 64-bit size are passed on unchecked; this function tests only the
        // handle, the name, the size pointer and the parameters.
        return AnswerGroupCustomData(group, pszGroupCustomDataName, params, pBuffer, nBufferSize, pnSize);
    });
}
