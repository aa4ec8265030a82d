#pragma once
// Converter framework: upgrades file headers and metadata sections written by
// older versions. Converters are registered by name; each is a chain of
// definitions that announce the version steps they take and perform one step
// per call: built-in definitions first, then plug-ins (ConverterPlugin.h).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DataConverter/ConverterPlugin.h"

// One provider of conversion steps.
typedef struct tagCVT_CONVERTER_DEF {
    CVT_PFN_GetName pfnGetName = nullptr;
    CVT_PFN_GetTargetVersion pfnGetTargetVersion = nullptr;
    CVT_PFN_Convert pfnConvert = nullptr;
    // The name the definition reported when it was registered.
    std::wstring pszName;
} CVT_CONVERTER_DEF;

// A registry entry, and the record behind a converter handle.
typedef struct tagCVT_CONVERTER_INFO {
    // Registry: the name of the definition registered last under this name.
    // Handle: the name the caller asked for, cut to 31 characters.
    std::wstring pszName;
    // The chain: built-in definition first, then plug-ins in loading order.
    std::vector<CVT_CONVERTER_DEF> converterDefs;
} CVT_CONVERTER_INFO;

// A planned step (source, destination), and the plan of a conversion: the
// step chosen for each edge of the chain, and the chain's edge indices.
typedef std::pair<CMN_VERSION_INFO, CMN_VERSION_INFO> CVT_VERSION_PAIR;
typedef std::map<int, CVT_VERSION_PAIR> CVT_PAIR_MAP;
typedef std::vector<int> CVT_CHAIN;

VORDAL_API CVT_Result CVT_Initialize(void);
VORDAL_API CVT_Result CVT_Terminate(void);
VORDAL_API CVT_Result CVT_GetConverter(const wchar_t* name, CVT_CONVERTER_INFO** handle);
VORDAL_API CVT_Result CVT_ReleaseConverter(void* handle);
// Every registered name in key order, each followed by a line feed, then one
// more line feed; sizes in bytes. A null ppBuffer asks for the size.
VORDAL_API CVT_Result CVT_GetConverterNames(wchar_t** ppBuffer, int bufferSize, int* size);

// Converts data from version `from` towards `to` through a planned chain of
// steps; see the implementation for the delivery rules of partial results.
VORDAL_API CVT_Result CVT_Convert(void* handle, const wchar_t* dataName, const unsigned char* data, uint64_t dataSize,
                                  const CMN_VERSION_INFO* from, const CMN_VERSION_INFO* to,
                                  const CVT_EXTRA_INPUT* extra, int extraCount, unsigned char* dst, uint64_t dstSize,
                                  uint64_t* size, CMN_VERSION_INFO* reached, std::string* text);

// The plan CVT_Convert would run to reach exactly `to` (no lower targets).
VORDAL_API CVT_Result CVT_GetConversionPath(void* handle, const wchar_t* dataName, const CMN_VERSION_INFO* from,
                                            const CMN_VERSION_INFO* to, CVT_PAIR_MAP* pairs, CVT_CHAIN* chain,
                                            CMN_VERSION_INFO* reached);

// The live handle's record, or null when the handle is not live.
CVT_CONVERTER_INFO* CVT_GetConverterInfoFromHandle(void* handle);
