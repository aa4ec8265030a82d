/*
 * Works out a plug-in folder from the module's directory and an ini file, and puts a folder at the
 * head of HDF5's plug-in search path. The computed path is cached in a static string under its own
 * mutex, while changes to the search path run under Hdf5Lock. The two functions are independent:
 * the caller passes the folder from one to the other.
 */
#include "Pyramid/Hdf5/Hdf5PluginFolder.h"

#include <hdf5.h>

#include <optional>
#include <vector>

#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/ThreadSafe.h"
#include "PlatformAbstractionLayer/PAL_Ini.h"
#include "Pyramid/Hdf5/Hdf5Element.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

namespace {

constexpr wchar_t kConfigurationFile[] = L"/AccessorManager.ini";
constexpr wchar_t kSection[] = L"image_plugin";
constexpr wchar_t kSubFolderKey[] = L"SubFolderName";
constexpr wchar_t kDefaultSubFolder[] = L"plugin";
constexpr unsigned kMaxSubFolderChars = 1024;
// Room for entry 0 of HDF5's search path.
constexpr size_t kSearchPathEntryBytes = 1000;

std::wstring s_strPluginFolderPath;
CMyMutex s_pluginFilderPath;

std::wstring ComputePluginFolder()
{
    std::wstring libraryFolder;
    try {
        libraryFolder = DirOfCurrentModule();
    } catch (...) {
        return std::wstring();
    }
    std::vector<wchar_t> value(kMaxSubFolderChars, L'\0');
    unsigned size = 0;
    const std::wstring ini = libraryFolder + kConfigurationFile;
    std::wstring subFolder = kDefaultSubFolder;
    if (PAL_GetPrivateProfileString(kSection, kSubFolderKey, kDefaultSubFolder, value.data(), kMaxSubFolderChars,
                                    ini.c_str(), &size) == PAL_RESULT_SUCCESS) {
        subFolder = value.data();
    }
    return libraryFolder + L"/" + subFolder;
}

}  // namespace

std::wstring PluginFolderPath()
{
    CLock lock(s_pluginFilderPath);
    // An empty string doubles as "not computed yet", so a failed lookup is tried again on the next
    // call.
    if (s_strPluginFolderPath.empty()) {
        s_strPluginFolderPath = ComputePluginFolder();
    }
    return s_strPluginFolderPath;
}

void PutPluginFolderFirst(const std::wstring& folder)
{
    // A folder whose name cannot be converted is skipped just like an empty or missing one.
    const std::optional<std::string> utf8 = ToHdf5Name(folder);
    if (folder.empty() || !utf8 || !DirExists(*utf8)) {
        return;
    }
    const Hdf5Lock lock;
    std::vector<char> first(kSearchPathEntryBytes, '\0');
    unsigned entries = 0;
    // Only entry 0 is compared: a folder further down the path is still prepended. The size passed
    // is 999 of the 1000 zeroed bytes, so the text stays terminated; a longer entry cannot compare
    // equal.
    if (H5PLsize(&entries) >= 0 && entries > 0 && H5PLget(0, first.data(), first.size() - 1) >= 0 &&
        *utf8 == first.data()) {
        return;
    }
    H5PLprepend(utf8->c_str());
}

}  // namespace vordal::pyramid
