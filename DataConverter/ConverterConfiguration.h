#pragma once
// Configuration of the converters: INI files in the folder of the core
// library naming folders of plug-ins and stylesheets.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vordal::cvt {

using IniEntries = std::vector<std::pair<std::wstring, std::wstring>>;

// The folder of the core library file, without a trailing "/"; none when the
// library's path cannot be had.
std::optional<std::wstring> LibraryFolder();

// The "key=value" entries of the first section of an INI file, in file
// order, without entries that lack a key or a value; none when the file is
// missing or has no section.
std::optional<IniEntries> FirstSectionEntries(const std::wstring& iniPath);

// A configured folder as a path: one starting with "/" is absolute, any other
// lies below the library folder; one trailing "/" is dropped. An empty value
// names no folder and gives "".
std::wstring ConfiguredFolder(const std::wstring& value, const std::wstring& libraryFolder);

// The folders of INI entries in key order (of two equal keys the later
// counts), each as ConfiguredFolder makes it; entries naming no folder are left out.
std::vector<std::wstring> ConfiguredFoldersInKeyOrder(const IniEntries& entries, const std::wstring& libraryFolder);

}  // namespace vordal::cvt
