/*
 * Turns INI files into lists of folder paths. LibraryFolder gives the base folder, to which
 * callers append an INI file name; FirstSectionEntries reads that file, and
 * ConfiguredFoldersInKeyOrder sorts the entries and resolves their values through
 * ConfiguredFolder. Nothing is cached here, so a call reads the file afresh.
 */
#include "DataConverter/ConverterConfiguration.h"

#include <map>
#include <vector>

#include "CommonUtil/FileHelpers.h"
#include "PlatformAbstractionLayer/PAL_Ini.h"
#include "PlatformAbstractionLayer/PAL_Library.h"

namespace vordal::cvt {

namespace {

// Runs a two-phase INI read (size first, then into a buffer of that size)
// and returns the NUL-separated list; none when the read fails.
template <typename Read>
std::optional<std::vector<wchar_t>> ReadList(Read read)
{
    // A buffer of one character makes the first read report the length it needs, unless the list
    // already fits.
    std::vector<wchar_t> buffer(1);
    unsigned int needed = 0;
    PAL_Result result = read(buffer.data(), static_cast<unsigned int>(buffer.size()), &needed);
    if (result == PAL_RESULT_INSUFFICIENT_BUFFER) {
        buffer.assign(needed, L'\0');
        result = read(buffer.data(), static_cast<unsigned int>(buffer.size()), &needed);
    }
    if (result != PAL_RESULT_SUCCESS || needed == 0) {
        return std::nullopt;
    }
    return buffer;
}

}  // namespace

std::optional<std::wstring> LibraryFolder()
{
    const PAL_HMODULE self = PAL_GetCurrentModule();
    int needed = 0;
    // The length counts the terminating NUL, so 1 or less means there is no path.
    if (PAL_GetModulePath(self, nullptr, 0, &needed) != PAL_RESULT_SUCCESS || needed <= 1) {
        return std::nullopt;
    }
    std::vector<wchar_t> path(static_cast<size_t>(needed));
    int written = 0;
    // A length differing from the first answer means the path changed between the two calls, and
    // it is refused.
    if (PAL_GetModulePath(self, path.data(), needed, &written) != PAL_RESULT_SUCCESS || written != needed) {
        return std::nullopt;
    }
    const std::wstring file(path.data());
    const size_t slash = file.rfind(L'/');
    if (slash == std::wstring::npos) {
        return std::nullopt;
    }
    // "/opt/lib/core.so" gives "/opt/lib"; a file directly below the root gives "", which still
    // works because the appended INI names start with "/".
    return file.substr(0, slash);
}

std::optional<IniEntries> FirstSectionEntries(const std::wstring& iniPath)
{
    const auto names = ReadList([&](wchar_t* dst, unsigned int size, unsigned int* needed) {
        return PAL_GetPrivateProfileSectionNames(dst, size, iniPath.c_str(), needed);
    });
    if (!names || (*names)[0] == L'\0') {
        return std::nullopt;
    }
    // Copying stops at the first NUL, which picks the first name out of the list.
    const std::wstring firstSection = names->data();
    const auto lines = ReadList([&](wchar_t* dst, unsigned int size, unsigned int* needed) {
        return PAL_GetPrivateProfileSection(firstSection.c_str(), dst, size, iniPath.c_str(), needed);
    });
    if (!lines) {
        return std::nullopt;
    }
    IniEntries entries;
    // Entries follow each other, each ended by a NUL; an empty one ends the list.
    for (size_t start = 0; start < lines->size() && (*lines)[start] != L'\0';) {
        size_t end = start;
        while (end < lines->size() && (*lines)[end] != L'\0') ++end;
        const std::wstring text(lines->data() + start, end - start);
        start = end + 1;
        // The split is at the first "=", so "k=a=b" gives key "k" and value "a=b", while "=c",
        // "d=" and a line without "=" are skipped.
        const size_t equals = text.find(L'=');
        if (equals == std::wstring::npos || equals == 0 || equals + 1 == text.size()) {
            continue;
        }
        entries.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    }
    return entries;
}

std::wstring ConfiguredFolder(const std::wstring& value, const std::wstring& libraryFolder)
{
    if (value.empty()) {
        return L"";
    }
    std::wstring folder = FullPathIfRelative(value, libraryFolder);
    // The length test keeps the root folder "/" from becoming an empty path.
    if (folder.size() > 1 && folder.back() == L'/') {
        folder.pop_back();
    }
    return folder;
}

std::vector<std::wstring> ConfiguredFoldersInKeyOrder(const IniEntries& entries, const std::wstring& libraryFolder)
{
    // Keys sort as text, so the folder under "10" comes before the one under "2".
    std::map<std::wstring, std::wstring> byKey;
    for (const auto& [key, value] : entries) {
        byKey[key] = value;
    }
    std::vector<std::wstring> folders;
    for (const auto& entry : byKey) {
        std::wstring folder = ConfiguredFolder(entry.second, libraryFolder);
        if (!folder.empty()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

}  // namespace vordal::cvt
