#pragma once
// Data codecs: block compressors looked up by name. "LZ4" is built in;
// further codecs come from libraries in the folder "plugin" beside the core
// library, searched once on the first codec call. "NONE" (uncompressed) is
// only ever answered by PAL_IsSupportedDataCodec: callers handle it themselves.
#include <stdint.h>

#include "CommonDefinitions/Export.h"
#include "PlatformAbstractionLayer/PAL.h"
#include "PlatformAbstractionLayer/PAL_Library.h"

// Entry points a codec library exports with C linkage under the names
// "GetEncodeBound", "Encode" and "Decode". Each stores its count through the
// last parameter and returns it too; 0 or less means failure.
typedef int64_t (*PAL_FN_GET_ENCODE_BOUND)(int64_t lInputSize, int64_t* lOutputMaxSize);
typedef int64_t (*PAL_FN_ENCODE)(const void* pInput, int nInputSize, void* pOutput, int nOutputBufferSize,
                                 int* nOutputResult);
typedef int64_t (*PAL_FN_DECODE)(const void* pInput, int nInputSize, void* pOutput, int nOutputBufferSize,
                                 int* nOutputResult);

// One registered codec; hModule is null for the built-in codec.
typedef struct tagAC_DATACODEC_ACCESSOR_DEF {
    PAL_HMODULE hModule = nullptr;
    PAL_FN_GET_ENCODE_BOUND pfnGetEncodeBound = nullptr;
    PAL_FN_ENCODE pfnEncode = nullptr;
    PAL_FN_DECODE pfnDecode = nullptr;
} AC_DATACODEC_ACCESSOR_DEF;

// Worst-case encoded size of lInputSize bytes.
VORDAL_API PAL_Result PAL_GetEncodeBound(const wchar_t* pszCodecName, int64_t lInputSize, int64_t* lOutputMaxSize);
// Encodes nInputSize bytes into pOutput (capacity nOutputBufferSize);
// nOutputResult receives the bytes written.
VORDAL_API PAL_Result PAL_Encode(const wchar_t* pszCodecName, const void* pInput, int nInputSize, void* pOutput,
                                 int nOutputBufferSize, int* nOutputResult);
// Decodes into pOutput (capacity nOutputBufferSize); nOutputResult receives
// the bytes decoded.
VORDAL_API PAL_Result PAL_Decode(const wchar_t* pszCodecName, const void* pInput, int nInputSize, void* pOutput,
                                 int nOutputBufferSize, int* nOutputResult);
// bResult: whether a codec of that exact (case-sensitive) name exists.
VORDAL_API PAL_Result PAL_IsSupportedDataCodec(const wchar_t* pszCodecName, bool* bResult);
// Releases the codec libraries and empties the registry; the next codec call
// searches again. Must not overlap codec calls in flight.
VORDAL_API PAL_Result PAL_ReleaseDataCodec(void);
