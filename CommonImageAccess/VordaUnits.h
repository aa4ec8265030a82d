#pragma once
// Conversions of a stored value and its unit text into the unit the
// accessor reports for its axis.
#include <string>

// X and Y lengths (such as the size of one pixel), in micrometres.
double ConvertToVordaXyDimUnits(double value, std::wstring originalUnits);
