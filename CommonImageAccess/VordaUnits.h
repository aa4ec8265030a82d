#pragma once
// Conversions of a stored value and its unit text into the unit the
// accessor reports for its axis.
#include <string>

#include "CommonImageAccess/Dimension/DimensionType.h"

// X and Y lengths (such as the size of one pixel), in micrometres.
double ConvertToVordaXyDimUnits(double value, std::wstring originalUnits);
// Z positions, in micrometres.
double ConvertToVordaZDimUnits(double value, std::wstring originalUnits);
// Times, in seconds.
double ConvertToVordaTDimUnits(double value, std::wstring originalUnits);
// Wavelengths, in nanometres.
double ConvertToVordaLDimUnits(double value, std::wstring originalUnits);
// A frame coordinate of type Z, T or L; any other type is an assertion
// (never the end of the host's process).
double ConvertToVordaUnits(double coordValue, const wchar_t* units, DimensionType::E type);
