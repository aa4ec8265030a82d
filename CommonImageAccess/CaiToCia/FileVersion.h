#pragma once
// The container's version text as the four numbers of the accessor
// interface.
#include <string>

#include "CommonDefinitions/common.h"

// "a.b.c.d", with " build " allowed in place of the last "." ("2 build 5",
// "1.2.3 build 4"): the parts fill product.unMinor, product.unMajor,
// base.unMinor and base.unMajor from the last one back; missing ones are 0.
// More than four parts, a part that is empty, not only ASCII digits or
// above INT32_MAX, or a " build " part that does not split in two is an
// internal error (assertion).
CMN_VERSION_INFO ParseFileVersion(const std::string& text);
