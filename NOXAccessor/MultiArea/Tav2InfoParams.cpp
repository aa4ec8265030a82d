/*
 * Checks a host parameter list and copies it into strings of its own. The check refuses a whole
 * list for one incomplete element, while the copy just skips such an element, so copying also
 * works on an unchecked list.
 */
#include "NOXAccessor/MultiArea/Tav2InfoParams.h"

namespace vordal::multiarea {

namespace {

bool HasElements(const tagAC_PARAM* params)
{
    return params != nullptr && params->nSize > 0 && params->pElements != nullptr;
}

}  // namespace

bool IsWellFormed(const tagAC_PARAM* params)
{
    if (params == nullptr || params->nSize == 0) {
        return true;
    }
    // Zero elements have returned above, so a null array counts as malformed only when the list
    // claims to have elements.
    if (params->nSize < 0 || params->pElements == nullptr) {
        return false;
    }
    for (int i = 0; i < params->nSize; ++i) {
        const tagAC_PARAM_ELEMENT& element = params->pElements[i];
        if (element.pszKey == nullptr || element.pValue == nullptr) {
            return false;
        }
    }
    return true;
}

std::vector<ParamEntry> ParamEntries(const tagAC_PARAM* params)
{
    std::vector<ParamEntry> entries;
    if (!HasElements(params)) {
        return entries;
    }
    entries.reserve(static_cast<std::size_t>(params->nSize));
    for (int i = 0; i < params->nSize; ++i) {
        const tagAC_PARAM_ELEMENT& element = params->pElements[i];
        if (element.pszKey != nullptr && element.pValue != nullptr) {
            entries.emplace_back(element.pszKey, static_cast<const wchar_t*>(element.pValue));
        }
    }
    return entries;
}

}  // namespace vordal::multiarea
