#pragma once
// Turns a strip of a TIFF JPEG (compression 7) directory, an abbreviated
// stream whose tables stand once in the directory's JPEGTables, into a
// stand-alone JPEG stream that any decoder reads.
#include <cstddef>
#include <cstdint>
#include <memory>

// Appends strip stripID, rewritten, to buffer at *offsetToInsertAtInBuffer
// and advances the offset. Strip 0 gets the Adobe segment (components stored
// without colour transform) and its frame header with the frame height set
// to height; a later strip contributes its tables and, in place of its scan
// header, a restart marker. The strip's closing two bytes (its EOI) are left
// out. Answers 1 when a scan was found and copied, 0 otherwise. A segment
// reaching past the strip's bytes or the buffer's capacity, a strip that does
// not start with 0xFF and a height above 65535 are assertions.
int Apply_Huffman_On_JPEG(unsigned char* strip, uint32_t* numOfBytesInStrip, unsigned char* buffer,
                          size_t capacityOfBuffer, uint32_t* offsetToInsertAtInBuffer, uint32_t stripID,
                          uint32_t height);

namespace vordal::cia {

// A stand-alone JPEG stream and its length.
struct JpegStream {
    std::unique_ptr<unsigned char[]> bytes;
    uint32_t size = 0;
};

// The tables without their EOI, strip stripID rewritten, EOI. The buffer
// holds numOfStrips × 2 × the strip's bytes + the tables' bytes. Tables of 4
// bytes or fewer and a strip without a scan are assertions.
JpegStream RebuildJpegStrip(const unsigned char* tables, uint32_t tableBytes, unsigned char* strip,
                            uint32_t stripBytes, uint32_t numOfStrips, uint32_t stripID, uint32_t height);

// new[] that turns a failed allocation into an assertion.
std::unique_ptr<unsigned char[]> AllocateBytes(size_t count);

}  // namespace vordal::cia
