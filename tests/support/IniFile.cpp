/*
 * Encodes a wide string as INI bytes: each wchar_t becomes two bytes, low byte first, so L'A'
 * gives 41 00.
 */
#include "tests/support/IniFile.h"

#include "tests/support/TempDir.h"

namespace vordal::test {

void WriteIniFile(const std::filesystem::path& path, const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (const wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    WriteFile(path, bytes);
}

}  // namespace vordal::test
