/*
 * Caches the converter settings and the file listings of folders, and reads them again when a file
 * stamp shows a change. CurrentSettings hands out shared snapshots that are replaced rather than
 * modified, so a holder can go on reading an old one. A SettingsScope pins one snapshot to its
 * thread. Settings and listings have separate mutexes, which are not held together.
 */
#include "DataConverter/ConverterSettings.h"

#include <map>

#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/ThreadSafe.h"
#include "DataConverter/FileStamp.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"

namespace vordal::cvt {

namespace {

constexpr wchar_t kStylesheetConfiguration[] = L"/XMLDataConverter.ini";

// The mutex guards both other members, and the stamp belongs to the INI file from which the
// current settings were read.
struct SettingsState {
    CMyMutex mutex;
    std::shared_ptr<const ConverterSettings> settings;
    FileStamp configurationStamp;
};

struct Listing {
    FileStamp stamp;
    std::vector<std::wstring> files;
};

struct ListingState {
    CMyMutex mutex;
    std::map<std::wstring, Listing> byFolder;
};

SettingsState g_Settings;
ListingState g_Listings;
// Seen by its own thread alone, so it is read without a lock.
thread_local std::shared_ptr<const ConverterSettings> t_ScopeSettings;

std::vector<std::wstring> EmbeddedNames()
{
    std::vector<std::wstring> names;
    unsigned int count = 0;
    if (PAL_GetResourceNameList(nullptr, 0, &count) != PAL_RESULT_SUCCESS || count == 0) {
        return names;
    }
    // The first call gave the count; the second fills one pointer per name.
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

// Reads XMLDataConverter.ini into settings; the stamp is taken first, so a
// change during the reading shows at the next look.
void ReadStylesheetConfiguration(ConverterSettings& settings, FileStamp& stamp)
{
    // Without a library folder there is no INI path to build, and the stylesheet folders stay
    // unset.
    if (!settings.libraryFolder) {
        return;
    }
    const std::wstring path = *settings.libraryFolder + kStylesheetConfiguration;
    stamp = StampOf(path);
    settings.stylesheetFolders = FirstSectionEntries(path);
}

// The caller must hold g_Settings.mutex. The new object is published last, once it is complete.
void ReadAllLocked()
{
    auto settings = std::make_shared<ConverterSettings>();
    settings->libraryFolder = LibraryFolder();
    settings->embeddedNames = EmbeddedNames();
    ReadStylesheetConfiguration(*settings, g_Settings.configurationStamp);
    g_Settings.settings = std::move(settings);
}

}  // namespace

std::shared_ptr<const ConverterSettings> CurrentSettings()
{
    // Inside a scope the pinned snapshot is returned without looking at the INI file.
    if (t_ScopeSettings) {
        return t_ScopeSettings;
    }
    CLock lock(g_Settings.mutex);
    if (!g_Settings.settings) {
        ReadAllLocked();
        return g_Settings.settings;
    }
    const std::optional<std::wstring>& folder = g_Settings.settings->libraryFolder;
    if (folder && !g_Settings.configurationStamp.StillDescribes(StampOf(*folder + kStylesheetConfiguration))) {
        // Changes a copy, because other threads may be reading the current object. The library
        // folder and embedded names carry over; only the stylesheet folders are read again.
        auto settings = std::make_shared<ConverterSettings>(*g_Settings.settings);
        ReadStylesheetConfiguration(*settings, g_Settings.configurationStamp);
        g_Settings.settings = std::move(settings);
    }
    return g_Settings.settings;
}

SettingsScope::SettingsScope() : m_outermost(!t_ScopeSettings)
{
    // A nested scope keeps the outer snapshot and leaves the clearing to the outermost one.
    if (m_outermost) {
        t_ScopeSettings = CurrentSettings();
    }
}

SettingsScope::~SettingsScope()
{
    if (m_outermost) {
        t_ScopeSettings.reset();
    }
}

void ReadSettings()
{
    CLock lock(g_Settings.mutex);
    ReadAllLocked();
}

void ForgetSettings()
{
    {
        CLock lock(g_Settings.mutex);
        // Drops just the cache's reference; a scope still open keeps its snapshot alive.
        g_Settings.settings.reset();
        g_Settings.configurationStamp = FileStamp();
    }
    CLock lock(g_Listings.mutex);
    g_Listings.byFolder.clear();
}

std::vector<std::wstring> FolderFiles(const std::wstring& folder)
{
    // Taken before the folder is read, so a file added during the listing shows up as a change at
    // the next call.
    const FileStamp stamp = StampOf(folder);
    CLock lock(g_Listings.mutex);
    Listing& listing = g_Listings.byFolder[folder];
    if (!listing.stamp.StillDescribes(stamp)) {
        std::vector<std::wstring> files;
        GetFileList(folder, L"", files, false);
        listing = Listing{stamp, std::move(files)};
    }
    // Returned as a copy, since another thread may replace the listing once the lock is released.
    return listing.files;
}

}  // namespace vordal::cvt
