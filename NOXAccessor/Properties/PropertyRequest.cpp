/*
 * Turns the host's parameter list into the name-to-text map a property handle keeps, and reads
 * single values back from it.
 */
#include "NOXAccessor/Properties/PropertyRequest.h"

bool BuildPropertyRequest(const AC_PARAM* params, tagImagePropertyAdditionalInfo& request, std::wstring& lastName)
{
    // Only lastName is reset; entries already in request stay, so pass a fresh one.
    lastName.clear();
    if (params == nullptr || params->pElements == nullptr) {
        return true;
    }
    for (int i = 0; i < params->nSize; ++i) {
        const AC_PARAM_ELEMENT& element = params->pElements[i];
        if (element.pszKey == nullptr || element.pValue == nullptr) {
            return false;
        }
        // The value is taken as null-terminated wide text, so numbers must arrive as text.
        request.mPropertyAdditionalInfoMap[element.pszKey] = static_cast<const wchar_t*>(element.pValue);
        lastName = element.pszKey;
    }
    return true;
}

std::wstring RequestValue(const tagImagePropertyAdditionalInfo& request, const std::wstring& name)
{
    const auto found = request.mPropertyAdditionalInfoMap.find(name);
    return found == request.mPropertyAdditionalInfoMap.end() ? std::wstring() : found->second;
}
