/*
 * Converts between raw 8-bit pixel rows and one baseline JPEG through libjpeg, for parameters that
 * were first checked against the filter's client values. The encoder and decoder rely on that
 * check and do not repeat it. Each direction keeps its libjpeg state in one struct on the public
 * function's frame and hands it to a Run function, which sets the jump target before its first
 * libjpeg call on that state. A libjpeg error lands back there, where libjpeg's memory is released
 * and false returned. Compressed bytes collect in a malloc buffer that outlives the jump.
 */
#include "Pyramid/Codecs/JpegChunk.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace vordal::jpegchunk {

namespace {

// Largest width or height a JPEG frame header holds.
constexpr unsigned kMaxDimension = JPEG_MAX_DIMENSION;
constexpr unsigned kGraySamples = 1;
constexpr unsigned kColourSamples = 3;

// libjpeg's default error handler ends the process; this one jumps back to
// the call and keeps warnings (corrupt or cut data) silent but counted.
struct ErrorTrap {
    // Must stay the first member: JumpBack casts the jpeg_error_mgr pointer libjpeg carries back
    // to the ErrorTrap around it.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// libjpeg passes level -1 for a warning and 0 or more for trace messages, so only warnings reach
// the count that RunDecompression tests at its end.
void CountMessage(j_common_ptr info, int level)
{
    if (level < 0) {
        ++info->err->num_warnings;
    }
}

void SilentOutput(j_common_ptr /*info*/) {}

void InstallTrap(ErrorTrap& trap)
{
    // Fills in all the default handlers, so the three replacements have to come after it.
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JumpBack;
    trap.manager.emit_message = CountMessage;
    trap.manager.output_message = SilentOutput;
}

// Serves as the input space when encoding and the output space when decoding, so raw pixels have
// the same layout in both directions.
J_COLOR_SPACE ColourSpace(unsigned samples) { return samples == kGraySamples ? JCS_GRAYSCALE : JCS_RGB; }

// Output of the compressor in a buffer this code owns, so that a jump out
// of libjpeg never leaves it pointing at memory libjpeg has freed.
constexpr size_t kFirstOutputBytes = 1u << 16;

struct Destination {
    jpeg_destination_mgr manager;
    unsigned char* data = nullptr;
    size_t capacity = 0;
    size_t size = 0;
};

Destination& DestinationOf(j_compress_ptr info) { return *reinterpret_cast<Destination*>(info->dest); }

void StartOutput(j_compress_ptr info)
{
    Destination& destination = DestinationOf(info);
    destination.data = static_cast<unsigned char*>(std::malloc(kFirstOutputBytes));
    if (destination.data == nullptr) {
        ERREXIT(info, JERR_OUT_OF_MEMORY);
    }
    destination.capacity = kFirstOutputBytes;
    destination.manager.next_output_byte = destination.data;
    destination.manager.free_in_buffer = destination.capacity;
}

// libjpeg calls this when the buffer is full, so the whole capacity counts as used: 65536 bytes
// become 131072, and writing resumes at offset 65536 with 65536 bytes free.
boolean GrowOutput(j_compress_ptr info)
{
    Destination& destination = DestinationOf(info);
    const size_t used = destination.capacity;
    auto* grown = static_cast<unsigned char*>(std::realloc(destination.data, used * 2));
    // A failed realloc leaves the old block valid and still held in data, where EncodeJpegChunk
    // frees it.
    if (grown == nullptr) {
        ERREXIT(info, JERR_OUT_OF_MEMORY);
    }
    destination.data = grown;
    destination.capacity = used * 2;
    destination.manager.next_output_byte = grown + used;
    destination.manager.free_in_buffer = destination.capacity - used;
    return TRUE;
}

void FinishOutput(j_compress_ptr info)
{
    Destination& destination = DestinationOf(info);
    // With a capacity of 65536 and 60000 bytes still free, the JPEG is 5536 bytes long.
    destination.size = destination.capacity - destination.manager.free_in_buffer;
}

// Everything the jumps may leave behind lives here, outside registers.
struct Compression {
    ErrorTrap trap;
    jpeg_compress_struct info;
    Destination destination;
};

struct Decompression {
    ErrorTrap trap;
    jpeg_decompress_struct info;
};

bool RunCompression(Compression& c, const JpegChunkParams& params, const uint8_t* raw)
{
    InstallTrap(c.trap);
    c.info.err = &c.trap.manager;
    if (setjmp(c.trap.jump) != 0) {
        jpeg_destroy_compress(&c.info);
        return false;
    }
    // Clears the struct but keeps err, so the error manager is set before this call and the
    // destination after it.
    jpeg_create_compress(&c.info);
    c.destination.manager.init_destination = StartOutput;
    c.destination.manager.empty_output_buffer = GrowOutput;
    c.destination.manager.term_destination = FinishOutput;
    c.info.dest = &c.destination.manager;
    c.info.image_width = params.width;
    c.info.image_height = params.height;
    c.info.input_components = static_cast<int>(params.samples);
    c.info.in_color_space = ColourSpace(params.samples);
    // Chooses the JPEG's own colour space from in_color_space, so the input fields must be set
    // first. The quality then scales the default tables, and TRUE keeps their entries within the
    // 255 that baseline allows.
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, static_cast<int>(params.quality), TRUE);
    jpeg_start_compress(&c.info, TRUE);
    const size_t stride = size_t{params.width} * params.samples;
    while (c.info.next_scanline < c.info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(raw + c.info.next_scanline * stride);
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    jpeg_destroy_compress(&c.info);
    return true;
}

// Runs on the header alone, so a chunk of another shape is refused before any row is written to
// raw.
bool HeaderMatches(const jpeg_decompress_struct& info, const JpegChunkParams& params)
{
    return info.image_width == params.width && info.image_height == params.height &&
           info.num_components == static_cast<int>(params.samples) && info.data_precision == kBitsPerSample &&
           !info.progressive_mode;
}

bool RunDecompression(Decompression& d, const JpegChunkParams& params, const uint8_t* stored, size_t storedSize,
                      uint8_t* raw)
{
    InstallTrap(d.trap);
    d.info.err = &d.trap.manager;
    if (setjmp(d.trap.jump) != 0) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, stored, static_cast<unsigned long>(storedSize));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK || !HeaderMatches(d.info, params)) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    d.info.out_color_space = ColourSpace(params.samples);
    jpeg_start_decompress(&d.info);
    // The rows below use a stride taken from params, so the size libjpeg will really output has to
    // agree with it.
    if (d.info.output_width != params.width || d.info.output_height != params.height ||
        d.info.output_components != static_cast<int>(params.samples)) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    const size_t stride = size_t{params.width} * params.samples;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = raw + d.info.output_scanline * stride;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1) {
            jpeg_destroy_decompress(&d.info);
            return false;
        }
    }
    jpeg_finish_decompress(&d.info);
    // Cut data does not stop libjpeg: its memory source supplies an end marker with a warning and
    // decoding goes on. The warning count is what makes such a chunk fail, after raw has already
    // been written.
    const bool clean = d.trap.manager.num_warnings == 0;
    jpeg_destroy_decompress(&d.info);
    return clean;
}

}  // namespace

