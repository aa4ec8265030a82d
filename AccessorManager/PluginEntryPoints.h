#pragma once
// Binding the entry points a plug-in library exports into a definition.
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "PlatformAbstractionLayer/PAL_Library.h"

namespace vordal::acm {

// Looks up all the plug-in entry points of the library (every name, even
// after one is missing) and fills the matching entries of def. Returns the
// names that were not found.
std::vector<std::string> BindPluginEntryPoints(PAL_HMODULE library, AC_ACCESSOR_DEF& def);

}  // namespace vordal::acm
