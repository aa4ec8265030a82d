#pragma once
// The list of accessor plug-ins in AccessorManager.ini.
#include <map>
#include <optional>
#include <string>

namespace vordal::acm {

// Upper-cased file extension -> library path, from the first section of the
// file (a later entry with the same key wins). Nothing when the file is
// missing, has no section, or cannot be read as a list.
std::optional<std::map<std::wstring, std::wstring>> ReadPluginList(const std::wstring& iniPath);

// Splits one "key=value" entry the way wcstok with "=" does: leading "="
// skipped, each part ends at the next "=". False when either part is empty.
bool SplitPluginEntry(const std::wstring& entry, std::wstring& key, std::wstring& value);

}  // namespace vordal::acm
