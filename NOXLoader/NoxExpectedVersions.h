#pragma once
// The versions the reader delivers sections at.
#include "NOXLoader/NoxReaderTypes.h"

namespace vordal::noxl {

// The caller's expected version of a section type, when one was given and
// the open flags do not say to ignore it.
const CMN_VERSION_INFO* CallerSectionVersion(const tagNOX_FILE_INFO& file, NOXL_SectionType type);
// The caller's version of the type, else the type's default, else null
// (types whose bodies are never converted) (FindExpectedVersion).
const CMN_VERSION_INFO* FindExpectedVersion(const tagNOX_FILE_INFO& file, NOXL_SectionType type);

}  // namespace vordal::noxl
