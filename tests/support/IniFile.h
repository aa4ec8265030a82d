#pragma once
#include <filesystem>
#include <string>

namespace vordal::test {

// Writes text as an INI file the way the system reads them: UTF-16
// little-endian with a byte-order mark.
void WriteIniFile(const std::filesystem::path& path, const std::wstring& text);

}  // namespace vordal::test
