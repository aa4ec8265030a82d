/*
 * Checks the conversion of values with unit texts such as 10^-3m^1 into the fixed unit of each
 * dimension: micrometres for Z and XY, seconds for T and nanometres for L. Convert picks the
 * function for one dimension, and TypeOf gives the matching DimensionType, so that the general
 * ConvertToVordaUnits can be compared with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CommonImageAccess/VordaUnits.h"

namespace {

enum class Conv { Z, T, L, Xy };

double Convert(Conv conv, double value, const std::wstring& units)
{
    switch (conv) {
    case Conv::Z:
        return ConvertToVordaZDimUnits(value, units);
    case Conv::T:
        return ConvertToVordaTDimUnits(value, units);
    case Conv::L:
        return ConvertToVordaLDimUnits(value, units);
    case Conv::Xy:
        return ConvertToVordaXyDimUnits(value, units);
    }
    // Reached only for a value outside the enumerators, since each of them returns above.
    return 0;
}

// Xy has no type of its own here and would fall through to L, so callers must leave it out.
DimensionType::E TypeOf(Conv conv)
{
    switch (conv) {
    case Conv::Z:
        return DimensionType::DimensionType_Z;
    case Conv::T:
        return DimensionType::DimensionType_T;
    default:
        return DimensionType::DimensionType_L;
    }
}

}  // namespace

TEST(VordaUnits, ConversionsToAccessorUnits)
{
    struct Case {
        Conv conv;
        double value;
        const wchar_t* units;
        double expected;
    };
    // For example, 0.25 in units of 10^-3 m is 250 in units of 10^-6 m, and 0.488 in units of
    // 10^-6 m is 488 in nanometres.
    const Case cases[] = {
        {Conv::Z, 12.5, L"10^-6m^1", 12.5},  {Conv::Z, 0.25, L"10^-3m^1", 250},  {Conv::Z, 1500, L"10^-9m^1", 1.5},
        {Conv::T, 40, L"10^-3s^1", 0.04},    {Conv::T, 2, L"10^0s^1", 2},        {Conv::L, 488, L"10^-9m^1", 488},
        {Conv::L, 0.488, L"10^-6m^1", 488},  {Conv::Z, 0, L"", 0},               {Conv::T, 0, L"", 0},
        {Conv::Xy, 0.5, L"10^-3m^1", 500},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output. Narrowing character by character is enough because
        // the unit texts are plain ASCII.
        SCOPED_TRACE(std::string(c.units, c.units + wcslen(c.units)));
        const double got = Convert(c.conv, c.value, c.units);
        EXPECT_DOUBLE_EQ(got, c.expected);
        if (c.conv != Conv::Xy) {
            // The frame-coordinate dispatch gives exactly the same.
            EXPECT_EQ(ConvertToVordaUnits(c.value, c.units, TypeOf(c.conv)), got);
        }
    }
    // NaN compares unequal even to itself, so these cases cannot be rows of the table.
    EXPECT_TRUE(std::isnan(ConvertToVordaZDimUnits(std::nan(""), L"")));
    EXPECT_TRUE(std::isnan(ConvertToVordaUnits(std::nan(""), L"", DimensionType::DimensionType_L)));
}

TEST(VordaUnits, RefusedUnitsAndTypesAreAssertions)
{
    struct Case {
        Conv conv;
        double value;
        const wchar_t* units;
    };
    // Among the refused texts are a time unit for a length and the reverse, a positive exponent,
    // an exponent that is not a number, and a unit name not written as a power of ten.
    const Case cases[] = {
        {Conv::Z, 5, L""},          {Conv::Z, 1, L"10^-6s^1"}, {Conv::Z, 1, L"10^6m^1"},
        {Conv::Z, 1, L"10^-xm^1"},  {Conv::T, 1, L"10^-3m^1"}, {Conv::L, 1, L"nm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units, c.units + wcslen(c.units)));
        EXPECT_THROW(Convert(c.conv, c.value, c.units), const char*);
    }
    // Never the end of the process: X, C and the rest are refused by assertion.
    for (const DimensionType::E type : {DimensionType::DimensionType_X, DimensionType::DimensionType_Y,
                                        DimensionType::DimensionType_C, DimensionType::DimensionType_P,
                                        DimensionType::DimensionType_Dummy}) {
        // The unit text is one that Z accepts, so only the type can cause the refusal.
        EXPECT_THROW(ConvertToVordaUnits(1, L"10^-6m^1", type), const char*);
    }
}
