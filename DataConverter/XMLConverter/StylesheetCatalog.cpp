/*
 * Lists the stylesheet names that may hold steps for a section, taken from the current settings
 * and folder listings.
 */
#include "DataConverter/XMLConverter/StylesheetCatalog.h"

#include "DataConverter/ConverterSettings.h"

namespace vordal::cvt {

std::vector<std::wstring> ConversionStylesheetNames(const wchar_t* dataName)
{
    std::vector<std::wstring> names;
    if (dataName == nullptr) {
        return names;
    }
    const std::wstring section = dataName;
    // Holding the pointer keeps the lists alive through both loops.
    const auto settings = CurrentSettings();
    for (const std::wstring& name : settings->embeddedNames) {
        if (name.find(section) != std::wstring::npos) {
            names.push_back(name);
        }
    }
    if (!settings->libraryFolder || !settings->stylesheetFolders) {
        return names;
    }
    for (const std::wstring& folder : ConfiguredFoldersInKeyOrder(*settings->stylesheetFolders, *settings->libraryFolder)) {
        bool found = false;
        for (std::wstring& file : FolderFiles(folder)) {
            if (file.compare(0, section.size(), section) == 0) {
                // A file overriding an embedded sheet adds its name a second time; duplicates are
                // kept.
                names.push_back(std::move(file));
                found = true;
            }
        }
        // Later folders are then not looked at, but names gathered so far remain.
        if (!found) {
            break;
        }
    }
    return names;
}

}  // namespace vordal::cvt
