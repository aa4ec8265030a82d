#pragma once
// Kinds of metadata sections of a Nox file and the section versions the
// reader expects and the writer stamps.
#include <stdint.h>
#include <wchar.h>

#include "CommonDefinitions/common.h"

// In-memory section type; the file code of a section is the value + 1, except
// for the frame properties, whose section carries file code 1 inside its own
// frame-properties block.
typedef enum tagNOXL_SectionType {
    NOXL_SECTION_FILE_INFORMATION = 0,
    NOXL_SECTION_IMAGE_PROPERTIES = 1,
    NOXL_SECTION_IMAGE_ANNOTATION = 2,
    NOXL_SECTION_IMAGE_OVERLAY_ITEM = 3,
    NOXL_SECTION_LUT = 4,
    NOXL_SECTION_FRAME_LOCATION = 5,
    NOXL_SECTION_FRAGMENT_LOCATION = 6,
    NOXL_SECTION_FRAGMENT_PER_CHANNEL = 7,
    NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT = 8,
    NOXL_SECTION_REFERENCE_IMAGE_INFORMATION = 9,
    NOXL_SECTION_REFERENCE_LUT = 10,
    NOXL_SECTION_REFERENCE_FRAME_LOCATION = 11,
    NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL = 12,
    NOXL_SECTION_EVENT_LIST = 13,
    NOXL_SECTION_FRAME_PROPERTIES = 14,
    NOXL_SECTION_INVALID = 15,
} NOXL_SectionType;

// One expected section version.
typedef struct tagNOXL_SECTION_VERSION {
    tagNOXL_SectionType sectionType;
    const wchar_t* name;  // display name
    CMN_VERSION_INFO version;
} NOXL_SECTION_VERSION;

#ifdef __cplusplus

#include <cstddef>

// Number of section types that live in metainfo blocks (0 to 13).
inline constexpr int kMetainfoSectionTypeCount = NOXL_SECTION_EVENT_LIST + 1;

// The reader's expected versions when the caller names none, searched in order.
inline constexpr size_t kDefaultSectionVersionCount = 9;
extern const tagNOXL_SECTION_VERSION DEFAULT_SECTION_VERSIONS[kDefaultSectionVersionCount];

// The built-in section versions of this system, indexed by section type 0 to 13.
extern const CMN_VERSION_INFO aSectionVersion[kMetainfoSectionTypeCount];

// True when a is equal to or later than b (base major, base minor, product
// major, product minor, compared in that order as signed numbers).
bool CompareVesion(const CMN_VERSION_INFO& a, const CMN_VERSION_INFO& b);

// True when every part of pattern is -1 or equal to the same part of version.
bool IsEqaualVersion(const CMN_VERSION_INFO& version, const CMN_VERSION_INFO& pattern);

// The row of DEFAULT_SECTION_VERSIONS for a type, or null for types without one.
const tagNOXL_SECTION_VERSION* FindDefaultVersion(tagNOXL_SectionType type);

// File code -> section type: 1 to 14 give 0 to 13, anything else NOXL_SECTION_INVALID.
tagNOXL_SectionType NOXL_GetSectionTypeFromInt(int fileCode);
// Section type -> file code: 0 to 13 give 1 to 14, the frame properties 1, anything else -1.
int NOXL_GetSectionTypeFromInt(tagNOXL_SectionType type);

// Name under which sections of a type are converted ("FILE_INFORMATION", "LUT",
// ...), or null for the types whose bodies are never converted.
const wchar_t* SectionConversionName(tagNOXL_SectionType type);

#endif
