#include "DataConverter/XMLConverter/StylesheetCatalog.h"

#include <memory>

#include "CommonUtil/FileHelpers.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"

namespace vordal::cvt {

namespace {

constexpr wchar_t kConfigurationFile[] = L"/XMLDataConverter.ini";

std::vector<std::wstring> EmbeddedNames()
{
    std::vector<std::wstring> names;
    unsigned int count = 0;
    if (PAL_GetResourceNameList(nullptr, 0, &count) != PAL_RESULT_SUCCESS || count == 0) {
        return names;
    }
    std::vector<wchar_t*> list(count, nullptr);
    const PAL_Result listed = PAL_GetResourceNameList(list.data(), count, &count);
    for (wchar_t* name : list) {
        // Each copy is the caller's, also when the listing stopped early.
        const std::unique_ptr<wchar_t[]> owned(name);
        if (listed == PAL_RESULT_SUCCESS && name != nullptr) {
            names.emplace_back(name);
        }
    }
    return names;
}

}  // namespace

std::optional<IniEntries> StylesheetFolderEntries(const std::wstring& libraryFolder)
{
    return FirstSectionEntries(libraryFolder + kConfigurationFile);
}

std::vector<std::wstring> ConversionStylesheetNames(const wchar_t* dataName)
{
    std::vector<std::wstring> names;
    if (dataName == nullptr) {
        return names;
    }
    const std::wstring section = dataName;
    for (std::wstring& name : EmbeddedNames()) {
        if (name.find(section) != std::wstring::npos) {
            names.push_back(std::move(name));
        }
    }

    const auto libraryFolder = LibraryFolder();
    const auto entries = libraryFolder ? StylesheetFolderEntries(*libraryFolder) : std::nullopt;
    if (!entries) {
        return names;
    }
    for (const std::wstring& folder : ConfiguredFoldersInKeyOrder(*entries, *libraryFolder)) {
        std::vector<std::wstring> files;
        GetFileList(folder, L"", files, false);
        bool found = false;
        for (std::wstring& file : files) {
            if (file.compare(0, section.size(), section) == 0) {
                names.push_back(std::move(file));
                found = true;
            }
        }
        if (!found) {
            break;
        }
    }
    return names;
}

}  // namespace vordal::cvt
