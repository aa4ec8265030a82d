#pragma once
// Converter framework: upgrades file headers and metadata sections written by
// older versions. Converters are registered by name; each is a chain of
// definitions that announce the version steps they take and perform one step
// per call. Plug-in libraries named "NOXConverter*.so" export the three slots
// CVT_GetName, CVT_GetTargetVersion and CVT_Convert with the signatures below.
#include <stdint.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CommonDefinitions/Export.h"
#include "CommonDefinitions/common.h"

typedef enum tagCVT_Result {
    CVT_RESULT_SUCCESS = 0,
    CVT_RESULT_INVALID_PARAM = 1,
    CVT_RESULT_NO_CONVERSION_PATH = 2,
    CVT_RESULT_RESOURCE_NOT_FOUND = 3,
    CVT_RESULT_CONVERSION_FAILED = 4,
    CVT_RESULT_MEMORY_ALLOCATION_FAILED = 5,
    CVT_RESULT_INSUFFICIENT_BUFFER = 6,
    CVT_RESULT_FAIL = 7,
    CVT_RESULT_PARTIALLY_CONVERTED = 8,
} CVT_Result;

// One named extra input handed unchanged to every step; the receiving
// converter knows the record behind pData by its name.
typedef struct tagCVT_EXTRA_INPUT {
    const wchar_t* pszName;
    void* pData;
} CVT_EXTRA_INPUT;

// The converter's name.
typedef const wchar_t* (*CVT_PFN_GetName)(void);
// The version steps a definition takes. With either array null: stores the
// number of steps in *count, returns 0. With both: fills one source and one
// destination per step, or returns 6 when capacity is too small.
typedef CVT_Result (*CVT_PFN_GetTargetVersion)(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations,
                                               int capacity, int* count);
// One step. With dst null it reports the output size in *size; with dst it
// writes the output. text is a string owned by the caller that a converter
// may fill with its textual output.
typedef CVT_Result (*CVT_PFN_Convert)(const wchar_t* dataName, const unsigned char* data, uint64_t dataSize,
                                      const CMN_VERSION_INFO* from, const CMN_VERSION_INFO* to,
                                      const CVT_EXTRA_INPUT* extra, int extraCount, unsigned char* dst,
                                      uint64_t dstSize, uint64_t* size, CMN_VERSION_INFO* reached,
                                      std::string* text);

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