std::optional<JpegChunkParams> ParamsFromValues(const unsigned* values, size_t count)
{
    if (values == nullptr || count != kValueCount || values[kValueBitsPerSample] != kBitsPerSample) {
        return std::nullopt;
    }
    JpegChunkParams params;
    params.width = values[kValueWidth];
    params.height = values[kValueHeight];
    params.samples = values[kValueSamples];
    if (params.width == 0 || params.height == 0 || params.width > kMaxDimension || params.height > kMaxDimension ||
        (params.samples != kGraySamples && params.samples != kColourSamples)) {
        return std::nullopt;
    }
    const unsigned quality = values[kValueQuality];
    // Quality is clamped rather than refused: 0 becomes 1 and 250 becomes 100.
    params.quality = quality < kMinQuality ? kMinQuality : (quality > kMaxQuality ? kMaxQuality : quality);
    return params;
}

// Height comes first in dataset order: an RGB chunk 512 wide and 256 high has the dimensions [256,
// 512, 1, 3].
bool ChunkMatches(const JpegChunkParams& params, const uint64_t (&chunkDims)[4], size_t elementBytes)
{
    return elementBytes == 1 && chunkDims[0] == params.height && chunkDims[1] == params.width && chunkDims[2] == 1 &&
           chunkDims[3] == params.samples;
}

bool EncodeJpegChunk(const JpegChunkParams& params, const uint8_t* raw, std::vector<uint8_t>& stored)
{
    if (raw == nullptr) {
        return false;
    }
    Compression c;
    const bool done = RunCompression(c, params, raw);
    if (done) {
        stored.assign(c.destination.data, c.destination.data + c.destination.size);
    }
    // Needed on both outcomes, as jpeg_destroy_compress does not free this buffer. The pointer is
    // still null when the failure came before StartOutput, which free accepts.
    std::free(c.destination.data);
    return done;
}

bool DecodeJpegChunk(const JpegChunkParams& params, const uint8_t* stored, size_t storedSize, uint8_t* raw)
{
    // jpeg_mem_src takes an unsigned long, which has 32 bits on some platforms; a larger size is
    // refused here instead of being cut by the cast.
    if (stored == nullptr || raw == nullptr || storedSize == 0 ||
        storedSize > std::numeric_limits<unsigned long>::max()) {
        return false;
    }
    Decompression d;
    return RunDecompression(d, params, stored, storedSize, raw);
}

}  // namespace vordal::jpegchunk
