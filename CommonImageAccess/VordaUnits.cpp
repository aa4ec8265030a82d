/*
 * Converts stored values to the reporting unit of their axis by handing ConvertToUnits a base
 * symbol and a power of ten. ConvertToVordaUnits picks the converter by axis type; the others fix
 * the unit themselves.
 */
#include "CommonImageAccess/VordaUnits.h"

#include <utility>

#include "CommonImageAccess/UnitStrings.h"
#include "CommonUtil/Logging.h"

namespace {

constexpr const char* kMetreSymbol = "m";
constexpr const char* kSecondSymbol = "s";
// The powers count downwards from the base unit: 6 stands for 10^-6 m, so 0.000002 m becomes 2
// micrometres, and 0 leaves seconds as seconds.
constexpr unsigned int kMicrometrePower = 6;
constexpr unsigned int kSecondPower = 0;
constexpr unsigned int kNanometrePower = 9;

}  // namespace

double ConvertToVordaXyDimUnits(double value, std::wstring originalUnits)
{
    return ConvertToUnits(value, std::move(originalUnits), kMetreSymbol, kMicrometrePower);
}

double ConvertToVordaZDimUnits(double value, std::wstring originalUnits)
{
    return ConvertToUnits(value, std::move(originalUnits), kMetreSymbol, kMicrometrePower);
}

double ConvertToVordaTDimUnits(double value, std::wstring originalUnits)
{
    return ConvertToUnits(value, std::move(originalUnits), kSecondSymbol, kSecondPower);
}

double ConvertToVordaLDimUnits(double value, std::wstring originalUnits)
{
    return ConvertToUnits(value, std::move(originalUnits), kMetreSymbol, kNanometrePower);
}

double ConvertToVordaUnits(double coordValue, const wchar_t* units, DimensionType::E type)
{
    // Has to precede the string, as building a std::wstring from a null pointer is undefined.
    VORDAL_ASSERT(units != nullptr);
    std::wstring unitText(units);
    switch (type) {
    case DimensionType::DimensionType_T:
        return ConvertToVordaTDimUnits(coordValue, std::move(unitText));
    case DimensionType::DimensionType_L:
        return ConvertToVordaLDimUnits(coordValue, std::move(unitText));
    case DimensionType::DimensionType_Z:
        return ConvertToVordaZDimUnits(coordValue, std::move(unitText));
    default:
        VORDAL_ASSERT_FAIL();
    }
}
