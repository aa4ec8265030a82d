#pragma once
// The parts of a text around the first occurrence of a delimiter, for the
// narrow and wide overloads of LeftOf and RightOf.
#include "CommonUtil/Logging.h"

namespace vordal::text {

// The text before the first delim; an absent delim is an assertion.
template <typename String>
String LeftOfFirst(const String& s, const String& delim)
{
    const size_t at = s.find(delim);
    VORDAL_ASSERT(at != String::npos);
    return s.substr(0, at);
}

// The text after the first delim; an absent delim is an assertion.
template <typename String>
String RightOfFirst(const String& s, const String& delim)
{
    const size_t at = s.find(delim);
    VORDAL_ASSERT(at != String::npos);
    return s.substr(at + delim.size());
}

}  // namespace vordal::text
