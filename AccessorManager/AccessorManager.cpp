#include "AccessorManager/AccessorManager.h"

#include <memory>
#include <new>
#include <set>

#include "Accessor/Accessor.h"
#include "AccessorManager/PluginEntryPoints.h"
#include "AccessorManager/PluginList.h"
#include "CommonUtil/CMN_CGlobalContainer.h"
#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL.h"
#include "PlatformAbstractionLayer/PAL_Library.h"

// Registered definitions by upper-case extension (without its dot); the
// manager owns them.
CMN_CGlobalContainerMap<std::wstring, AC_ACCESSOR_DEF*> g_AccessorRegisteryGCMap;
// Every plug-in library loaded, in load order, until termination.
CMN_CGlobalContainerVector<void*> g_ActiveLoadLibraryGCVect;

namespace {

constexpr const wchar_t* kBuiltInExtensions[] = {L"NOX", L"PNOX", L"TAV2INFO"};
constexpr wchar_t kIniFileName[] = L"AccessorManager.ini";
constexpr char kReleaseImageEntryPoint[] = "_AC_ReleaseImage";

#define ACM_LOG_ERROR(level, message) PAL_PutLogError((level), (message), L"" __FILE__, __LINE__)
#define ACM_LOG_INFO(level, message) PAL_PutLogInfo((level), (message), L"" __FILE__, __LINE__)

// Plug-in definitions name themselves by their key; accessors copy that
// pointer, so the texts are kept for the life of the process.
const wchar_t* KeptName(const std::wstring& key)
{
    static CMyMutex mutex;
    static std::set<std::wstring> names;
    CLock lock(mutex);
    return names.insert(key).first->c_str();
}

// Stores def under key; a definition already stored there is freed.
void Register(const std::wstring& key, AC_ACCESSOR_DEF* def)
{
    CLock lock(g_AccessorRegisteryGCMap.mutex);
    AC_ACCESSOR_DEF*& slot = g_AccessorRegisteryGCMap.m_map[key];
    delete slot;
    slot = def;
}

std::unique_ptr<AC_ACCESSOR_DEF> NewEmptyDefinition()
{
    return std::unique_ptr<AC_ACCESSOR_DEF>(new (std::nothrow) AC_ACCESSOR_DEF());
}

void LogAllocationFailure()
{
    ACM_LOG_ERROR(PAL_LOGERROR_FATAL, L"MEMORY ALLOCATION FAILED");
}

ACM_Result RegisterBuiltInAccessor()
{
    for (const wchar_t* extension : kBuiltInExtensions) {
        std::unique_ptr<AC_ACCESSOR_DEF> def = NewEmptyDefinition();
        if (!def) {
            LogAllocationFailure();
            return ACM_RESULT_ALLOCATION_FAILED;
        }
        AC_LoadDefaultNOXAccessor(def.get());
        Register(extension, def.release());
    }
    return ACM_RESULT_SUCCESS;
}

// Loads one listed plug-in and registers it under key. A library that cannot
// be loaded or lacks entry points is skipped; only an allocation failure ends
// the initialisation.
ACM_Result RegisterPlugin(const std::wstring& key, const std::wstring& libraryPath)
{
    const PAL_HMODULE library = PAL_LoadLibrary(libraryPath.c_str());
    if (library == nullptr) {
        return ACM_RESULT_SUCCESS;
    }
    std::unique_ptr<AC_ACCESSOR_DEF> def = NewEmptyDefinition();
    AC_ACCESSOR_DEF bound{};
    const std::vector<std::string> missing = vordal::acm::BindPluginEntryPoints(library, bound);
    if (!missing.empty()) {
        for (const std::string& name : missing) {
            if (name == kReleaseImageEntryPoint) {
                ACM_LOG_ERROR(PAL_LOGERROR_ERROR, (L"Invalid dynamic Library : " + libraryPath).c_str());
            }
        }
        ACM_LOG_ERROR(PAL_LOGERROR_WARNING, (libraryPath + L" dll could not be loaded.").c_str());
        g_ActiveLoadLibraryGCVect.Insert(library);
        return ACM_RESULT_SUCCESS;
    }
    if (!def) {
        LogAllocationFailure();
        PAL_ReleaseLibrary(library);
        return ACM_RESULT_ALLOCATION_FAILED;
    }
    *def = bound;
    def->pszName = KeptName(key);
    Register(key, def.release());
    g_ActiveLoadLibraryGCVect.Insert(library);
    return ACM_RESULT_SUCCESS;
}

// A copy of the definition that serves the file name, taken under the
// registry's lock, so the caller works on it without holding the registry.
bool FindDefinition(const wchar_t* fileName, AC_ACCESSOR_DEF& def)
{
    CLock lock(g_AccessorRegisteryGCMap.mutex);
    const AC_ACCESSOR_DEF* found = ACM_GetAccessorDef(fileName);
    if (found == nullptr) {
        return false;
    }
    def = *found;
    return true;
}

// Checks and creation shared by both ways to get an accessor; the file
// checks only for files to be read.
ACM_Result CreateAccessor(const wchar_t* fileName, AC_ACCESSOR** ppAccessor, bool checkFile)
{
    if (fileName == nullptr) {
        ACM_LOG_ERROR(PAL_LOGERROR_ERROR, L"NULL file name");
        return ACM_RESULT_INVALID_PARAM;
    }
    if (ppAccessor == nullptr) {
        ACM_LOG_ERROR(PAL_LOGERROR_ERROR, L"INVALID INPUT PARAMETER");
        return ACM_RESULT_INVALID_PARAM;
    }
    if (checkFile && !FileExists(std::wstring(fileName), nullptr)) {
        ACM_LOG_ERROR(PAL_LOGERROR_ERROR, L"INVALID file name");
        return ACM_RESULT_INVALID_FILE_NAME;
    }
    if (g_AccessorRegisteryGCMap.Empty()) {
        ACM_LOG_ERROR(PAL_LOGERROR_ERROR, L"ILLEGAL STATE");
        return ACM_RESULT_ILLEGAL_STATE;
    }
    AC_ACCESSOR_DEF def{};
    if (!FindDefinition(fileName, def)) {
        ACM_LOG_ERROR(PAL_LOGERROR_ERROR, L"Unknown file extension!");
        return ACM_RESULT_INVALID_PARAM;
    }
    if (checkFile && (def.pfnCanAccess == nullptr || def.pfnCanAccess(fileName) == 0)) {
        ACM_LOG_ERROR(PAL_LOGERROR_ERROR, L"INVALID FORMAT");
        return ACM_RESULT_INVALID_FORMAT;
    }
    AC_ACCESSOR* accessor = nullptr;
    if (AC_CreateAccessor(&def, &accessor) != AC_RESULT_SUCCESS) {
        ACM_LOG_ERROR(PAL_LOGERROR_ERROR, L"COULD NOT CREATE");
        return ACM_RESULT_ALLOCATION_FAILED;
    }
    *ppAccessor = accessor;
    return ACM_RESULT_SUCCESS;
}

}  // namespace

