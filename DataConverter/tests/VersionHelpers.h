/*
 * Lets the converter tests write versions briefly and lets the test macros compare and print them.
 */
#pragma once
// Version records and comparisons for the converter tests.
#include <ostream>

#include "CommonDefinitions/common.h"

namespace vordal::test {

// The product part defaults to -1, so V(1, 1) and V(1, 1, 0, 0) are unequal.
inline CMN_VERSION_INFO V(int baseMajor, int baseMinor, int productMajor = -1, int productMinor = -1)
{
    return CMN_VERSION_INFO{{baseMajor, baseMinor}, {productMajor, productMinor}};
}

}  // namespace vordal::test

// Stands in the global namespace, like the type, so that argument-dependent lookup finds it from
// within the test library's templates.
inline bool operator==(const CMN_VERSION_INFO& a, const CMN_VERSION_INFO& b)
{
    return a.base.unMajor == b.base.unMajor && a.base.unMinor == b.base.unMinor &&
           a.product.unMajor == b.product.unMajor && a.product.unMinor == b.product.unMinor;
}

inline std::ostream& operator<<(std::ostream& out, const CMN_VERSION_INFO& v)
{
    return out << v.base.unMajor << '.' << v.base.unMinor << '.' << v.product.unMajor << '.' << v.product.unMinor;
}
