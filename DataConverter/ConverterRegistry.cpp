/*
 * Keeps the registered converters and the handles given out for them. CVT_Initialize fills the
 * registry with the built-in converters and then the plug-ins, CVT_GetConverter copies an entry
 * into a new handle, and the other calls check a handle against the list of active ones before
 * using it. CVT_Terminate undoes all of this. The three global containers are shared between
 * threads and guarded by their own mutexes.
 */
#include "DataConverter/ConverterRegistry.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "DataConverter/BuiltInConverters.h"
#include "DataConverter/ConversionTrace.h"
#include "DataConverter/ConverterLog.h"
#include "DataConverter/ConverterSettings.h"
#include "DataConverter/XMLConverter/ConversionSheets.h"
#include "PlatformAbstractionLayer/PAL_Library.h"

CMN_CGlobalContainerMap<std::wstring, CVT_CONVERTER_INFO> DC_RegisteryGCMap;
CMN_CGlobalContainerVector<void*> g_ActiveDataConverterGCVect;
CMN_CGlobalContainerVector<void*> g_DCActiveLoadLibraryGCVect;

namespace {

constexpr wchar_t kInvalidParameter[] = L"INVALID INPUT PARAMETER";
constexpr wchar_t kAllocationFailed[] = L"MEMORY ALLOCATION FAILED";
// A handle keeps at most this many characters of the requested name.
constexpr size_t kHandleNameChars = 31;

// registryName is the key callers ask for; the name reported by getName is stored in the entry and
// may differ from it.
struct BuiltIn {
    const wchar_t* registryName;
    CVT_PFN_GetName getName;
    CVT_PFN_GetTargetVersion getTargetVersion;
    CVT_PFN_Convert convert;
};

const BuiltIn kBuiltIns[] = {
    {L"NOX", CVT_NOXC_GetName, CVT_NOXC_GetTargetVersion, CVT_NOXC_Convert},
    {L"XML", CVT_XMLC_GetName, CVT_XMLC_GetTargetVersion, CVT_XMLC_Convert},
    {L"REFERENCE_IMAGE_INFORMATION", CVT_REFC_GetName, CVT_REFC_GetTargetVersion, CVT_REFC_Convert},
};

void DeleteHandle(void* handle) { delete static_cast<CVT_CONVERTER_INFO*>(handle); }

}  // namespace

namespace vordal::cvt {

void RegisterDefinition(const CVT_CONVERTER_DEF& definition)
{
    // Held over search, copy and insert, so that two registrations under one name cannot each
    // start from the same old entry and lose a definition.
    CLock lock(DC_RegisteryGCMap.mutex);
    CVT_CONVERTER_INFO entry;
    if (DC_RegisteryGCMap.Search(definition.pszName)) {
        entry = DC_RegisteryGCMap.GetAt(definition.pszName);
    }
    entry.converterDefs.push_back(definition);
    entry.pszName = definition.pszName;
    DC_RegisteryGCMap.Insert(definition.pszName, std::move(entry));
}

}  // namespace vordal::cvt

CVT_Result CVT_Initialize(void)
{
    // Built-ins go in before plug-ins, so a plug-in reporting a name registered here is appended
    // behind the built-in definition. RunChain depends on this when it takes definition 0 for XML.
    for (const BuiltIn& builtIn : kBuiltIns) {
        try {
            CVT_CONVERTER_DEF definition;
            definition.pfnGetName = builtIn.getName;
            definition.pfnGetTargetVersion = builtIn.getTargetVersion;
            definition.pfnConvert = builtIn.convert;
            definition.pszName = builtIn.getName();
            CVT_CONVERTER_INFO entry;
            entry.pszName = definition.pszName;
            entry.converterDefs.push_back(std::move(definition));
            DC_RegisteryGCMap.Insert(builtIn.registryName, std::move(entry));
        } catch (const std::bad_alloc&) {
            CVT_LOG_ERROR(PAL_LOGERROR_FATAL, kAllocationFailed);
            return CVT_RESULT_MEMORY_ALLOCATION_FAILED;
        }
    }
    vordal::cvt::ReadSettings();
    vordal::cvt::LoadConverterPlugins();
    return CVT_RESULT_SUCCESS;
}

// Handles and registry entries hold function pointers into the plug-in libraries, so both are
// cleared before the libraries are released. No conversion may be running: RunChain uses the
// handle's definitions without a lock, and they are deleted here.
CVT_Result CVT_Terminate(void)
{
    {
        CLock lock(g_ActiveDataConverterGCVect.mutex);
        auto& handles = g_ActiveDataConverterGCVect.m_vector;
        while (!handles.empty()) {
            DeleteHandle(handles.back());
            handles.pop_back();
        }
        g_ActiveDataConverterGCVect.Swap();
    }
    DC_RegisteryGCMap.Clear();
    DC_RegisteryGCMap.Swap();
    {
        CLock lock(g_DCActiveLoadLibraryGCVect.mutex);
        auto& libraries = g_DCActiveLoadLibraryGCVect.m_vector;
        while (!libraries.empty()) {
            PAL_ReleaseLibrary(static_cast<PAL_HMODULE>(libraries.back()));
            libraries.pop_back();
        }
        g_DCActiveLoadLibraryGCVect.Swap();
    }
    vordal::cvt::ForgetConversionSheets();
    vordal::cvt::ForgetSettings();
    vordal::cvt::TraceTermination();
    return CVT_RESULT_SUCCESS;
}

