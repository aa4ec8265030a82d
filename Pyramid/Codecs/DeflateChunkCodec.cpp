/*
 * Compresses and expands chunks with zlib, accepting a stored chunk only when it expands to
 * exactly the codec's raw size. The factory derives the level from the first client value; encode
 * alone uses it, since a zlib stream can be expanded without knowing its level.
 */
#include "Pyramid/Codecs/DeflateChunkCodec.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vordal::pyramid {

namespace {

constexpr unsigned kMaxLevel = 9;

class DeflateChunkCodec : public ChunkCodec {
public:
    DeflateChunkCodec(size_t rawBytes, int level) : ChunkCodec(rawBytes), level_(level) {}

    bool encode(const uint8_t* raw, std::vector<uint8_t>& stored) const override
    {
        if (raw == nullptr) {
            return false;
        }
        // The bound leaves room for data that does not shrink. compress2 then replaces size with
        // the bytes really written, and stored is cut to that.
        uLongf size = compressBound(static_cast<uLong>(rawBytes()));
        stored.resize(size);
        if (compress2(stored.data(), &size, raw, static_cast<uLong>(rawBytes()), level_) != Z_OK) {
            return false;
        }
        stored.resize(size);
        return true;
    }

    bool decode(const uint8_t* stored, size_t storedSize, uint8_t* raw) const override
    {
        // zlib counts both buffers in uInt, so a larger size would be truncated by the casts
        // below.
        if (stored == nullptr || raw == nullptr || storedSize > std::numeric_limits<uInt>::max() ||
            rawBytes() > std::numeric_limits<uInt>::max()) {
            return false;
        }
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK) {
            return false;
        }
        stream.next_in = const_cast<Bytef*>(stored);
        stream.avail_in = static_cast<uInt>(storedSize);
        stream.next_out = raw;
        stream.avail_out = static_cast<uInt>(rawBytes());
        // Z_STREAM_END with the chunk filled exactly; a stream that wants to
        // give more, ends early or is corrupt fails.
        const int result = inflate(&stream, Z_FINISH);
        const bool exact = result == Z_STREAM_END && stream.total_out == rawBytes();
        // Frees the state that inflateInit allocated, whether or not the chunk was accepted.
        inflateEnd(&stream);
        return exact;
    }

private:
    int level_;
};

}  // namespace

std::unique_ptr<ChunkCodec> MakeDeflateChunkCodec(size_t rawBytes, const std::vector<unsigned>& values)
{
    // The limit is applied while the value is still unsigned, so 4294967295 becomes 9 and not a
    // negative level.
    const int level = values.empty() ? Z_DEFAULT_COMPRESSION : static_cast<int>(std::min(values[0], kMaxLevel));
    return std::make_unique<DeflateChunkCodec>(rawBytes, level);
}

}  // namespace vordal::pyramid
