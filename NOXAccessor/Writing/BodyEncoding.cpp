/*
 * Decides whether a fragment fits its frame and turns it into the bytes to be stored.
 * CheckBodySize judges the declared size first; a size it accepts also fits the int that Encode
 * passes to the codec. Encode then points at the caller's bytes or at a buffer of its own. The
 * encoder is one pointer shared by all bodies.
 */
#include "NOXAccessor/Writing/BodyEncoding.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Images/ImageBody.h"
#include "PlatformAbstractionLayer/Lz4Codec.h"

namespace {

// Atomic, so a swap during an encode on another thread gives that thread either the old or the new
// function.
std::atomic<vordal::nox::FragmentEncoder> g_encoder{&PAL_Encode};

// A frame's plain bytes are counted in the format's 32-bit fields (block
// sizes, the fragment positions of image headers).
constexpr uint64_t kMaxFrameBytes = INT32_MAX;

}  // namespace

AC_Result CheckBodySize(const std::wstring& codec, uint64_t frameBytes, uint64_t size)
{
    // Testing size alone first keeps a huge value from wrapping the sum. After 2147483000 bytes,
    // 647 more just fit and 648 are refused.
    if (size > kMaxFrameBytes || frameBytes + size > kMaxFrameBytes) {
        NOXA_LOG_ERROR(L"Frame of " + std::to_wstring(frameBytes + size) + L" bytes refused: a frame holds at most " +
                       std::to_wstring(kMaxFrameBytes) + L" bytes (2^31 - 1)");
        return AC_RESULT_INVALID_PARAM;
    }
    // The LZ4 limit lies below 2^31 - 1, so a body can pass the first test and fail here.
    if (codec == vordal::lz4codec::kName && size > static_cast<uint64_t>(vordal::lz4codec::kMaxInputSize)) {
        NOXA_LOG_ERROR(L"Body of " + std::to_wstring(size) + L" bytes refused: the LZ4 codec takes at most " +
                       std::to_wstring(vordal::lz4codec::kMaxInputSize) + L" bytes (LZ4_MAX_INPUT_SIZE) in one piece");
        return AC_RESULT_INVALID_PARAM;
    }
    return AC_RESULT_SUCCESS;
}

namespace vordal::nox {

FragmentEncoder SetFragmentEncoder(FragmentEncoder encoder)
{
    return g_encoder.exchange(encoder != nullptr ? encoder : &PAL_Encode);
}

}  // namespace vordal::nox

AC_Result EncodedBody::Encode(const std::wstring& codec, const uint8_t* data, uint32_t size)
{
    // Nothing is copied: the caller's buffer must stay valid as long as Data() is used.
    if (codec == kPlainCodec) {
        m_data = data;
        m_size = size;
        return AC_RESULT_SUCCESS;
    }
    int64_t bound = 0;
    if (PAL_GetEncodeBound(codec.c_str(), size, &bound) != PAL_RESULT_SUCCESS || bound <= 0) {
        return AC_RESULT_FAILURE;
    }
    // The worst-case size can exceed the input size, and the encoder takes its capacity as an int.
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
