#pragma once
// Helpers the plug-in adds to the common utilities: wide file names, narrow
// delimiter helpers and splitting, integer tests, checked narrowing,
// rounding and the host byte order. None of them sets errno.
#include <cstdint>
#include <string>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/FileHelpers.h"

// The file-name part of a wide path ("\" counts as "/").
std::wstring FileNameWithoutPath(std::wstring path);
// UTF-8 form; empty for a text that cannot be converted.
std::string A(std::wstring s);
// Both texts must be non-null.
bool Equals(const wchar_t* wcs1, const wchar_t* wcs2);

// The text before / after the first delim; an absent delim is an assertion.
std::string LeftOf(std::string s, std::string delim);
std::string RightOf(std::string s, std::string delim);

// The pieces between the occurrences of delim found from the left without
// overlap, empty pieces kept: one more piece than occurrences. An empty
// delim is an assertion.
template <typename T>
std::vector<T> Split_T(T s, T delim)
{
    VORDAL_ASSERT(!delim.empty());
    std::vector<T> pieces;
    size_t from = 0;
    for (size_t at = s.find(delim); at != T::npos; at = s.find(delim, from)) {
        pieces.push_back(s.substr(from, at - from));
        from = at + delim.size();
    }
    pieces.push_back(s.substr(from));
    return pieces;
}
std::vector<std::string> Split(std::string s, std::string delim);

// Non-empty and only "0"-"9" (no sign, blank or point).
bool IsPositiveInteger(const std::string& s);
// Non-empty, starts with a digit or sign, and a base-10 strtol consumes all
// of it (its range is not checked).
bool IsInt(const std::string& s);
// Above 0xFFFFFFFF is an assertion.
uint32_t ToUint32WithCheck(unsigned long i);
// floor(x + 0.5): halves go towards positive infinity; NaN stays NaN.
double myRound(double x);
bool IsBigEndian();
