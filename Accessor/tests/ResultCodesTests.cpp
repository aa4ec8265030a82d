/*
 * Pins numbers that other code depends on: the translation of accessor and manager results into
 * public codes, the memory layout of the shared records, and their empty initial state. The
 * translations are driven by tables of plain integers, so a renumbered enumeration or a changed
 * mapping shows up as a failure.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Accessor/AccessorInterface.h"

namespace {

// Plain integers instead of enumerators, so that values no enumerator has can be listed too.
struct Mapping {
    int from;
    int expected;
};

// Every accessor result, and values outside the enumeration.
constexpr Mapping kAccessorResults[] = {
    {0, 0},   {1, 1},   {2, 4},   {3, 5},   {4, 18},  {5, 8},   {6, 9},   {7, 10},  {8, 13},  {9, 14},
    {10, 15}, {11, 16}, {12, 17}, {13, 13}, {14, 19}, {15, 2},  {16, 2},  {17, 2},  {18, 2},  {19, 2},
    {20, 2},  {21, 2},  {22, 1},  {23, 1},  {24, 11}, {25, 12}, {26, 13}, {27, 2},  {28, 20}, {29, 21},
    {30, 22}, {31, 23}, {32, 24}, {33, 25}, {34, 13}, {35, 26},
    // anything else: 13
    {36, 13}, {37, 13}, {1000, 13}, {INT_MAX, 13}, {-1, 13}, {INT_MIN, 13},
};

// The fallback differs from that of the accessor table: an unknown value such as 99 gives 2 here,
// but 13 there.
constexpr Mapping kManagerResults[] = {
    {0, 0}, {1, 1}, {2, 2}, {3, 12}, {4, 11}, {5, 4},
    // anything else, the accessor error included: 2
    {6, 2}, {7, 2}, {99, 2}, {-1, 2}, {INT_MIN, 2},
};

TEST(ResultCodes, AccessorResultsMapToPublicCodes)
{
    for (const Mapping& m : kAccessorResults) {
        EXPECT_EQ(GetVORDAReturnCodeFromACC(static_cast<AC_Result>(m.from)), m.expected) << "accessor result " << m.from;
    }
}

TEST(ResultCodes, ManagerResultsMapToPublicCodes)
{
    for (const Mapping& m : kManagerResults) {
        EXPECT_EQ(GetVORDAReturnCodeFromACM(static_cast<ACM_Result>(m.from)), m.expected) << "manager result " << m.from;
    }
}

// With 8-byte pointers the definition takes 58 * 8 = 464 bytes, the mode flag sits at 464 and the
// speed at 468. The literal sizes further down also assume that pointer size: two pointers make
// the 16 bytes of AC_PARAM_ELEMENT.
TEST(AccessorRecords, LayoutIsFixed)
{
    EXPECT_EQ(sizeof(AC_ACCESSOR_DEF), 58 * sizeof(void*));
    EXPECT_EQ(offsetof(AC_ACCESSOR_DEF, pfnConnect), sizeof(void*));
    EXPECT_EQ(offsetof(AC_ACCESSOR_DEF, pfnGetFileId), 57 * sizeof(void*));
    EXPECT_EQ(offsetof(AC_ACCESSOR, bNetworkMode), 58 * sizeof(void*));
    EXPECT_EQ(offsetof(AC_ACCESSOR, fKBytePerSec), 58 * sizeof(void*) + 4);
    EXPECT_EQ(sizeof(AC_VALUE), 8 + sizeof(CMN_RECT));
    EXPECT_EQ(offsetof(AC_VALUE, value), 8u);
    EXPECT_EQ(sizeof(AC_AXIS_INFO), 16u);
    EXPECT_EQ(sizeof(AC_PARAM), 16u);
    EXPECT_EQ(offsetof(AC_PARAM, pElements), 8u);
    EXPECT_EQ(sizeof(AC_PARAM_ELEMENT), 16u);
    EXPECT_EQ(sizeof(AC_CUSTOM_DATA_INFO), 16u);
    EXPECT_EQ(sizeof(AC_POINT), 8u);
}

// The objects are const and have no initialiser, which compiles only if their types initialise
// themselves.
TEST(AccessorRecords, ConstructorsStartEmpty)
{
    const AC_PARAM param;
    EXPECT_EQ(param.nSize, 0);
    EXPECT_EQ(param.pElements, nullptr);
    const AC_PARAM_ELEMENT element;
    EXPECT_EQ(element.pszKey, nullptr);
    EXPECT_EQ(element.pValue, nullptr);
    const AC_ACCESSOR accessor;
    EXPECT_FALSE(accessor.bNetworkMode);
    EXPECT_EQ(accessor.fKBytePerSec, 0.0f);
    EXPECT_EQ(accessor.def.pszName, nullptr);
    const VORDA_Info info;
    EXPECT_EQ(info.pAccessor, nullptr);
}

}  // namespace
