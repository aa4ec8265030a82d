#include "PlatformAbstractionLayer/fuzz/IniFileExercise.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL_Ini.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::fuzz {

namespace {

// The buffer the configuration readers of the system use.
constexpr unsigned int kCallerBuffer = 1024;
// Small enough to make most results too long.
constexpr unsigned int kShortBuffer = 3;
// Sections and keys looked at per file.
constexpr size_t kMaxNames = 32;
constexpr wchar_t kDefault[] = L"default";

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The NUL-separated entries of a list of `size` characters that ends in
// two NULs (or is a lone NUL).
std::vector<std::wstring> Entries(const std::vector<wchar_t>& buffer, unsigned int size)
{
    Check(size >= 1 && size <= buffer.size() && buffer[size - 1] == L'\0');
    Check(size == 1 || (size >= 2 && buffer[size - 2] == L'\0'));
    std::vector<std::wstring> entries;
    for (unsigned int at = 0; at + 1 < size;) {
        const std::wstring entry(&buffer[at]);
        entries.push_back(entry);
        at += static_cast<unsigned int>(entry.size()) + 1;
    }
    return entries;
}

// A list read with a buffer of the size it reports.
template <typename Read>
std::vector<std::wstring> ReadList(Read read)
{
    std::vector<wchar_t> buffer(kCallerBuffer);
    unsigned int size = 0;
    PAL_Result result = read(buffer.data(), kCallerBuffer, &size);
    if (result == PAL_RESULT_INSUFFICIENT_BUFFER) {
        Check(size > kCallerBuffer);
        buffer.assign(size, L'#');
        result = read(buffer.data(), size, &size);
    }
    if (result != PAL_RESULT_SUCCESS || size == 0) {
        return {};
    }
    std::vector<wchar_t> shortBuffer(kShortBuffer);
    unsigned int needed = 0;
    const PAL_Result shortResult = read(shortBuffer.data(), kShortBuffer, &needed);
    Check(needed == size && (shortResult == PAL_RESULT_SUCCESS) == (size <= kShortBuffer));
    return Entries(buffer, size);
}

void ReadKey(const std::wstring& file, const std::wstring& section, const std::wstring& key)
{
    std::vector<wchar_t> value(kCallerBuffer);
    unsigned int size = 0;
    PAL_GetPrivateProfileString(section.c_str(), key.c_str(), kDefault, value.data(), kCallerBuffer, file.c_str(),
                                &size);
    PAL_GetPrivateProfileString(section.c_str(), key.c_str(), nullptr, value.data(), kShortBuffer, file.c_str(),
                                &size);
    int number = 0;
    try {
        PAL_GetPrivateProfileInt(section.c_str(), key.c_str(), -1, file.c_str(), &number);
    } catch (const char*) {
        // Not the plain decimal text of an int.
    }
}

}  // namespace

void ExerciseIniFile(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = folder / "fuzz.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::wstring file = Utf8ToUtf16(path.string());
    try {
        const auto sections = ReadList([&](wchar_t* dst, unsigned int dstSize, unsigned int* needed) {
            return PAL_GetPrivateProfileSectionNames(dst, dstSize, file.c_str(), needed);
        });
        for (size_t s = 0; s < sections.size() && s < kMaxNames; ++s) {
            const std::wstring& section = sections[s];
            std::vector<std::wstring> lines;
            try {
                lines = ReadList([&](wchar_t* dst, unsigned int dstSize, unsigned int* needed) {
                    return PAL_GetPrivateProfileSection(section.c_str(), dst, dstSize, file.c_str(), needed);
                });
            } catch (const char*) {
                // A key line without "=" in this section.
                continue;
            }
            for (size_t k = 0; k < lines.size() && k < kMaxNames; ++k) {
                // A NUL read from the file splits an entry; its second part has no "=".
                const size_t equals = lines[k].find(L'=');
                if (equals != std::wstring::npos) {
                    ReadKey(file, section, lines[k].substr(0, equals));
                }
            }
            ReadKey(file, section, L"missing");
        }
    } catch (const char*) {
        // A file that is not UTF-16 little-endian, or an empty section name.
    }
}

}  // namespace vordal::fuzz
