/*
 * Holds the version tables of the section types and the small lookups around them. The comparisons
 * work on four parts in order, base major and minor, then product major and minor. File codes from
 * the file are mapped to section types and back, and a type leads to its default version or to the
 * name its conversion is known by. The tables are constant and the functions keep no state.
 */
#include "NOXLoader/SectionTypes.h"

namespace {

constexpr CMN_VERSION_INFO kVersion2_1_1_1 = {{2, 1}, {1, 1}};
constexpr CMN_VERSION_INFO kVersion2_1_1_3526 = {{2, 1}, {1, 3526}};
constexpr CMN_VERSION_INFO kVersion2_1_3_3526 = {{2, 1}, {3, 3526}};
constexpr CMN_VERSION_INFO kVersion2_1_1_2943 = {{2, 1}, {1, 2943}};

// A part that matches every value in a version pattern.
constexpr int32_t kAnyPart = -1;

}  // namespace

// Rows are found by their section type, not by position, so their order is free.
const tagNOXL_SECTION_VERSION DEFAULT_SECTION_VERSIONS[kDefaultSectionVersionCount] = {
    {NOXL_SECTION_LUT, L"LUT", kVersion2_1_1_1},
    {NOXL_SECTION_REFERENCE_LUT, L"Ref LUT", kVersion2_1_1_1},
    {NOXL_SECTION_IMAGE_ANNOTATION, L"Annotation", kVersion2_1_1_1},
    {NOXL_SECTION_IMAGE_OVERLAY_ITEM, L"Overlay", kVersion2_1_1_1},
    {NOXL_SECTION_EVENT_LIST, L"EventList", kVersion2_1_1_1},
    {NOXL_SECTION_FILE_INFORMATION, L"FileInfo", kVersion2_1_1_1},
    {NOXL_SECTION_FRAME_PROPERTIES, L"FrameProperties", kVersion2_1_1_1},
    {NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, L"Ref ImageInfo", kVersion2_1_1_1},
    {NOXL_SECTION_IMAGE_PROPERTIES, L"ImageProperties", kVersion2_1_1_1},
};

// Position alone tells which section an entry belongs to, so inserting or moving one shifts the
// meaning of the rest. Several versions are higher than in DEFAULT_SECTION_VERSIONS, for example
// 2.1/1.3526 against 2.1/1.1 for file information, so the tables are not interchangeable.
const CMN_VERSION_INFO aSectionVersion[kMetainfoSectionTypeCount] = {
    kVersion2_1_1_3526,  // 0 file information
    kVersion2_1_3_3526,  // 1 image properties
    kVersion2_1_1_3526,  // 2 image annotation
    kVersion2_1_1_3526,  // 3 image overlay items
    kVersion2_1_1_1,     // 4 look-up tables
    kVersion2_1_1_1,     // 5 frame location
    kVersion2_1_1_1,     // 6 fragment location
    kVersion2_1_1_1,     // 7 fragments per channel
    kVersion2_1_1_1,     // 8 frames contained in file unit
    kVersion2_1_1_1,     // 9 reference image information
    kVersion2_1_1_1,     // 10 reference look-up tables
    kVersion2_1_1_1,     // 11 reference frame location
    kVersion2_1_1_1,     // 12 reference fragments per channel
    kVersion2_1_1_2943,  // 13 event list
};

// True when a is the same as b or newer. The first differing part decides: 2.1/1.3526 against
// 2.1/3.1 is false because 1 is below 3, and the 3526 is never looked at.
bool CompareVesion(const CMN_VERSION_INFO& a, const CMN_VERSION_INFO& b)
{
    const int32_t left[] = {a.base.unMajor, a.base.unMinor, a.product.unMajor, a.product.unMinor};
    const int32_t right[] = {b.base.unMajor, b.base.unMinor, b.product.unMajor, b.product.unMinor};
    for (size_t i = 0; i < 4; ++i) {
        if (left[i] != right[i]) {
            return left[i] > right[i];
        }
    }
    return true;
}

// Not symmetric: only the pattern may hold -1. Pattern 2.1/-1.-1 accepts 2.1/1.3526, but with the
// arguments swapped the answer is false.
bool IsEqaualVersion(const CMN_VERSION_INFO& version, const CMN_VERSION_INFO& pattern)
{
    const int32_t parts[] = {version.base.unMajor, version.base.unMinor, version.product.unMajor,
                             version.product.unMinor};
    const int32_t wanted[] = {pattern.base.unMajor, pattern.base.unMinor, pattern.product.unMajor,
                              pattern.product.unMinor};
    for (size_t i = 0; i < 4; ++i) {
        if (wanted[i] != kAnyPart && wanted[i] != parts[i]) {
            return false;
        }
    }
    return true;
}

// The result points into the constant table and must not be freed; it is null for a type without a
// row.
const tagNOXL_SECTION_VERSION* FindDefaultVersion(tagNOXL_SectionType type)
{
    for (const auto& row : DEFAULT_SECTION_VERSIONS) {
        if (row.sectionType == type) {
            return &row;
        }
    }
    return nullptr;
}

tagNOXL_SectionType NOXL_GetSectionTypeFromInt(int fileCode)
{
    // File codes are one above the enum values, so both bounds and the cast shift by one. The
    // range test relies on the types between the two bounds being consecutive.
    if (fileCode >= NOXL_SECTION_FILE_INFORMATION + 1 && fileCode <= NOXL_SECTION_EVENT_LIST + 1) {
        return static_cast<tagNOXL_SectionType>(fileCode - 1);
    }
    return NOXL_SECTION_INVALID;
}

// The reverse mapping, despite the shared name: the argument's type picks the overload, so passing
// a plain int converts in the other direction.
int NOXL_GetSectionTypeFromInt(tagNOXL_SectionType type)
{
    if (type >= NOXL_SECTION_FILE_INFORMATION && type <= NOXL_SECTION_EVENT_LIST) {
        return static_cast<int>(type) + 1;
    }
    // Frame properties share the file-information code. Mapping that code back gives
    // NOXL_SECTION_FILE_INFORMATION, so a caller must know from elsewhere which kind of block it
    // is in.
    if (type == NOXL_SECTION_FRAME_PROPERTIES) {
        return NOXL_SECTION_FILE_INFORMATION + 1;
    }
    return -1;
}

// Both LUT types share one name. Types not listed give null, which callers must test before using
// the result as a string.
const wchar_t* SectionConversionName(tagNOXL_SectionType type)
{
    switch (type) {
    case NOXL_SECTION_FILE_INFORMATION:
        return L"FILE_INFORMATION";
    case NOXL_SECTION_IMAGE_PROPERTIES:
        return L"IMAGE_PROPERTIES";
    case NOXL_SECTION_IMAGE_ANNOTATION:
        return L"IMAGE_ANNOTATION";
    case NOXL_SECTION_IMAGE_OVERLAY_ITEM:
        return L"IMAGE_OVERLAY_ITEM";
    case NOXL_SECTION_LUT:
    case NOXL_SECTION_REFERENCE_LUT:
        return L"LUT";
    case NOXL_SECTION_REFERENCE_IMAGE_INFORMATION:
        return L"REFERENCE_IMAGE_INFORMATION";
    case NOXL_SECTION_EVENT_LIST:
        return L"EVENT_LIST";
    case NOXL_SECTION_FRAME_PROPERTIES:
        return L"FRAME_PROPERTIES";
    default:
        return nullptr;
    }
}
