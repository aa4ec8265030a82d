// Rebuilding the body of a metainfo or frame-properties block from its
// sections, each delivered at its expected version.
#include <cstdio>
#include <cstring>

#include "NOXLoader/NoxBlockAccess.h"
#include "NOXLoader/NoxFormat.h"
#include "NOXLoader/NoxReaderRegistry.h"

namespace nox = vordal::nox;

namespace {

constexpr char kUnregistered[] = "NOXL_GetMetainfoBlockBody err1";
constexpr char kSizeFailed[] = "NOXL_GetMetainfoBlockBody err2";
constexpr char kBufferShort[] = "NOXL_GetMetainfoBlockBody err3";

// Stands in for sections delivered without a product version before any section has brought one.
constexpr CMN_VERSION_INFO kFirstRunningVersion = {{2, 1}, {1, 1}};
// The product of -1 shows after the call whether a product version was delivered.
constexpr CMN_VERSION_INFO kVersionPreset = {{2, 1}, {-1, -1}};
constexpr int32_t kNotGiven = -1;

// An incompletely converted section still has a body that can be written, so it does not stop the
// rebuild.
bool Accepted(NOXL_Result result)
{
    return result == NOXL_RESULT_SUCCESS || result == NOXL_RESULT_CONVERSION_INCOMPLETE;
}

// A section header as the rebuild writes it: the file code, then base and
// product of the delivered version, each with its further parts unset.
void PutSectionHeader(uint8_t* at, int32_t fileCode, const CMN_VERSION_INFO& version)
{
    // Major comes before minor here, the reverse of the unit header. File code 2 at 2.1 with
    // product 1.1 becomes 2, 2, 1, -1, -1, 1, 1, -1, -1.
    const int32_t fields[] = {fileCode,
                              version.base.unMajor,
                              version.base.unMinor,
                              kNotGiven,
                              kNotGiven,
                              version.product.unMajor,
                              version.product.unMinor,
                              kNotGiven,
                              kNotGiven};
    static_assert(sizeof fields == nox::kSectionHeaderSize);
    for (size_t i = 0; i < std::size(fields); ++i) {
        nox::PutLE<int32_t>(at + i * sizeof(int32_t), fields[i]);
    }
}

// Releases a section handle at the end of a scope.
struct SectionRelease {
    tagNOXL_SECTION* section;
    ~SectionRelease() { NOXL_ReleaseSection(section); }
};

}  // namespace

// Without a buffer this only measures; with one it also writes, and both go through the same walk.
// Sections of 100 and 50 bytes give 8 + (36 + 100) + (36 + 50) = 230. The size is set only on
// success.
NOXL_Result NOXL_GetMetainfoBlockBody(tagNOXL_BLOCK* handle, void* buffer, uint64_t bufferSize, uint64_t* size)
{
    tagNOXL_BLOCK* const block = NOXL_GetBlockFromBlockHandle(handle);
    if (block == nullptr || block->owner == nullptr || size == nullptr) {
        std::puts(kUnregistered);
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (block->blockType == NOXL_BLOCK_IMAGE_SET_METAINFO && block->sections.empty()) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    auto* const out = static_cast<uint8_t*>(buffer);
    // Ensures that position starts within the buffer, which the subtraction for room below relies
    // on.
    if (out != nullptr && bufferSize < nox::kBlockHeaderSize) {
        std::puts(kBufferShort);
        return NOXL_RESULT_INSUFFICIENT_BUFFER;
    }
    uint64_t position = nox::kBlockHeaderSize;
    CMN_VERSION_INFO running = kFirstRunningVersion;
    // The walk starts at the first section whatever a caller's walk left.
    block->sectionCursor[1] = 0;
    for (;;) {
        tagNOXL_SECTION* section = nullptr;
        const NOXL_Result next = NOXL_GetNextSection(block, &section, NOXL_SECONDARY_CURSOR);
        if (next == NOXL_RESULT_NO_SECTION) {
            break;
        }
        if (next != NOXL_RESULT_SUCCESS) {
            return next;
        }
        // Built only once there is a handle, and releases it on every way out of this round, early
        // returns included.
        const SectionRelease release{section};
        uint64_t sectionSize = 0;
        NOXL_Result result = NOXL_GetSectionBody(section, nullptr, 0, &sectionSize, nullptr);
        if (!Accepted(result)) {
            std::puts(kSizeFailed);
            return result;
        }
        const uint64_t room = out != nullptr ? bufferSize - position : 0;
        // Compared in two steps so that neither a sum can overflow nor the difference wrap when
        // fewer than 36 bytes are left.
        if (out != nullptr && (room < nox::kSectionHeaderSize || room - nox::kSectionHeaderSize < sectionSize)) {
            std::puts(kBufferShort);
            return NOXL_RESULT_INSUFFICIENT_BUFFER;
        }
        if (out != nullptr) {
            CMN_VERSION_INFO version = kVersionPreset;
            uint64_t delivered = 0;
            result = NOXL_GetSectionBody(section, out + position + nox::kSectionHeaderSize, sectionSize, &delivered,
                                         &version);
            if (!Accepted(result)) {
                return result;
            }
            // The space check and the advance of position both use the measured size, so a
            // different delivered length would leave the following section in the wrong place.
            if (delivered != sectionSize) {
                return NOXL_RESULT_READ_FAILED;
            }
            // The whole version is replaced, base included. After a section delivered at 2.1 with
            // product 1.3, one without a product is also labelled 2.1 and 1.3.
            if (version.product.unMajor == kNotGiven) {
                version = running;
            } else {
                running = version;
            }
            // Written after the body because the version is known only then; it fills the 36 bytes
            // left free in front.
            PutSectionHeader(out + position, NOXL_GetSectionTypeFromInt(section->sectionType), version);
        }
        position += nox::kSectionHeaderSize + sectionSize;
    }
    *size = position;
    if (out != nullptr) {
        // The block header in front of the rebuilt body; zeros when the body
        // outgrew what a block can hold.
        const uint64_t bodySize = position - nox::kBlockHeaderSize;
        // The limit concerns only the header fields: an oversized body is still written, with its
        // full size reported and success returned.
        const bool fits = bodySize <= static_cast<uint64_t>(nox::kMaxBlockBodySize);
        const int32_t code =
            block->blockType == NOXL_BLOCK_FRAME_PROPERTIES ? nox::kBlockFrameProperties : nox::kBlockMetainfo;
        nox::PutLE<int32_t>(out, fits ? static_cast<int32_t>(bodySize) : 0);
        nox::PutLE<int32_t>(out + nox::kBlockTypeOffset, fits ? code : 0);
    }
    return NOXL_RESULT_SUCCESS;
}
