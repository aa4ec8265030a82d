#pragma once
// What a converter plug-in sees: the result codes, the named extra inputs and
// the three slots it exports by the names CVT_GetName, CVT_GetTargetVersion
// and CVT_Convert. Plug-in files are named "NOXConverter*.so" and listed by
// folder in DataConverter.ini beside the core library.
#include <stdint.h>

#include <string>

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
