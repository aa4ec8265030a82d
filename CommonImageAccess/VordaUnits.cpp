#include "CommonImageAccess/VordaUnits.h"

#include <utility>

#include "CommonImageAccess/UnitStrings.h"

namespace {

constexpr const char* kMetreSymbol = "m";
constexpr unsigned int kMicrometrePower = 6;

}  // namespace

double ConvertToVordaXyDimUnits(double value, std::wstring originalUnits)
{
    return ConvertToUnits(value, std::move(originalUnits), kMetreSymbol, kMicrometrePower);
}
