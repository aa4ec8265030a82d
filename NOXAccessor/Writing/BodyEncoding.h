#pragma once
// A fragment as it is stored: the host's bytes for "NONE", else the bytes
// the channel's data codec makes of them, encoded before anything of the
// fragment is written.
#include <cstdint>
#include <memory>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"

class EncodedBody {
public:
    const uint8_t* Data() const { return m_data; }
    uint32_t Size() const { return m_size; }

    // 1 for a body past the codec's 32-bit sizes, 8 when the codec fails.
    AC_Result Encode(const std::wstring& codec, const uint8_t* data, uint32_t size);

private:
    std::unique_ptr<uint8_t[]> m_encoded;
    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
};

// 0 when a body of size bytes, after frameBytes already written of its
// frame, can be stored with the codec; otherwise 1, logged with the limit
// it passes. Judged on the declared size alone, before anything is read or
// written.
AC_Result CheckBodySize(const std::wstring& codec, uint64_t frameBytes, uint64_t size);

namespace vordal::nox {

// The encoder of stored fragments (PAL_Encode by default); replaceable by
// tests. Returns the previous one.
using FragmentEncoder = PAL_Result (*)(const wchar_t* codec, const void* input, int inputSize, void* output,
                                       int outputCapacity, int* outputSize);
FragmentEncoder SetFragmentEncoder(FragmentEncoder encoder);

}  // namespace vordal::nox
