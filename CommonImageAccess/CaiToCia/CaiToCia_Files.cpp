// Accessor entry points of the plug-in that take a file name: the files
// that make up a container, and its identity, which this build does not
// answer.
#include <cwchar>
#include <string>
#include <vector>

#include "CommonImageAccess/CaiToCia/CompanionFolder.h"
#include "CommonImageAccess/CaiToCia/EntryFrame.h"
#include "CommonImageAccess/ErrnoToAC_Result.h"
#include "CommonUtil/CommonUtil.h"

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetNumOfFiles(const wchar_t* pszFileName, uint32_t* pnNumOfFiles)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (pszFileName == nullptr || pnNumOfFiles == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        const std::wstring name = Replace(pszFileName, L"\\", L"/");
        // Proves that the container is readable; nothing of it is kept.
        AC_HFILE doc = nullptr;
        AC_Result result = _AC_Open(name.c_str(), AC_OM_READ, &doc);
        if (result != AC_RESULT_SUCCESS) {
            return result;
        }
        if ((result = _AC_Close(doc)) != AC_RESULT_SUCCESS) {
            return result;
        }
        std::vector<std::wstring> files;
        if (!ListCompanionFiles(name, files)) {
            return AC_RESULT_INVALID_PARAM;
        }
        *pnNumOfFiles = static_cast<uint32_t>(files.size() + 1);
        return AC_RESULT_SUCCESS;
    });
}

// Unit 0 is the container under the name as given; unit N the N-th file of
// its companion folder. *pnUnitFileNameSize counts bytes, the NUL included.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetFileName(const wchar_t* pszFileName, uint32_t nUnitNumber,
                                                wchar_t* pszUnitFileName, uint32_t* pnUnitFileNameSize)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (pszFileName == nullptr || pnUnitFileNameSize == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        std::vector<std::wstring> files;
        if (!ListCompanionFiles(Replace(pszFileName, L"\\", L"/"), files)) {
            return AC_RESULT_INVALID_PARAM;
        }
        if (nUnitNumber > files.size()) {
            return AC_RESULT_INVALID_PARAM;
        }
        const std::wstring unit = nUnitNumber == 0 ? std::wstring(pszFileName) : files[nUnitNumber - 1];
        const uint64_t needed = (uint64_t{unit.size()} + 1) * sizeof(wchar_t);
        if (pszUnitFileName == nullptr) {
            *pnUnitFileNameSize = static_cast<uint32_t>(needed);
            return AC_RESULT_SUCCESS;
        }
        if (*pnUnitFileNameSize < needed) {
            *pnUnitFileNameSize = static_cast<uint32_t>(needed);
            return AC_RESULT_INSUFFICIENT_BUFFER;
        }
        std::wmemcpy(pszUnitFileName, unit.c_str(), unit.size() + 1);
        return AC_RESULT_SUCCESS;
    });
}

// The identity belongs to the Windows build.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetFileId(const wchar_t*, wchar_t*) { return AC_RESULT_UNSUPPORTED_OPERATION; }
