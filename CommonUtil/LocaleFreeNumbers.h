#pragma once
// Number reading that never depends on the process or thread locale. Texts
// from metadata are written by machines with either decimal separator, so
// one reader accepts both: a text that holds a comma anywhere is read with
// the comma as its decimal separator (a point then ends the number, so
// "1.234,5" reads 1), any other text with the point.
#include <cstdint>
#include <string_view>

// The leading number of the text as C atof reads it under an English
// ("en_US") or, when the text holds a comma, a German ("de_DE") numeric
// locale: leading white space skipped, optional sign, digits with one
// decimal separator, optional exponent, "inf"/"infinity"/"nan". 0.0 when the
// text does not begin with a number; ±infinity or 0.0 when it is out of range.
double ParseDecimalPointOrComma(std::string_view text);

// The leading decimal integer of the text as C sscanf "%d" reads it (leading
// white space skipped, optional sign), clamped to the 32-bit range; 0 when
// the text does not begin with a number.
int32_t ParseLeadingInt32(std::string_view text);

// A double truncated toward zero and clamped to the 32-bit range; NaN gives 0.
int32_t TruncateToInt32(double value);
