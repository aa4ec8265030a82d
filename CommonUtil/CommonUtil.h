#pragma once
// Text, number and time helpers shared by both libraries. Narrow strings are
// UTF-8, wide strings hold one code point per wchar_t. A failed
// precondition is an internal assertion (BreakOrThrow).
#include <cstddef>
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

// ---------------------------------------------------------------------------
// Text

// Every occurrence of strToFind, left to right and without overlap; the
// inserted text is not searched again. An empty strToFind is an assertion.
std::wstring Replace(std::wstring s, std::wstring strToFind, std::wstring strToReplaceWith);
std::string Replace(std::string s, std::string strToFind, std::string strToReplaceWith);

// False when s1 is shorter than delim; an empty delim always matches.
bool EndsWith(const std::wstring& s1, const std::wstring& delim);
bool EndsWith(const std::string& s1, const std::string& delim);
bool StartsWith(const std::wstring& s1, const std::wstring& delim);
bool StartsWith(const std::string& s1, const std::string& delim);

bool Contains(std::string s, std::string strToFind);

// The text before / after the first delim; an absent delim is an assertion.
std::wstring LeftOf(std::wstring s, std::wstring delim);
std::wstring RightOf(std::wstring s, std::wstring delim);

// a-z (and whatever the current locale's single-byte toupper maps) upper-
// cased; characters above 255 unchanged.
std::wstring ToUpper(std::wstring ws);

// Tab, line feed, carriage return and space; nothing else.
bool IsWhiteSpaceChar(wchar_t c);
std::wstring TrimWhiteSpace(std::wstring s);

// Splits str in place at the first ch: the ch becomes the terminator and the
// result points after it. Null (str unchanged) when there is no ch.
wchar_t* chop(wchar_t* str, wchar_t ch);

// ---------------------------------------------------------------------------
// Numbers and text

// What a default narrow output string stream writes for value, in the
// classic locale (no digit grouping, "." as decimal point) whatever the
// global locale is.
template <typename T>
std::string ToString(T value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}
// Wide text is not a number: its UTF-8 form.
template <>
std::string ToString<wchar_t*>(wchar_t* p);
template <>
std::string ToString<const wchar_t*>(const wchar_t* p);

// What a default wide string stream writes for value.
template <typename T>
std::wstring ToWstring(const T& value)
{
    std::wstringstream out;
    out << value;
    return out.str();
}
// Narrow text: every byte becomes one wide character by itself (no UTF-8
// decoding).
std::wstring ToWstring(const char* value);
template <>
std::wstring ToWstring<char*>(char* const& value);

// Signed decimal text.
std::wstring to_wstring(int i);
// Utf8ToUtf16(s).
std::wstring ToWide(const std::string& s);

// The integer part of t rounded to six decimals, sign kept ("-0" for -0.25).
std::string ToDoubleStr(const double& t);
// Fixed notation with exactly nPrecision decimals, classic locale.
std::string ToDoubleStr2(const double& t, int nPrecision);
// Reads a decimal number that may use "," as its separator; text after the
// number is ignored, and text that does not start with one gives 0.
void ReplaceCommawithDot(std::wstring s, double& result);

// "%02x" into buf (room for the digits and the terminator); returns the
// number of digits.
int IntToHexDigit(int value, char* buf);
// 0-9, A-F, a-f; anything else is an assertion.
int HexDigitToInt(char ch);
// Decimal text of i padded with leading "0" to numOfDigits; longer text is
// an assertion.
std::string ToStringWith0Padding(int i, int numOfDigits);

// ---------------------------------------------------------------------------
// Time and identifiers

// "YYYY-MM-DDThh:mm:ss+00:00" for seconds since 1970-01-01 UTC. Times before
// 1970 and years outside 1000-9999 are assertions.
std::string ToUtcW3CTimeString(int64_t docTime);

// A new UUID as 36 upper-case characters in groups of 8-4-4-4-12.
std::wstring GetGUID();
