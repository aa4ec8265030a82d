/*
 * Locates the folder of XSL rule files through an INI file in the library's folder, and picks a
 * rule's file there by name prefix. RuleFolder caches its answer and reads the INI again only when
 * the path or file stamp no longer fits. FindRuleFile keeps nothing and scans the folder on each
 * call.
 */
#include "NOXAccessor/Properties/Rules/RuleFolder.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "CommonUtil/CMN_CGlobalContainer.h"
#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "DataConverter/ConverterConfiguration.h"
#include "DataConverter/FileStamp.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

constexpr wchar_t kKeyValueSeparator = L'=';
constexpr char kRuleFileExtension[] = ".xsl";

// The folder of the last reading and the INI stamp it was read under.
struct CachedFolder {
    // False until the first reading, so the blank stamp is not mistaken for a match.
    bool read = false;
    std::wstring iniPath;
    cvt::FileStamp stamp;
    std::wstring folder;
};

// Guards g_RuleFolder; hold it for both reading and replacing the cache.
CMyMutex g_RuleFolderMutex;
CachedFolder g_RuleFolder;

// The value as the entry's "=" runs leave it: leading "=" belong to the
// separator, and a further "=" ends the value.
std::wstring EntryValue(const std::wstring& raw)
{
    // For "==rules=old" the value starts at 2 and ends before 7, giving "rules".
    const size_t start = raw.find_first_not_of(kKeyValueSeparator);
    if (start == std::wstring::npos) {
        return L"";
    }
    const size_t end = raw.find(kKeyValueSeparator, start);
    return raw.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

std::wstring ReadRuleFolder(const std::wstring& iniPath, const std::wstring& libraryFolder)
{
    std::map<std::wstring, std::wstring> byKey;
    if (const std::optional<cvt::IniEntries> entries = cvt::FirstSectionEntries(iniPath)) {
        for (const auto& [key, raw] : *entries) {
            std::wstring value = EntryValue(raw);
            if (!value.empty()) {
                byKey[key] = std::move(value);
            }
        }
    }
    // Only entries with a value count, so blank ones do not trip this check.
    if (byKey.size() > 1) {
        BreakOrThrow(AssertionMessage(__FILE__, __LINE__));
    }
    return byKey.empty() ? std::wstring() : cvt::ConfiguredFolder(byKey.begin()->second, libraryFolder);
}

}  // namespace

std::wstring RuleFolder()
{
    const std::optional<std::wstring> library = cvt::LibraryFolder();
    if (!library) {
        return L"";
    }
    const std::wstring iniPath = *library + L"/" + kRuleFolderIniName;
    // Taken before the INI is read: a change in between leaves an older stamp in the cache, and
    // the next call can notice it.
    const cvt::FileStamp stamp = cvt::StampOf(iniPath);
    CLock lock(g_RuleFolderMutex);
    if (g_RuleFolder.read && g_RuleFolder.iniPath == iniPath && g_RuleFolder.stamp.StillDescribes(stamp)) {
        return g_RuleFolder.folder;
    }
    std::wstring folder = ReadRuleFolder(iniPath, *library);
    g_RuleFolder = CachedFolder{true, iniPath, stamp, folder};
    return folder;
}

std::optional<std::wstring> FindRuleFile(const std::wstring& folder, const std::wstring& ruleName)
{
    namespace fs = std::filesystem;
    const std::string prefix = Utf16ToUtf8(ruleName);
    // An empty prefix would match every rule file.
    if (prefix.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    // With the error code, a folder that cannot be opened means no rule file instead of an
    // exception.
    fs::directory_iterator entries(fs::path(Utf16ToUtf8(folder)), error);
    if (error) {
        return std::nullopt;
    }
    std::optional<std::string> first;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        // The length test keeps prefix and extension from overlapping; sizeof counts the
        // terminator, hence the - 1. For rule "Axis", both "Axis.xsl" and "Axis_b.xsl" qualify,
        // and "Axis.xsl" wins below because "." sorts before "_".
        if (name.size() < prefix.size() + sizeof(kRuleFileExtension) - 1 || name.compare(0, prefix.size(), prefix) != 0 ||
            !EndsWith(name, kRuleFileExtension) || !entry.is_regular_file(error)) {
            continue;
        }
        // Byte-wise, as the names are stored.
        if (!first || name < *first) {
            first = name;
        }
    }
    if (!first) {
        return std::nullopt;
    }
    return folder + L"/" + Utf8ToUtf16(*first);
}

}  // namespace vordal::nox