// The new handle has its own copy of the definitions, so later registrations do not show in it.
// The caller gives it back through CVT_ReleaseConverter. On failure *handle is not written.
CVT_Result CVT_GetConverter(const wchar_t* name, CVT_CONVERTER_INFO** handle)
{
    if (name == nullptr || handle == nullptr) {
        CVT_LOG_ERROR(PAL_LOGERROR_ERROR, kInvalidParameter);
        return CVT_RESULT_INVALID_PARAM;
    }
    const std::wstring requested = name;
    CVT_CONVERTER_INFO* info = nullptr;
    try {
        CVT_CONVERTER_INFO entry;
        {
            // One lock over lookup and copy, so a concurrent CVT_Terminate
            // cannot leave an empty entry behind.
            CLock lock(DC_RegisteryGCMap.mutex);
            if (!DC_RegisteryGCMap.Search(requested)) {
                CVT_LOG_INFO(PAL_LOGINFO_DEBUG, kInvalidParameter);
                return CVT_RESULT_INVALID_PARAM;
            }
            entry = DC_RegisteryGCMap.GetAt(requested);
        }
        // The name is cut to 31 characters only after the lookup, so a longer name is still found
        // by its full text.
        info = new CVT_CONVERTER_INFO{requested.substr(0, kHandleNameChars), std::move(entry.converterDefs)};
        g_ActiveDataConverterGCVect.Insert(info);
    } catch (const std::bad_alloc&) {
        // info is null unless adding it to the active list was what failed; deleting null does
        // nothing.
        delete info;
        CVT_LOG_ERROR(PAL_LOGERROR_FATAL, kAllocationFailed);
        return CVT_RESULT_MEMORY_ALLOCATION_FAILED;
    }
    *handle = info;
    return CVT_RESULT_SUCCESS;
}

CVT_Result CVT_ReleaseConverter(void* handle)
{
    // The handle is deleted only if it was on the active list. An unknown handle is ignored and
    // still gives success.
    if (g_ActiveDataConverterGCVect.Delete(handle)) {
        DeleteHandle(handle);
        g_ActiveDataConverterGCVect.Swap();
    }
    return CVT_RESULT_SUCCESS;
}

CVT_CONVERTER_INFO* CVT_GetConverterInfoFromHandle(void* handle)
{
    // The search compares addresses, so memory behind an unknown handle is not read. The pointer
    // returned stays valid only until the handle is released or CVT_Terminate runs.
    if (handle == nullptr || !g_ActiveDataConverterGCVect.Search(handle)) {
        return nullptr;
    }
    return static_cast<CVT_CONVERTER_INFO*>(handle);
}

// Lists the registry names, each followed by a line feed, with one more line feed at the end and
// no NUL. Sizes are in bytes: "NOX" and "XML" alone need 4 + 4 + 1 = 9 characters, or 36 bytes
// where wchar_t has 4. Call with ppBuffer null to get the size.
CVT_Result CVT_GetConverterNames(wchar_t** ppBuffer, int bufferSize, int* size)
{
    if (size == nullptr) {
        return CVT_RESULT_INVALID_PARAM;
    }
    constexpr wchar_t kLineFeed = L'\n';
    std::vector<std::wstring> names;
    {
        CLock lock(DC_RegisteryGCMap.mutex);
        for (const auto& entry : DC_RegisteryGCMap.m_map) {
            names.push_back(entry.first + kLineFeed);
        }
    }
    // Starts at 1 for the closing line feed.
    size_t listChars = 1;
    for (const std::wstring& name : names) {
        listChars += name.size();
    }
    if (ppBuffer == nullptr) {
        *size = static_cast<int>(std::min<size_t>(listChars * sizeof(wchar_t), INT32_MAX));
        return CVT_RESULT_SUCCESS;
    }
    *size = 0;
    wchar_t* out = *ppBuffer;
    if (out == nullptr || bufferSize <= 0) {
        return CVT_RESULT_SUCCESS;
    }
    // Only whole names are written; the closing line feed follows when the
    // buffer has room for it after every name.
    size_t room = std::min<size_t>(static_cast<size_t>(bufferSize) / sizeof(wchar_t), listChars);
    for (const std::wstring& name : names) {
        // With room for 5 characters, "NOX" and its line feed take 4; the next name needs 4 and
        // just 1 is left, so the list ends there.
        if (name.size() > room) {
            return CVT_RESULT_SUCCESS;
        }
        out = std::copy(name.begin(), name.end(), out);
        room -= name.size();
    }
    if (room > 0) {
        *out = kLineFeed;
    }
    return CVT_RESULT_SUCCESS;
}
