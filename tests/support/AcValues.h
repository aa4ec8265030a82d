/*
 * Each function starts from a zeroed AC_VALUE, then sets the type tag together with the one member
 * that belongs to it, so the two agree.
 */
#pragma once
// Typed accessor values for tests, one constructor per type.
#include <cstdint>

#include "Accessor/AccessorInterface.h"

namespace vordal::test {

inline AC_VALUE Integer(int v)
{
    AC_VALUE value{};
    value.nType = AC_VT_INTEGER;
    value.value.nInteger = v;
    return value;
}

inline AC_VALUE Double(double v)
{
    AC_VALUE value{};
    value.nType = AC_VT_DOUBLE;
    value.value.dDouble = v;
    return value;
}

// The text is not copied.
inline AC_VALUE Text(const wchar_t* v)
{
    AC_VALUE value{};
    value.nType = AC_VT_STRING;
    // Only the pointer is stored, so the string must outlive every use of the value; a literal
    // does.
    value.value.pszString = v;
    return value;
}

inline AC_VALUE Point(int x, int y)
{
    AC_VALUE value{};
    value.nType = AC_VT_POINT;
    value.value.point = {x, y};
    return value;
}

inline AC_VALUE Rect(uint64_t x, uint64_t y, uint64_t width, uint64_t height)
{
    AC_VALUE value{};
    value.nType = AC_VT_RECT;
    value.value.rRect = {x, y, width, height};
    return value;
}

}  // namespace vordal::test
