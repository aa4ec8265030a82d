#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_Library.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

// Plug-ins resolve their symbols against themselves first, so their own copy
// of the platform layer never binds to ours. The address sanitizer cannot run
// libraries opened with deep binding, so sanitizer builds go without it.
#ifdef VORDAL_SANITIZED_BUILD
constexpr int kLoaderFlags = RTLD_NOW;
#else
constexpr int kLoaderFlags = RTLD_NOW | RTLD_DEEPBIND;
#endif

constexpr char kLibrarySuffix[] = ".so";
constexpr char kLibraryPrefix[] = "lib";
// Limit, terminator included, of a module path made absolute.
constexpr int kMaxModulePathChars = 1000;
constexpr char kOwnProgramLink[] = "/proc/self/exe";

std::atomic<PAL_HMODULE> HandleOfCurrentModule{nullptr};

// Anchor whose address tells the loader which file holds this code.
const char kModuleAnchor = 0;

}  // namespace

PAL_HMODULE PAL_LoadLibrary(const wchar_t* pszFileName)
{
    if (pszFileName == nullptr) {
        return nullptr;
    }
    std::string name = Utf16ToUtf8(pszFileName);
    if (name.find(kLibrarySuffix) == std::string::npos) {
        name += kLibrarySuffix;
    }
    const std::string baseName = FileNameWithoutPath(name);
    if (!FileExists(name) && baseName.compare(0, sizeof(kLibraryPrefix) - 1, kLibraryPrefix) != 0) {
        // The folder part ends where the base name begins.
        name = name.substr(0, name.size() - baseName.size()) + kLibraryPrefix + baseName;
    }

    void* const handle = dlopen(name.c_str(), kLoaderFlags);
    if (handle == nullptr) {
        const char* const error = dlerror();
        VLOG("Error loading Library - %s", error != nullptr ? error : "");
        return nullptr;
    }
    const bool hasBackslash = name.find('\\') != std::string::npos;
    const bool pathWithoutFile = name.find('/') != std::string::npos && !FileExists(name);
    if (hasBackslash || pathWithoutFile) {
        dlclose(handle);
        VORDAL_ASSERT_FAIL();
    }
    return handle;
}

void* PAL_GetProcAddress(PAL_HMODULE hModule, const char* pszProcName)
{
    if (hModule == nullptr || pszProcName == nullptr) {
        return nullptr;
    }
    return dlsym(hModule, pszProcName);
}

PAL_Result PAL_ReleaseLibrary(PAL_HMODULE hModule)
{
    if (hModule == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    return dlclose(hModule) == 0 ? PAL_RESULT_SUCCESS : PAL_RESULT_FAIL;
}

PAL_HMODULE PAL_GetCurrentModule(void)
{
    if (PAL_HMODULE cached = HandleOfCurrentModule.load()) {
        return cached;
    }
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(&kModuleAnchor, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr ||
        map->l_name == nullptr) {
        VORDAL_ASSERT_FAIL();
    }
    // Linked into a program rather than a library, the layer's file is the
    // program itself, whose link map has no name.
    const char* const file = map->l_name[0] != '\0' ? map->l_name : nullptr;
    PAL_HMODULE const handle = dlopen(file, kLoaderFlags);
    if (handle == nullptr) {
        VORDAL_ASSERT_FAIL();
    }
    // The library stays loaded through its own loader's reference; ours is
    // returned at once and the handle stays valid for the library's life.
    HandleOfCurrentModule.store(handle);
    dlclose(handle);
    return handle;
}

PAL_Result PAL_GetModulePath(PAL_HMODULE hModule, wchar_t* pBuffer, int nBufferSize, int* pnSize)
{
    if ((pBuffer != nullptr) != (nBufferSize != 0)) {
        VLOG("pBuffer and nBufferSize must either be non-NULL and non-zero respectively, or be NULL and zero "
             "respectively.");
        return PAL_RESULT_INVALID_PARAM;
    }
    if (pnSize == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    link_map* map = nullptr;
    if (hModule == nullptr || dlinfo(hModule, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr) {
        return PAL_RESULT_FAIL;
    }
    const std::wstring loadedName = Utf8ToUtf16(map->l_name[0] != '\0' ? map->l_name : kOwnProgramLink);
    std::vector<wchar_t> absolute(kMaxModulePathChars);
    if (loadedName.empty() || _wfullpath(absolute.data(), loadedName.c_str(), kMaxModulePathChars) == nullptr) {
        return PAL_RESULT_FAIL;
    }
    std::wstring path = absolute.data();
    for (wchar_t& c : path) {
        if (c == L'\\') c = L'/';
    }
    if (path.size() > static_cast<size_t>(INT_MAX - 1)) {
        VORDAL_ASSERT_FAIL();
    }
    const int needed = static_cast<int>(path.size()) + 1;
    *pnSize = needed;
    if (pBuffer != nullptr && nBufferSize >= needed) {
        path.copy(pBuffer, path.size());
        pBuffer[path.size()] = L'\0';
    }
    return PAL_RESULT_SUCCESS;
}

std::wstring DirOfCurrentModule()
{
    std::vector<wchar_t> buffer(kMaxModulePathChars);
    int size = 0;
    if (PAL_GetModulePath(PAL_GetCurrentModule(), buffer.data(), kMaxModulePathChars, &size) !=
            PAL_RESULT_SUCCESS ||
        size > kMaxModulePathChars) {
        VORDAL_ASSERT_FAIL();
    }
    const std::wstring path = buffer.data();
    auto cut = path.rfind(L'/');
    if (cut == std::wstring::npos) {
        cut = path.rfind(L'\\');
    }
    VORDAL_ASSERT(cut != std::wstring::npos);
    return path.substr(0, cut);
}
