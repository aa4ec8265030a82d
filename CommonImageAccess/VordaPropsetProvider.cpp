/*
 * Answers requests for named property sets out of a map that owns them. A request is checked,
 * turned into a text key from its name and parameters, and looked up; on a miss the derived class
 * fills a local set, which is then moved into the map. The caller receives the address of the
 * map's element, which std::map keeps in place while others are added, so an entry must not be
 * erased while its handle is in use. Checking has to come first, because building the key
 * dereferences the parameters.
 */
#include "CommonImageAccess/VordaPropsetProvider.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <locale>
#include <sstream>

#include "CommonImageAccess/ErrnoToAC_Result.h"
#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

constexpr wchar_t kRebuiltOnEveryRequest[] = L"ImageSize";
// Separates the parts of a cache key. Host texts end at their NUL, so no
// parameter value can contain it and no two requests share a key.
constexpr wchar_t kKeySeparator = L'\0';
constexpr size_t kNumOfKnownKeys = sizeof KnownPropsetParamKeys / sizeof KnownPropsetParamKeys[0];

bool ParamsAreUsable(const AC_PARAM& params)
{
    if (params.nSize < 0 || (params.nSize > 0 && params.pElements == nullptr)) return false;
    for (int i = 0; i < params.nSize; ++i) {
        if (params.pElements[i].pszKey == nullptr || params.pElements[i].pValue == nullptr) return false;
    }
    return true;
}

// The name, then key=value of every known key given, in table order.
std::wstring CacheKey(const wchar_t* name, const AC_PARAM* params)
{
    std::wstring key = name;
    if (params == nullptr || params->nSize == 0) return key;
    std::wstring texts[kNumOfKnownKeys];
    const AC_ValueType type = ParamTypeFromPropsetName(name);
    for (int i = 0; i < params->nSize; ++i) {
        AC_PARAM_ELEMENT& element = params->pElements[i];
        const std::wstring text = AC_PARAM_ELEMENT_ValueToString(element, type);
        for (size_t k = 0; k < kNumOfKnownKeys; ++k) {
            // The order in which the host lists parameters does not matter, and of a key given
            // twice the last value counts. ChannelInfo with channelId "2" becomes ChannelInfo, a
            // NUL, then channelId=2.
            if (std::wstring(element.pszKey) == KnownPropsetParamKeys[k]) texts[k] = text;
        }
    }
    for (size_t k = 0; k < kNumOfKnownKeys; ++k) {
        if (!texts[k].empty()) {
            key += kKeySeparator;
            key += KnownPropsetParamKeys[k];
            key += L'=';
            key += texts[k];
        }
    }
    return key;
}

bool SameValue(const AC_VALUE& a, const AC_VALUE& b)
{
    if (a.nType != b.nType) return false;
    switch (a.nType) {
    case AC_VT_INTEGER:
        return a.value.nInteger == b.value.nInteger;
    case AC_VT_DOUBLE:
        // Bitwise, so that a NaN compares equal to itself.
        return std::memcmp(&a.value.dDouble, &b.value.dDouble, sizeof a.value.dDouble) == 0;
    case AC_VT_STRING:
        // Compared by content, since a rebuilt set may hold an equal text at another address.
        return a.value.pszString == b.value.pszString ||
               (a.value.pszString != nullptr && b.value.pszString != nullptr &&
                std::wcscmp(a.value.pszString, b.value.pszString) == 0);
    case AC_VT_POINT:
        return a.value.point.x == b.value.point.x && a.value.point.y == b.value.point.y;
    default:
        // For other types the bytes of the whole union decide; a difference in unused bytes merely
        // causes the set to be stored again.
        return std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
    }
}

bool SameSet(const CVordaPropset& a, const CVordaPropset& b)
{
    // The sizes are compared first because std::equal with three iterators would read past a
    // shorter second range. The maps are sorted by key, so equal sets line up entry by entry.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.first == y.first && x.second.size() == y.second.size() &&
                      std::equal(x.second.begin(), x.second.end(), y.second.begin(), SameValue);
           });
}

}  // namespace

// A new parameter key needs an entry here and a matching count in the header, or requests that
// differ in it alone would share one cached set.
const wchar_t* const KnownPropsetParamKeys[13] = {
    L"channelId", L"objectId",  L"groupId",  L"phaseId", L"roiId",  L"zId",  L"id",
    L"planeName", L"axisName",  L"parent",   L"level",   L"layer",  L"type",
};

std::unordered_set<std::wstring> InitSingleInputParamPropsetKeysWhoseInputParamIsString()
{
    // A set whose parameters are texts must be listed here; otherwise the first bytes of the text
    // would be read as an int.
    return {L"ChannelInfo",        L"AxisInfo",     L"AnalysisROIInfo",    L"ImagingROIInfo",
            L"StimulationROIInfo", L"AxisPosition", L"ImageChannelIdList", L"LUTInfo"};
}

const std::unordered_set<std::wstring> SingleInputParamPropsetKeysWhoseInputParamIsString =
    InitSingleInputParamPropsetKeysWhoseInputParamIsString();

AC_ValueType ParamTypeFromPropsetName(const wchar_t* name)
{
    return SingleInputParamPropsetKeysWhoseInputParamIsString.count(name) != 0 ? AC_VT_STRING : AC_VT_INTEGER;
}

std::wstring AC_PARAM_ELEMENT_ValueToString(AC_PARAM_ELEMENT& element, AC_ValueType type)
{
    switch (type) {
    case AC_VT_INTEGER:
        return Utf8ToUtf16(ToString<int>(*static_cast<const int*>(element.pValue)));
    case AC_VT_DOUBLE:
        return Utf8ToUtf16(ToString<double>(*static_cast<const double*>(element.pValue)));
    case AC_VT_STRING:
        return static_cast<const wchar_t*>(element.pValue);
    default:
        VORDAL_ASSERT_FAIL();
    }
}

CVordaPropsetProvider::~CVordaPropsetProvider() { CallDeleteOnAllPointersIn(UserCalculatedStringPropertyValues); }

AC_Result CVordaPropsetProvider::VordaPropset(const wchar_t* name, AC_PARAM* params, AC_HPROPERTY* out)
{
    if (name == nullptr || out == nullptr || (params != nullptr && !ParamsAreUsable(*params))) {
        errno = EINVAL;
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring key = CacheKey(name, params);
    const auto cached = VordaPropsets.find(key);
    if (cached != VordaPropsets.end() && key != kRebuiltOnEveryRequest) {
        *out = &cached->second;
        return AC_RESULT_SUCCESS;
    }
    AC_PARAM none;
    // Kept apart from the stored set, which is needed unchanged for the comparison below.
    CVordaPropset built;
    if (!VordaPropset_init(name, params != nullptr ? *params : none, built)) {
        return CiaResultToAC_Result();
    }
    // A set rebuilt in place keeps its address: handles given out earlier
    // show the new values. Readers of a handle take no lock, so an unchanged
    // set is left alone rather than rewritten under them.
    const auto [stored, added] = VordaPropsets.try_emplace(key);
    // A new entry starts empty and is filled in any case. Replacing a set frees no computed text,
    // as those stay in UserCalculatedStringPropertyValues until the destructor runs.
    if (added || !SameSet(stored->second, built)) {
        stored->second = std::move(built);
    }
    *out = &stored->second;
    return AC_RESULT_SUCCESS;
}
