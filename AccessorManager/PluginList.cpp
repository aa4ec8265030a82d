#include "AccessorManager/PluginList.h"

#include <cwchar>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "PlatformAbstractionLayer/PAL_Ini.h"

namespace vordal::acm {
namespace {

// Usual size of the name list and of the section; a longer one is read again
// with a buffer of the size the reader reports.
constexpr unsigned int kListBufferChars = 1024;
constexpr wchar_t kDelimiter = L'=';

// A NUL-separated list as the reader reports it, exactly as long as the
// reported size; nothing when the read fails or reports nothing.
template <typename Read>
std::optional<std::vector<wchar_t>> ReadList(Read read)
{
    std::vector<wchar_t> buffer(kListBufferChars, L'\0');
    unsigned int size = 0;
    PAL_Result result = read(buffer.data(), static_cast<unsigned int>(buffer.size()), &size);
    if (result == PAL_RESULT_INSUFFICIENT_BUFFER && size > buffer.size()) {
        buffer.assign(size, L'\0');
        result = read(buffer.data(), size, &size);
    }
    if (result != PAL_RESULT_SUCCESS || size == 0 || size > buffer.size()) {
        return std::nullopt;
    }
    buffer.resize(size);
    return buffer;
}

// The NUL-terminated text at offset, never reading past the list's end.
std::wstring EntryAt(const std::vector<wchar_t>& list, size_t offset)
{
    const size_t length = wcsnlen(list.data() + offset, list.size() - offset);
    return std::wstring(list.data() + offset, length);
}

}  // namespace

bool SplitPluginEntry(const std::wstring& entry, std::wstring& key, std::wstring& value)
{
    const size_t keyStart = entry.find_first_not_of(kDelimiter);
    if (keyStart == std::wstring::npos) {
        return false;
    }
    const size_t keyEnd = entry.find(kDelimiter, keyStart);
    if (keyEnd == std::wstring::npos) {
        return false;
    }
    const size_t valueStart = entry.find_first_not_of(kDelimiter, keyEnd);
    if (valueStart == std::wstring::npos) {
        return false;
    }
    const size_t valueEnd = entry.find(kDelimiter, valueStart);
    key = entry.substr(keyStart, keyEnd - keyStart);
    value = entry.substr(valueStart, valueEnd == std::wstring::npos ? std::wstring::npos : valueEnd - valueStart);
    return true;
}

std::optional<std::map<std::wstring, std::wstring>> ReadPluginList(const std::wstring& iniPath)
{
    const auto names = ReadList([&](wchar_t* dst, unsigned int size, unsigned int* filled) {
        return PAL_GetPrivateProfileSectionNames(dst, size, iniPath.c_str(), filled);
    });
    // A lone NUL: the file has no section.
    if (!names || names->size() < 2) {
        return std::nullopt;
    }
    // Only the first section lists plug-ins.
    const std::wstring firstSection = EntryAt(*names, 0);
    const auto entries = ReadList([&](wchar_t* dst, unsigned int size, unsigned int* filled) {
        return PAL_GetPrivateProfileSection(firstSection.c_str(), dst, size, iniPath.c_str(), filled);
    });
    if (!entries) {
        return std::nullopt;
    }
    std::map<std::wstring, std::wstring> plugins;
    for (size_t offset = 0; offset < entries->size();) {
        const std::wstring entry = EntryAt(*entries, offset);
        offset += entry.size() + 1;
        std::wstring key;
        std::wstring value;
        if (SplitPluginEntry(entry, key, value)) {
            plugins[ToUpper(key)] = value;
        }
    }
    return plugins;
}

}  // namespace vordal::acm
