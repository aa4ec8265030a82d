// The "NOX" converter: turns a file-unit header of a 1.x file into the
// 96-byte header of the current layout. The first 72 bytes (magic, lengths,
// base version, offsets, counts) keep their places; the creator tag and the
// product version that follow them are rewritten.
#include <cstring>

#include "DataConverter/BuiltInConverters.h"
#include "DataConverter/BuiltInVersionTable.h"
#include "NOXLoader/NoxFormat.h"

namespace {

namespace nox = vordal::nox;

constexpr uint64_t kConvertedHeaderSize = nox::kHeaderSize;
constexpr size_t kKeptBytes = nox::kLegacyHeaderSize;
constexpr size_t kCreatorTagOffset = nox::header::kCreatorTag;
constexpr size_t kCreatorTagSize = nox::kCreatorTagSize;
constexpr const char* kCreatorTag = nox::kLegacyCreatorTag;
constexpr size_t kProductMinorOffset = nox::header::kProductMinor;
constexpr size_t kProductMajorOffset = nox::header::kProductMajor;
constexpr size_t kTrailerOffset = nox::header::kTrailing;
constexpr int32_t kNoProduct = -1;
constexpr int64_t kTrailerValue = nox::kTrailingWord;

template <typename T>
void PutLittleEndian(unsigned char* at, T value)
{
    std::memcpy(at, &value, sizeof value);  // the system runs on little-endian hosts only
}

}  // namespace

const wchar_t* CVT_NOXC_GetName(void) { return L"NOX"; }

CVT_Result CVT_NOXC_GetTargetVersion(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations, int capacity,
                                     int* count)
{
    return vordal::cvt::BuiltInTargetVersions(sources, destinations, capacity, count);
}

CVT_Result CVT_NOXC_Convert(const wchar_t* /*dataName*/, const unsigned char* data, uint64_t dataSize,
                            const CMN_VERSION_INFO* from, const CMN_VERSION_INFO* to,
                            const CVT_EXTRA_INPUT* /*extra*/, int /*extraCount*/, unsigned char* dst,
                            uint64_t dstSize, uint64_t* size, CMN_VERSION_INFO* /*reached*/, std::string* /*text*/)
{
    if (data == nullptr || from == nullptr || to == nullptr || dataSize < kKeptBytes) {
        return CVT_RESULT_INVALID_PARAM;
    }
    if (dst == nullptr) {
        if (size == nullptr) {
            return CVT_RESULT_INVALID_PARAM;
        }
        *size = kConvertedHeaderSize;
        return CVT_RESULT_SUCCESS;
    }
    if (dstSize < kConvertedHeaderSize) {
        return CVT_RESULT_INSUFFICIENT_BUFFER;
    }
    std::memcpy(dst, data, kKeptBytes);
    std::memset(dst + kCreatorTagOffset, 0, kCreatorTagSize);
    std::memcpy(dst + kCreatorTagOffset, kCreatorTag, std::strlen(kCreatorTag));
    PutLittleEndian(dst + kProductMinorOffset, kNoProduct);
    PutLittleEndian(dst + kProductMajorOffset, kNoProduct);
    PutLittleEndian(dst + kTrailerOffset, kTrailerValue);
    return CVT_RESULT_SUCCESS;
}
