#include "CommonImageAccess/Tiff/JpegStripRebuild.h"

#include <cstring>
#include <limits>
#include <new>

#include "CommonUtil/Logging.h"

namespace {

constexpr unsigned char kMarkerPrefix = 0xFF;
constexpr unsigned char kSoi = 0xD8;
constexpr unsigned char kSos = 0xDA;
constexpr unsigned char kDht = 0xC4;
constexpr unsigned char kDqt = 0xDB;
constexpr unsigned char kRst0 = 0xD0;
constexpr unsigned char kRestartMarkerCount = 8;
constexpr unsigned char kEoi[] = {0xFF, 0xD9};

// APP14 "Adobe", version 100, flags 0, colour transform 0: the components
// are stored as they are, so a decoder does not take three of them for YCbCr.
constexpr unsigned char kAdobeSegment[] = {0xFF, 0xEE, 0x00, 0x0E, 0x41, 0x64, 0x6F, 0x62,
                                           0x65, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00};

// A frame header's height field, counted from the segment's 0xFF.
constexpr size_t kFrameHeightOffset = 5;
constexpr uint32_t kMaxFrameHeight = 0xFFFF;
// The EOI that closes the tables, overwritten by what follows.
constexpr size_t kEoiBytes = sizeof(kEoi);
constexpr uint32_t kMinTableBytes = 4;

bool IsFrameHeader(unsigned char code)
{
    // Baseline, extended, lossless and the two arithmetic-coded sequential ones.
    return code == 0xC0 || code == 0xC1 || code == 0xC3 || code == 0xC9 || code == 0xCA;
}

// Writes into the output, never past its capacity.
class Output {
public:
    Output(unsigned char* bytes, size_t capacity, size_t offset) : bytes_(bytes), capacity_(capacity), offset_(offset)
    {
        VORDAL_ASSERT(offset_ <= capacity_);
    }
    void Append(const unsigned char* from, size_t count)
    {
        VORDAL_ASSERT(count <= capacity_ - offset_);
        std::memcpy(bytes_ + offset_, from, count);
        offset_ += count;
    }
    unsigned char* At(size_t offset) { return bytes_ + offset; }
    size_t Offset() const { return offset_; }

private:
    unsigned char* bytes_;
    const size_t capacity_;
    size_t offset_;
};

}  // namespace

int Apply_Huffman_On_JPEG(unsigned char* strip, uint32_t* numOfBytesInStrip, unsigned char* buffer,
                          size_t capacityOfBuffer, uint32_t* offsetToInsertAtInBuffer, uint32_t stripID,
                          uint32_t height)
{
    VORDAL_ASSERT(strip != nullptr && numOfBytesInStrip != nullptr && buffer != nullptr &&
                  offsetToInsertAtInBuffer != nullptr);
    VORDAL_ASSERT(height <= kMaxFrameHeight);
    const size_t n = *numOfBytesInStrip;
    VORDAL_ASSERT(n >= 1 && strip[0] == kMarkerPrefix);
    Output out(buffer, capacityOfBuffer, *offsetToInsertAtInBuffer);

    // p: the code byte of the current marker; its segment starts at p - 1.
    // A segment's full size is its two marker bytes and the stored 16-bit
    // length, which counts itself. A length the strip does not hold ends the
    // walk; a segment that is copied must lie inside the strip.
    size_t p = 1;
    const auto hasLength = [&]() { return p + 2 < n; };
    const auto segmentBytes = [&]() -> size_t { return ((static_cast<size_t>(strip[p + 1]) << 8) | strip[p + 2]) + 2; };
    const auto copiedSegmentBytes = [&]() -> size_t {
        const size_t bytes = segmentBytes();
        VORDAL_ASSERT(bytes <= n - (p - 1));
        return bytes;
    };
    bool scanFound = false;
    while (p < n) {
        const unsigned char code = strip[p];
        if (code == kSoi) {
            // The output already starts with the tables' SOI.
            if (stripID == 0) {
                out.Append(kAdobeSegment, sizeof(kAdobeSegment));
            }
            p += 2;
            continue;
        }
        if (!hasLength()) {
            break;
        }
        if (IsFrameHeader(code) && stripID == 0) {
            const size_t bytes = copiedSegmentBytes();
            VORDAL_ASSERT(bytes > kFrameHeightOffset + 1);
            const size_t at = out.Offset();
            out.Append(strip + p - 1, bytes);
            out.At(at)[kFrameHeightOffset] = static_cast<unsigned char>(height >> 8);
            out.At(at)[kFrameHeightOffset + 1] = static_cast<unsigned char>(height & 0xFF);
            p += bytes;
        } else if (code == kDht || code == kDqt) {
            const size_t bytes = copiedSegmentBytes();
            out.Append(strip + p - 1, bytes);
            p += bytes;
        } else if (code == kSos) {
            scanFound = true;
            break;
        } else {
            p += segmentBytes();
        }
    }
    if (!scanFound) {
        *offsetToInsertAtInBuffer = static_cast<uint32_t>(out.Offset());
        return 0;
    }

    const size_t scanHeaderBytes = copiedSegmentBytes();
    if (stripID == 0) {
        out.Append(strip + p - 1, scanHeaderBytes);
    } else {
        const unsigned char restart[] = {kMarkerPrefix,
                                         static_cast<unsigned char>(kRst0 | ((stripID - 1) % kRestartMarkerCount))};
        out.Append(restart, sizeof(restart));
    }
    p += scanHeaderBytes;
    // The entropy-coded data: everything after the scan header but the
    // strip's closing EOI.
    VORDAL_ASSERT(p + 1 <= n);
    out.Append(strip + p - 1, n - p - 1);
    VORDAL_ASSERT(out.Offset() <= std::numeric_limits<uint32_t>::max());
    *offsetToInsertAtInBuffer = static_cast<uint32_t>(out.Offset());
    return 1;
}

namespace vordal::cia {

std::unique_ptr<unsigned char[]> AllocateBytes(size_t count)
{
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[count == 0 ? 1 : count]);
    VORDAL_ASSERT(bytes != nullptr);
    return bytes;
}

JpegStream RebuildJpegStrip(const unsigned char* tables, uint32_t tableBytes, unsigned char* strip,
                            uint32_t stripBytes, uint32_t numOfStrips, uint32_t stripID, uint32_t height)
{
    VORDAL_ASSERT(tables != nullptr && tableBytes > kMinTableBytes);
    VORDAL_ASSERT(strip != nullptr && stripBytes >= 1);
    const size_t capacity = static_cast<size_t>(numOfStrips) * stripBytes * 2 + tableBytes;
    VORDAL_ASSERT(capacity <= std::numeric_limits<uint32_t>::max());

    JpegStream stream;
    stream.bytes = AllocateBytes(capacity);
    std::memcpy(stream.bytes.get(), tables, tableBytes);
    uint32_t offset = tableBytes - static_cast<uint32_t>(kEoiBytes);
    const int scanCopied =
        Apply_Huffman_On_JPEG(strip, &stripBytes, stream.bytes.get(), capacity, &offset, stripID, height);
    VORDAL_ASSERT(scanCopied == 1);
    VORDAL_ASSERT(kEoiBytes <= capacity - offset);
    std::memcpy(stream.bytes.get() + offset, kEoi, kEoiBytes);
    stream.size = offset + static_cast<uint32_t>(kEoiBytes);
    return stream;
}

}  // namespace vordal::cia