ACM_Result ACM_InitializeFrom(const std::wstring& moduleFolder)
{
    const ACM_Result builtIn = RegisterBuiltInAccessor();
    if (builtIn != ACM_RESULT_SUCCESS) {
        return builtIn;
    }
    const auto plugins = vordal::acm::ReadPluginList(FullPathIfRelative(kIniFileName, moduleFolder));
    if (!plugins) {
        ACM_LOG_ERROR(PAL_LOGERROR_WARNING, L"AccessorManager.ini FILE MISSING");
        return ACM_RESULT_SUCCESS;
    }
    for (const auto& [key, libraryPath] : *plugins) {
        const ACM_Result result = RegisterPlugin(key, FullPathIfRelative(libraryPath, moduleFolder));
        if (result != ACM_RESULT_SUCCESS) {
            return result;
        }
    }
    ACM_LOG_INFO(PAL_LOGINFO_APP_INFO, L"ACM Initialization completed");
    return ACM_RESULT_SUCCESS;
}

ACM_Result ACM_Initialize(void)
{
    return ACM_InitializeFrom(DirOfCurrentModule());
}

ACM_Result ACM_Terminate(void)
{
    // No file stays locked against the next start of the library.
    AC_EndDefaultNOXAccessorWrites();
    {
        CLock lock(g_AccessorRegisteryGCMap.mutex);
        for (auto& [key, def] : g_AccessorRegisteryGCMap.m_map) {
            delete def;
        }
        g_AccessorRegisteryGCMap.Clear();
        g_AccessorRegisteryGCMap.Swap();
    }
    std::vector<void*> libraries;
    {
        CLock lock(g_ActiveLoadLibraryGCVect.mutex);
        libraries.swap(g_ActiveLoadLibraryGCVect.m_vector);
    }
    for (void* library : libraries) {
        PAL_ReleaseLibrary(library);
    }
    ACM_LOG_INFO(PAL_LOGINFO_APP_INFO, L"ACM Termination completed");
    return ACM_RESULT_SUCCESS;
}

AC_ACCESSOR_DEF* ACM_GetAccessorDef(const wchar_t* fileName)
{
    if (fileName == nullptr) {
        return nullptr;
    }
    const std::wstring upperName = ToUpper(fileName);
    CLock lock(g_AccessorRegisteryGCMap.mutex);
    // Key order: of two keys that both end the name, the first in code order wins.
    for (const auto& [key, def] : g_AccessorRegisteryGCMap.m_map) {
        if (EndsWith(upperName, L"." + key)) {
            return def;
        }
    }
    return nullptr;
}

ACM_Result ACM_GetAccessor(const wchar_t* fileName, AC_ACCESSOR** ppAccessor)
{
    return CreateAccessor(fileName, ppAccessor, true);
}

ACM_Result ACM_GetAccessorEx(const wchar_t* fileName, AC_ACCESSOR** ppAccessor)
{
    return CreateAccessor(fileName, ppAccessor, false);
}

ACM_Result ACM_ReleaseAccessor(VORDA_Info* pInfo)
{
    if (pInfo == nullptr || pInfo->pAccessor == nullptr) {
        ACM_LOG_ERROR(PAL_LOGERROR_ERROR, L"INVALID INPUT PARAMETER");
        return ACM_RESULT_INVALID_PARAM;
    }
    const AC_Result result = AC_DisposeAccessor(pInfo->pAccessor);
    if (result == AC_RESULT_SUCCESS) {
        return ACM_RESULT_SUCCESS;
    }
    if (result == AC_RESULT_INVALID_PARAM) {
        VLOG("Error - invalid accessor handle!");
        return ACM_RESULT_INVALID_PARAM;
    }
    VLOG("Accessor Error code %d", static_cast<int>(result));
    return ACM_RESULT_ACCESSOR_ERROR;
}
