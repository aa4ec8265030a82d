// The parameter list the acquisition mirroring is given: views of a
// property handle's request map.
#include <new>

#include "NOXAccessor/Edits/AcquisitionSync.h"

// The elements point into the map's own strings, so the map must outlive the list and stay
// unchanged. An empty map gives a list without elements, and null means that memory ran out.
AC_PARAM* GetAcParam(const std::map<std::wstring, std::wstring>& request)
{
    auto* params = new (std::nothrow) AC_PARAM();
    if (params == nullptr) {
        return nullptr;
    }
    if (!request.empty()) {
        params->pElements = new (std::nothrow) AC_PARAM_ELEMENT[request.size()];
        if (params->pElements == nullptr) {
            delete params;
            return nullptr;
        }
        for (const auto& [key, value] : request) {
            AC_PARAM_ELEMENT& element = params->pElements[params->nSize++];
            element.pszKey = key.c_str();
            element.pValue = const_cast<wchar_t*>(value.c_str());
        }
    }
    return params;
}

// Frees the list and its element array, but not the strings, which belong to the map.
void DeleteAcParam(AC_PARAM* params)
{
    if (params != nullptr) {
        delete[] params->pElements;
        delete params;
    }
}
