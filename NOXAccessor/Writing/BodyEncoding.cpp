#include "NOXAccessor/Writing/BodyEncoding.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "NOXAccessor/Images/ImageBody.h"

namespace {

std::atomic<vordal::nox::FragmentEncoder> g_encoder{&PAL_Encode};

}  // namespace

namespace vordal::nox {

FragmentEncoder SetFragmentEncoder(FragmentEncoder encoder)
{
    return g_encoder.exchange(encoder != nullptr ? encoder : &PAL_Encode);
}

}  // namespace vordal::nox

AC_Result EncodedBody::Encode(const std::wstring& codec, const uint8_t* data, uint32_t size)
{
    if (codec == kPlainCodec) {
        m_data = data;
        m_size = size;
        return AC_RESULT_SUCCESS;
    }
    int64_t bound = 0;
    if (PAL_GetEncodeBound(codec.c_str(), size, &bound) != PAL_RESULT_SUCCESS || bound <= 0) {
        return AC_RESULT_FAILURE;
    }
    if (bound > INT32_MAX) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Not value-initialised: the codec writes what is used.
    m_encoded.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bound)]);
    if (!m_encoded) {
        return AC_RESULT_ALLOCATION_FAILED;
    }
    int encoded = 0;
    if (g_encoder.load()(codec.c_str(), data, static_cast<int>(size), m_encoded.get(), static_cast<int>(bound),
                         &encoded) != PAL_RESULT_SUCCESS ||
        encoded < 0 || encoded > bound) {
        m_encoded.reset();
        return AC_RESULT_FAILURE;
    }
    m_data = m_encoded.get();
    m_size = static_cast<uint32_t>(encoded);
    return AC_RESULT_SUCCESS;
}
