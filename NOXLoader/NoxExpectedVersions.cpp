/*
 * Picks the version a section is expected at: the caller's entry first, then the default row. The
 * caller's version is returned as a pointer into the file's own map, so it must not outlive that
 * entry.
 */
#include "NOXLoader/NoxExpectedVersions.h"

namespace vordal::noxl {

const CMN_VERSION_INFO* CallerSectionVersion(const tagNOX_FILE_INFO& file, NOXL_SectionType type)
{
    if (file.ignoreCallerVersions) {
        return nullptr;
    }
    const auto found = file.sectionVersions.find(type);
    return found != file.sectionVersions.end() ? &found->second.version : nullptr;
}

const CMN_VERSION_INFO* FindExpectedVersion(const tagNOX_FILE_INFO& file, NOXL_SectionType type)
{
    if (const CMN_VERSION_INFO* given = CallerSectionVersion(file, type)) {
        return given;
    }
    const tagNOXL_SECTION_VERSION* row = FindDefaultVersion(type);
    return row != nullptr ? &row->version : nullptr;
}

}  // namespace vordal::noxl
