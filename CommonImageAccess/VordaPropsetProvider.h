#pragma once
// Named property sets of the accessor interface, built once per name and
// input parameters and cached; the address of a cached set is the property
// handle handed to the host.
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "Accessor/AccessorInterface.h"

// One property set: value key to its values.
typedef std::map<std::wstring, std::vector<AC_VALUE>> CVordaPropset;
// The cache: cache key to set.
typedef std::map<std::wstring, CVordaPropset> CVordaPropsets;

// The input-parameter keys that take part in a cache key, in their order.
extern const wchar_t* const KnownPropsetParamKeys[13];
// The property sets whose input parameters are wide texts; all others take
// 32-bit integers.
extern const std::unordered_set<std::wstring> SingleInputParamPropsetKeysWhoseInputParamIsString;
std::unordered_set<std::wstring> InitSingleInputParamPropsetKeysWhoseInputParamIsString();

AC_ValueType ParamTypeFromPropsetName(const wchar_t* name);
// The element's value as text: an integer or a double (default stream
// format, classic locale) or a copy of the text. Any other type is an
// assertion.
std::wstring AC_PARAM_ELEMENT_ValueToString(AC_PARAM_ELEMENT& element, AC_ValueType type);

class CVordaPropsetProvider {
public:
    CVordaPropsetProvider() = default;
    // Frees the computed strings, then the cache.
    virtual ~CVordaPropsetProvider();
    CVordaPropsetProvider(const CVordaPropsetProvider&) = delete;
    CVordaPropsetProvider& operator=(const CVordaPropsetProvider&) = delete;

    // *out = the set for this name and these parameters, built on first
    // request ("ImageSize" on every request, in place). A null name or out,
    // a negative count, elements missing for a count, or an element without
    // key or value: EINVAL and AC_RESULT_INVALID_PARAM. A failed build
    // caches nothing and returns the result of errno; *out is then untouched.
    AC_Result VordaPropset(const wchar_t* name, AC_PARAM* params, AC_HPROPERTY* out);

    // Strings a handler computed for values of its sets; freed with the
    // provider, so the values stay valid as long as it lives.
    std::vector<std::wstring*> UserCalculatedStringPropertyValues;
    CVordaPropsets VordaPropsets;

protected:
    // Fills out for the named set; false with errno set on failure. An
    // absent list arrives empty.
    virtual bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) = 0;
};
