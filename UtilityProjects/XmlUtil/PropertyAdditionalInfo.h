#pragma once
// What a property query or edit hands to its rule stylesheet besides the
// section text: the query's keys and parameter values, and for an edit the
// new values. Read by the extension functions "GetAdditionalInformation"
// and "GetAdditionalInformation_writer".
#include <cstdint>
#include <map>
#include <string>

#include "Accessor/AccessorInterface.h"

struct tagImagePropertyBasicAdditionalInfo {
    std::map<std::wstring, std::wstring> mPropertyAdditionalInfoMap;
};
typedef tagImagePropertyBasicAdditionalInfo PROPERTY_BASIC_ADDITIONAL_INFO;

// The map, then the caller's array of new values (shared by copies, not
// owned) and its number of entries.
struct tagImagePropertyAdditionalInfo : tagImagePropertyBasicAdditionalInfo {
    const tagAC_VALUE* pPropertyValues = nullptr;
    int32_t nNumOfPropertyValues = 0;
};
