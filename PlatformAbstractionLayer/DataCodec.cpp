/*
 * Finds compression codecs by name and runs them for the caller. The first request loads the
 * plug-in libraries from the folder beside the current module and registers those that export the
 * needed functions, with a built-in LZ4 codec as fallback. Each encode, decode or bound call then
 * copies one record out of the registry and calls through it. PAL_ReleaseDataCodec unloads
 * everything and clears the searched flag, so the next request searches again.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "CommonUtil/CMN_CGlobalContainer.h"
#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/ThreadSafe.h"
#include "PlatformAbstractionLayer/DataCodecName.h"
#include "PlatformAbstractionLayer/Lz4Codec.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"
#include "PlatformAbstractionLayer/PalLog.h"

// Keyed by codec name. A record goes in only once its three function pointers are set, which is
// why callers use them without a null check.
CMN_CGlobalContainerMap<std::wstring, tagAC_DATACODEC_ACCESSOR_DEF> g_DataCodecAccessorRegisteryGCMap;

namespace {

// Set before the search runs, so a search that fails half-way is not repeated
// until the codecs are released.
bool s_bSearched = false;
// Guards the search flag and covers a whole search or release. Where the registry's own mutex is
// needed too, this one is taken first; keep that order, or two threads can block each other.
CMyMutex s_mutexDataCodec;

constexpr wchar_t kPluginFolder[] = L"/plugin";
// Stands for data stored without a codec. Only PAL_IsSupportedDataCodec treats it specially;
// encoding and decoding look it up like every other name.
constexpr wchar_t kUncompressedName[] = L"NONE";
// Windows names and the Linux names of the same libraries.
constexpr const wchar_t* kLibraryExtensions[] = {L".dll", L".so"};

constexpr char kGetEncodeBoundSymbol[] = "GetEncodeBound";
constexpr char kEncodeSymbol[] = "Encode";
constexpr char kDecodeSymbol[] = "Decode";

// Names of the candidate codec libraries in folder, without folder, in byte order.
std::vector<std::wstring> GetDlls(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    for (const wchar_t* extension : kLibraryExtensions) {
        GetFileList(folder, extension, names, false);
    }
    // Sorting makes the load order independent of the order in which the folder lists its files.
    std::sort(names.begin(), names.end());
    return names;
}

bool LoadDataCodec(const std::wstring& fileName, PAL_HMODULE module)
{
    // The file name alone decides the codec name: libZstdDataCodec.so gives ZSTD, while foo.dll
    // has no marker and gives an empty name, so it is turned down before its symbols are looked
    // up.
    const std::wstring name = vordal::datacodec::GetDataCodecName(fileName);
    if (name.empty()) {
        return false;
    }
    tagAC_DATACODEC_ACCESSOR_DEF codec;
    codec.hModule = module;
    codec.pfnGetEncodeBound =
        reinterpret_cast<PAL_FN_GET_ENCODE_BOUND>(PAL_GetProcAddress(module, kGetEncodeBoundSymbol));
    if (codec.pfnGetEncodeBound == nullptr) {
        return false;
    }
    codec.pfnEncode = reinterpret_cast<PAL_FN_ENCODE>(PAL_GetProcAddress(module, kEncodeSymbol));
    if (codec.pfnEncode == nullptr) {
        return false;
    }
    codec.pfnDecode = reinterpret_cast<PAL_FN_DECODE>(PAL_GetProcAddress(module, kDecodeSymbol));
    if (codec.pfnDecode == nullptr) {
        return false;
    }
    // Registered last, after all three symbols were found, so a library that lacks one leaves no
    // half-filled record.
    g_DataCodecAccessorRegisteryGCMap.Insert(name, codec);
    PAL_LOG_INFO(PAL_LOGINFO_DEBUG, L"Add data codec: " + name);
    return true;
}

void LoadDefaultLZ4DataCodec()
{
    tagAC_DATACODEC_ACCESSOR_DEF codec;
    codec.pfnGetEncodeBound = vordal::lz4codec::GetEncodeBound;
    codec.pfnEncode = vordal::lz4codec::Encode;
    codec.pfnDecode = vordal::lz4codec::Decode;
    g_DataCodecAccessorRegisteryGCMap.Insert(vordal::lz4codec::kName, codec);
    PAL_LOG_INFO(PAL_LOGINFO_DEBUG, L"Add data built-in LZ4 codec");
}

void SearchDataCodec()
{
    // Held through the loading, so a second thread waits here and then finds the finished registry
    // rather than a set flag with codecs still to come.
    CLock lock(s_mutexDataCodec);
    if (s_bSearched) {
        return;
    }
    s_bSearched = true;
    const std::wstring folder = DirOfCurrentModule() + kPluginFolder;
    for (const std::wstring& fileName : GetDlls(folder)) {
        PAL_HMODULE module = PAL_LoadLibrary((folder + L"/" + fileName).c_str());
        // A library that loads but is no codec stays loaded: its code may
        // already be in use through what its start-up registered.
        if (module != nullptr && !LoadDataCodec(fileName, module)) {
            PAL_LOG_ERROR(PAL_LOGERROR_WARNING, fileName + L" is not DataCodec.");
        }
    }
    // Checked after the plug-ins, so a plug-in registered under the built-in codec's name takes
    // its place.
    if (!g_DataCodecAccessorRegisteryGCMap.Search(vordal::lz4codec::kName)) {
        LoadDefaultLZ4DataCodec();
    }
}

// Searches once, then copies the codec's record, so that the codec itself
// runs outside every lock.
PAL_Result GetDataCodecApi(const wchar_t* name, tagAC_DATACODEC_ACCESSOR_DEF& codec)
{
    // The search gives up its mutex before the registry mutex is taken below, so this path never
    // holds both.
    SearchDataCodec();
    CLock lock(g_DataCodecAccessorRegisteryGCMap.mutex);
    const auto& codecs = g_DataCodecAccessorRegisteryGCMap.m_map;
    const auto found = codecs.find(name);
    if (found == codecs.end()) {
        return PAL_RESULT_RESOURCE_NOT_FOUND;
    }
    codec = found->second;
    return PAL_RESULT_SUCCESS;
}

// The built-in decoder answers 0 only for the block of an empty input (its
// errors are negative); a plug-in's 0 is a failure.
bool IsEmptyBuiltInDecode(const tagAC_DATACODEC_ACCESSOR_DEF& codec, int64_t result)
{
    return result == 0 && codec.pfnDecode == vordal::lz4codec::Decode;
}

enum class Direction { Encode, Decode };

// Shared body of PAL_Encode and PAL_Decode. Success is judged by the codec's return value;
// nOutputResult is handed to the codec and not looked at here. The sizes are passed on unchecked,
// so the codec has to deal with a zero or negative one.
PAL_Result RunCodec(Direction direction, const wchar_t* pszCodecName, const void* pInput, int nInputSize,
                    void* pOutput, int nOutputBufferSize, int* nOutputResult)
{
    if (pszCodecName == nullptr || pInput == nullptr || pOutput == nullptr || nOutputResult == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    tagAC_DATACODEC_ACCESSOR_DEF codec;
    const PAL_Result found = GetDataCodecApi(pszCodecName, codec);
    if (found != PAL_RESULT_SUCCESS) {
        return found;
    }
    // Both directions share one signature, so a single pointer type can hold either function.
    const PAL_FN_ENCODE run = direction == Direction::Encode ? codec.pfnEncode : codec.pfnDecode;
    const int64_t result = run(pInput, nInputSize, pOutput, nOutputBufferSize, nOutputResult);
    // Tested before the general check, which would count 0 as a failure. For encoding, 0 stays a
    // failure even with the built-in codec.
    if (direction == Direction::Decode && IsEmptyBuiltInDecode(codec, result)) {
        return PAL_RESULT_SUCCESS;
    }
    // A count beyond the output buffer would send the caller past its end.
    if (result <= 0 || result > nOutputBufferSize) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR,
                      direction == Direction::Encode ? L"PAL_Encode() failed." : L"PAL_Decode() failed.");
        return PAL_RESULT_FAIL;
    }
    return PAL_RESULT_SUCCESS;
}

}  // namespace

PAL_Result PAL_GetEncodeBound(const wchar_t* pszCodecName, int64_t lInputSize, int64_t* lOutputMaxSize)
{
    if (pszCodecName == nullptr || lOutputMaxSize == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    tagAC_DATACODEC_ACCESSOR_DEF codec;
    const PAL_Result found = GetDataCodecApi(pszCodecName, codec);
    if (found != PAL_RESULT_SUCCESS) {
        return found;
    }
    // The bound is written by the codec through lOutputMaxSize; the return value only tells
    // success, and zero or less means failure.
    if (codec.pfnGetEncodeBound(lInputSize, lOutputMaxSize) <= 0) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"PAL_GetEncodeBound() failed.");
        return PAL_RESULT_FAIL;
    }
    return PAL_RESULT_SUCCESS;
}

PAL_Result PAL_Encode(const wchar_t* pszCodecName, const void* pInput, int nInputSize, void* pOutput,
                      int nOutputBufferSize, int* nOutputResult)
{
    return RunCodec(Direction::Encode, pszCodecName, pInput, nInputSize, pOutput, nOutputBufferSize, nOutputResult);
}

PAL_Result PAL_Decode(const wchar_t* pszCodecName, const void* pInput, int nInputSize, void* pOutput,
                      int nOutputBufferSize, int* nOutputResult)
{
    return RunCodec(Direction::Decode, pszCodecName, pInput, nInputSize, pOutput, nOutputBufferSize, nOutputResult);
}

PAL_Result PAL_IsSupportedDataCodec(const wchar_t* pszCodecName, bool* bResult)
{
    if (pszCodecName == nullptr || bResult == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    // Answered before the search, so asking for this name loads no libraries. The comparison is
    // case-sensitive.
    if (std::wstring(pszCodecName) == kUncompressedName) {
        *bResult = true;
        return PAL_RESULT_SUCCESS;
    }
    CLock lock(s_mutexDataCodec);
    SearchDataCodec();
    *bResult = g_DataCodecAccessorRegisteryGCMap.Search(pszCodecName);
    return PAL_RESULT_SUCCESS;
}

PAL_Result PAL_ReleaseDataCodec(void)
{
    CLock lock(s_mutexDataCodec);
    {
        // Each codec leaves the registry as its library goes, so that a
        // failure half-way leaves no record of an unloaded library.
        CLock registryLock(g_DataCodecAccessorRegisteryGCMap.mutex);
        auto& codecs = g_DataCodecAccessorRegisteryGCMap.m_map;
        while (!codecs.empty()) {
            const auto first = codecs.begin();
            // A record without a module has no library to unload and is simply erased.
            if (first->second.hModule != nullptr) {
                const PAL_Result released = PAL_ReleaseLibrary(first->second.hModule);
                if (released != PAL_RESULT_SUCCESS) {
                    // The failed codec and those after it stay registered and s_bSearched stays
                    // true, so they remain usable and a later release carries on from this one.
                    return released;
                }
            }
            codecs.erase(first);
        }
    }
    g_DataCodecAccessorRegisteryGCMap.Swap();
    s_bSearched = false;
    return PAL_RESULT_SUCCESS;
}
