#pragma once
// Unit texts of the image model: "10^-<N><symbol>^1" (10 to the power -N of
// metre "m" or second "s") or "10^0<symbol>^1"; the empty text is no unit.
// Checks, conversion between powers of ten, and the comparisons of
// measured values.
#include <string>

// N of a unit with exponent -N (0 for "10^0"); siUnits is the expected
// symbol. A text outside the form, or an N beyond int, is an assertion.
int NegativePower(std::wstring units, const char* siUnits);
// value given in originalUnits, expressed in 10^-powerOf10toMultiplyBy of
// the same symbol. An empty unit passes 0 and NaN unchanged and asserts for
// any other value.
double ConvertToUnits(double value, std::wstring originalUnits, const char* siUnits,
                      unsigned int powerOf10toMultiplyBy);
// "10^-<digits>m^1"; plain metres are not a length unit.
bool IsValidUnitOfLength(const wchar_t* unit);
// "10^-<digits>s^1" or "10^0s^1".
bool IsValidUnitOfTime(const wchar_t* unit);
// Rounded to six significant digits (what a default stream writes), in
// the classic locale; NaN and infinities stay.
double roundTo1stDecimal(double x);
// |a - b| <= epsilon * max(|a|, |b|); a NaN gives false.
bool approximatelyEqual(double a, double b);
