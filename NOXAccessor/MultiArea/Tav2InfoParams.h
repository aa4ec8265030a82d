#pragma once
// The host's custom-data lists as the multi-area writer reads them: every
// key and every value is a NUL-terminated wide text.
#include <string>
#include <utility>
#include <vector>

#include "Accessor/AccessorInterface.h"

namespace vordal::multiarea {

using ParamEntry = std::pair<std::wstring, std::wstring>;

// True for a null list (no parameters) and for a list whose count is not
// negative and whose every element has a key and a value.
bool IsWellFormed(const tagAC_PARAM* params);

// The key/value texts in list order; elements without key or value are left out.
std::vector<ParamEntry> ParamEntries(const tagAC_PARAM* params);

}  // namespace vordal::multiarea
