#pragma once
// The whole body of one section of a reader block, as accessor results.
#include <cstdint>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXLoader/NOXLoader.h"

// The body of the block's section of the type: the reader's failure mapped,
// a body the reader hands out shorter than it announced is a damaged file.
AC_Result ReadSectionBody(tagNOXL_BLOCK* block, NOXL_SectionType type, std::vector<uint8_t>& body);

// The section's two stored version records.
struct SectionVersions {
    CMN_VERSION_INFO first{};
    CMN_VERSION_INFO second{};
};
// The same, with the section's versions.
AC_Result ReadSectionBody(tagNOXL_BLOCK* block, NOXL_SectionType type, std::vector<uint8_t>& body,
                          SectionVersions& versions);
