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
// owned) and its number of entries; then the image a frame property belongs
// to and a value kept for the request. A copy takes the map and the values
// only: the image and the kept value stay with the record they belong to.
struct tagImagePropertyAdditionalInfo : tagImagePropertyBasicAdditionalInfo {
    tagImagePropertyAdditionalInfo() = default;
    tagImagePropertyAdditionalInfo(const tagImagePropertyAdditionalInfo& other)
        : tagImagePropertyBasicAdditionalInfo(other),
          pPropertyValues(other.pPropertyValues),
          nNumOfPropertyValues(other.nNumOfPropertyValues)
    {
    }
    tagImagePropertyAdditionalInfo& operator=(const tagImagePropertyAdditionalInfo& other)
    {
        mPropertyAdditionalInfoMap = other.mPropertyAdditionalInfoMap;
        pPropertyValues = other.pPropertyValues;
        nNumOfPropertyValues = other.nNumOfPropertyValues;
        return *this;
    }

    const tagAC_VALUE* pPropertyValues = nullptr;
    int32_t nNumOfPropertyValues = 0;
    AC_HIMAGE pimage_handle = nullptr;
    void* pvalue_buffer = nullptr;
    uint32_t nvalue_buffer_count = 0;
};
