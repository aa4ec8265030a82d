/*
 * Pins the lookup tables and version helpers for section types to fixed expected values. The
 * mapping test goes through both overloads of NOXL_GetSectionTypeFromInt, and the table tests
 * compare entry by entry, so a reordered table fails as well as a changed one. Table versions are
 * compared as text through Text, which also makes the failure messages readable. The tests share
 * no changing state and can run in any order.
 */
#include "NOXLoader/SectionTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins base and product into one dotted string: {{2, 1}, {1, 3526}} gives "2.1.1.3526", and a
// part of -1 prints as -1.
std::string Text(const CMN_VERSION_INFO& v)
{
    return std::to_string(v.base.unMajor) + "." + std::to_string(v.base.unMinor) + "." +
           std::to_string(v.product.unMajor) + "." + std::to_string(v.product.unMinor);
}

TEST(SectionTypes, FileCodesAndTypesMapBothWays)
{
    for (int code = 1; code <= 14; ++code) {
        // File codes start at 1 and enum values at 0: code 14 must give the type with value 13,
        // and that type must give 14 back. The argument's type, int or enum, picks the direction.
        EXPECT_EQ(NOXL_GetSectionTypeFromInt(code), static_cast<tagNOXL_SectionType>(code - 1));
        EXPECT_EQ(NOXL_GetSectionTypeFromInt(static_cast<tagNOXL_SectionType>(code - 1)), code);
    }
    // 0 and 15 sit just outside the valid range of 1 to 14.
    for (const int code : {0, -1, 15, 99}) {
        EXPECT_EQ(NOXL_GetSectionTypeFromInt(code), NOXL_SECTION_INVALID) << code;
    }
    // The frame properties are stored under file code 1 in their own block.
    EXPECT_EQ(NOXL_GetSectionTypeFromInt(NOXL_SECTION_FRAME_PROPERTIES), 1);
    EXPECT_EQ(NOXL_GetSectionTypeFromInt(NOXL_SECTION_INVALID), -1);
}

TEST(SectionTypes, VersionTables)
{
    // Indexed by enum value and 14 entries long, so a new metainfo section type needs an entry
    // here too.
    const char* const expected[] = {"2.1.1.3526", "2.1.3.3526", "2.1.1.3526", "2.1.1.3526", "2.1.1.1",
                                    "2.1.1.1",    "2.1.1.1",    "2.1.1.1",    "2.1.1.1",    "2.1.1.1",
                                    "2.1.1.1",    "2.1.1.1",    "2.1.1.1",    "2.1.1.2943"};
    for (int type = 0; type < kMetainfoSectionTypeCount; ++type) {
        EXPECT_EQ(Text(aSectionVersion[type]), expected[type]) << "type " << type;
    }

    const std::pair<tagNOXL_SectionType, const wchar_t*> defaults[] = {
        {NOXL_SECTION_LUT, L"LUT"},
        {NOXL_SECTION_REFERENCE_LUT, L"Ref LUT"},
        {NOXL_SECTION_IMAGE_ANNOTATION, L"Annotation"},
        {NOXL_SECTION_IMAGE_OVERLAY_ITEM, L"Overlay"},
        {NOXL_SECTION_EVENT_LIST, L"EventList"},
        {NOXL_SECTION_FILE_INFORMATION, L"FileInfo"},
        {NOXL_SECTION_FRAME_PROPERTIES, L"FrameProperties"},
        {NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, L"Ref ImageInfo"},
        {NOXL_SECTION_IMAGE_PROPERTIES, L"ImageProperties"},
    };
    // A mismatch has to stop the test, since the loop below indexes the table by the size of
    // defaults.
    ASSERT_EQ(kDefaultSectionVersionCount, std::size(defaults));
    for (size_t i = 0; i < std::size(defaults); ++i) {
        EXPECT_EQ(DEFAULT_SECTION_VERSIONS[i].sectionType, defaults[i].first) << i;
        EXPECT_STREQ(DEFAULT_SECTION_VERSIONS[i].name, defaults[i].second) << i;
        EXPECT_EQ(Text(DEFAULT_SECTION_VERSIONS[i].version), "2.1.1.1") << i;
        // Compares addresses: the lookup must return the table's own entry, not an equal copy.
        EXPECT_EQ(FindDefaultVersion(defaults[i].first), &DEFAULT_SECTION_VERSIONS[i]);
    }
    for (const auto type : {NOXL_SECTION_FRAME_LOCATION, NOXL_SECTION_FRAGMENT_LOCATION,
                            NOXL_SECTION_FRAGMENT_PER_CHANNEL, NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT,
                            NOXL_SECTION_REFERENCE_FRAME_LOCATION, NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL}) {
        EXPECT_EQ(FindDefaultVersion(type), nullptr) << type;
        EXPECT_EQ(SectionConversionName(type), nullptr) << type;
    }
}

TEST(SectionTypes, ConversionNames)
{
    EXPECT_STREQ(SectionConversionName(NOXL_SECTION_FILE_INFORMATION), L"FILE_INFORMATION");
    // The reference LUT shares the plain LUT's conversion name, although its default name is "Ref
    // LUT".
    EXPECT_STREQ(SectionConversionName(NOXL_SECTION_REFERENCE_LUT), L"LUT");
    EXPECT_STREQ(SectionConversionName(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION), L"REFERENCE_IMAGE_INFORMATION");
    EXPECT_STREQ(SectionConversionName(NOXL_SECTION_FRAME_PROPERTIES), L"FRAME_PROPERTIES");
}

struct VersionCase {
    CMN_VERSION_INFO a;
    CMN_VERSION_INFO b;
    bool compare;  // CompareVesion(a, b)
    bool equal;    // IsEqaualVersion(a, b), b as the pattern
};

TEST(SectionTypes, VersionComparisons)
{
    const VersionCase cases[] = {
        {{{2, 1}, {1, 1}}, {{2, 1}, {1, 1}}, true, true},
        {{{2, 1}, {0, 9}}, {{2, 1}, {1, 0}}, false, false},
        {{{2, 1}, {1, 0}}, {{2, 1}, {0, 9}}, true, false},
        {{{2, 2}, {0, 0}}, {{2, 1}, {3, 3526}}, true, false},
        {{{1, 9}, {9, 9}}, {{2, 0}, {0, 0}}, false, false},
        {{{2, 1}, {1, 3526}}, {{2, 1}, {-1, -1}}, true, true},
        {{{2, 1}, {-1, -1}}, {{2, 1}, {1, 1}}, false, false},
        {{{2, 1}, {-1, -1}}, {{2, 1}, {-1, -1}}, true, true},
        {{{1, 1}, {-1, -1}}, {{-1, -1}, {-1, -1}}, true, true},
        {{{-1, 0}, {0, 0}}, {{0, 0}, {0, 0}}, false, false},  // parts compare as signed numbers
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVesion(c.a, c.b), c.compare) << Text(c.a) << " vs " << Text(c.b);
        EXPECT_EQ(IsEqaualVersion(c.a, c.b), c.equal) << Text(c.a) << " vs pattern " << Text(c.b);
    }
}

}  // namespace
