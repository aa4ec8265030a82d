// The identity's four helpers under their exported names, for hosts that
// bind them. The plug-in itself calls the internal definitions, so a
// function of the same name elsewhere in the process is never bound in
// their place.
#include <cstring>

#include "CommonDefinitions/Export.h"
#include "ZygLoader/Identity/FileIdentity.h"

VORDAL_ACCESSOR_ENTRY AC_Result GetValue(AC_HPROPSET hProperty, const wchar_t* pszKey,
                                         std::vector<std::wstring>& strList)
{
    return zygidentity::GetValue(hProperty, pszKey, strList);
}

VORDAL_ACCESSOR_ENTRY AC_Result GetDateTimeString(AC_HMULTIDIMTILE hArea, std::wstring& strDateTime)
{
    return zygidentity::GetDateTimeString(hArea, strDateTime);
}

// On success *pBuffer is a new array of *punSize bytes the caller frees
// with delete[].
VORDAL_ACCESSOR_ENTRY AC_Result GetSampleImageBody(AC_HMULTIDIMTILE hArea, unsigned char** pBuffer, uint64_t* punSize)
{
    if (pBuffer == nullptr || punSize == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::vector<unsigned char> body;
    const AC_Result result = zygidentity::GetSampleImageBody(hArea, body);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    auto* const copy = new unsigned char[body.empty() ? 1 : body.size()];
    std::memcpy(copy, body.data(), body.size());
    *pBuffer = copy;
    *punSize = body.size();
    return AC_RESULT_SUCCESS;
}

VORDAL_ACCESSOR_ENTRY AC_Result ReleaseAndClose(AC_HMULTIDIMTILE hArea, AC_HMULTIDIMIMG hGroup, AC_HIMG_DOC hFile)
{
    return zygidentity::ReleaseAndClose(hArea, hGroup, hFile);
}
