// Loading of converter plug-ins. DataConverter.ini beside the core library
// lists folders in its first section (keys only order them); every
// "NOXConverter*.so" in those folders is loaded and its definition joins the
// chain of the converter whose name it reports.
#include <cwchar>

#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "DataConverter/ConverterConfiguration.h"
#include "DataConverter/ConverterLog.h"
#include "DataConverter/ConverterRegistry.h"
#include "PlatformAbstractionLayer/PAL_Library.h"

namespace vordal::cvt {

namespace {

constexpr wchar_t kConfigurationFile[] = L"/DataConverter.ini";
constexpr wchar_t kPluginPrefix[] = L"NOXConverter";
constexpr wchar_t kPluginExtension[] = L".so";

template <typename Function>
Function Bind(PAL_HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(PAL_GetProcAddress(library, name));
}

void LoadPlugin(const std::wstring& path)
{
    const PAL_HMODULE library = PAL_LoadLibrary(path.c_str());
    if (library == nullptr) {
        VLOG("PAL_LoadLibrary error");
        return;
    }
    // Stays loaded until CVT_Terminate, also when it is rejected below.
    g_DCActiveLoadLibraryGCVect.Insert(library);

    CVT_CONVERTER_DEF definition;
    definition.pfnGetName = Bind<CVT_PFN_GetName>(library, "CVT_GetName");
    const wchar_t* name = definition.pfnGetName != nullptr ? definition.pfnGetName() : nullptr;
    definition.pfnGetTargetVersion = Bind<CVT_PFN_GetTargetVersion>(library, "CVT_GetTargetVersion");
    definition.pfnConvert = Bind<CVT_PFN_Convert>(library, "CVT_Convert");
    if (name == nullptr || definition.pfnGetTargetVersion == nullptr || definition.pfnConvert == nullptr) {
        CVT_LOG_ERROR(PAL_LOGERROR_WARNING, path + L" dll could not be loaded.");
        return;
    }
    definition.pszName = name;
    RegisterDefinition(definition);
}

}  // namespace

void LoadConverterPlugins()
{
    const auto libraryFolder = LibraryFolder();
    if (!libraryFolder) {
        return;
    }
    const auto entries = FirstSectionEntries(*libraryFolder + kConfigurationFile);
    if (!entries) {
        return;
    }
    for (const std::wstring& folder : ConfiguredFoldersInKeyOrder(*entries, *libraryFolder)) {
        std::vector<std::wstring> files;
        GetFileList(folder, kPluginExtension, files, false);
        for (const std::wstring& file : files) {
            if (file.compare(0, std::wcslen(kPluginPrefix), kPluginPrefix) == 0) {
                LoadPlugin(folder + L"/" + file);
            }
        }
    }
}

}  // namespace vordal::cvt
