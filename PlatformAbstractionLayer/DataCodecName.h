#pragma once
#include <string>

namespace vordal::datacodec {

// The codec a library file serves, named after the file: the upper-cased
// name up to "PLUGIN_FORHDF5", else up to "DATACODEC", else up to "DLL"
// (lz4Plugin_ForHdf5.dll -> LZ4, ZstdDataCodec.dll -> ZSTD, fooDll.dll -> FOO).
// The ".dll" suffix is dropped first; a ".so" name also loses its "lib"
// prefix (libZstdDataCodec.so -> ZSTD). Empty when the file is no codec.
std::wstring GetDataCodecName(const std::wstring& fileName);

}  // namespace vordal::datacodec
