#pragma once
// What the converters read from disk besides the data they convert: the
// folder of the core library, the names of the embedded stylesheets, the
// first section of XMLDataConverter.ini and the listings of the stylesheet
// folders it names. All is read once, by CVT_Initialize or the first
// conversion; afterwards XMLDataConverter.ini and a folder listing are read
// again only when the file's or folder's size or modification time changed.
// CVT_Terminate forgets everything.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataConverter/ConverterConfiguration.h"

namespace vordal::cvt {

struct ConverterSettings {
    std::optional<std::wstring> libraryFolder;
    // Every embedded resource name, in the order of the resource table.
    std::vector<std::wstring> embeddedNames;
    // The entries of XMLDataConverter.ini's first section; none when the
    // file is missing or has no section.
    std::optional<IniEntries> stylesheetFolders;
};

// The settings as they stand now (stable for as long as the caller holds
// them); inside a SettingsScope, the ones its outermost scope began with.
std::shared_ptr<const ConverterSettings> CurrentSettings();

// One conversion call (with the steps and nested conversions it runs) looks
// at the files once: every CurrentSettings on this thread while the
// outermost scope lives answers the settings it began with.
class SettingsScope {
public:
    SettingsScope();
    ~SettingsScope();
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

private:
    bool m_outermost;
};
// Reads everything afresh.
void ReadSettings();
// Forgets the settings and the folder listings.
void ForgetSettings();

// The file names in a folder (names holding a "."), in name order.
std::vector<std::wstring> FolderFiles(const std::wstring& folder);

}  // namespace vordal::cvt
