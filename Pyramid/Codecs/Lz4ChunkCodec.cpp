/*
 * Splits a chunk into blocks and compresses each with LZ4 on its own, keeping a block raw when
 * that saves nothing; decoding walks the same sequence. No flag marks a raw block: a stored size
 * equal to the block's decoded length means raw, so encode and decode must keep to that rule
 * together. The decoder takes the block size from the chunk's header, not from the codec's
 * setting, so chunks written with another block size still decode.
 */
#include "Pyramid/Codecs/Lz4ChunkCodec.h"

#include <lz4.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "Pyramid/Codecs/BigEndian.h"

namespace vordal::pyramid {

namespace {

constexpr size_t kDecodedSizeBytes = 8;
constexpr size_t kBlockSizeBytes = 4;
constexpr size_t kHeaderBytes = kDecodedSizeBytes + kBlockSizeBytes;
constexpr size_t kStoredSizeBytes = 4;
constexpr uint64_t kDefaultBlockBytes = 1u << 30;

class Lz4ChunkCodec : public ChunkCodec {
public:
    Lz4ChunkCodec(size_t rawBytes, uint64_t blockBytes)
        : ChunkCodec(rawBytes), blockBytes_(std::min<uint64_t>(blockBytes, rawBytes))
    {
    }

    bool encode(const uint8_t* raw, std::vector<uint8_t>& stored) const override
    {
        const size_t total = rawBytes();
        const size_t blockBytes = static_cast<size_t>(blockBytes_);
        if (raw == nullptr || blockBytes == 0 || blockBytes > static_cast<size_t>(LZ4_MAX_INPUT_SIZE)) {
            return false;
        }
        // Rounds up: 10 bytes in blocks of 4 give (10 + 3) / 4 = 3 blocks, of 4, 4 and 2 bytes.
        const size_t blocks = (total + blockBytes - 1) / blockBytes;
        const size_t bound = static_cast<size_t>(LZ4_compressBound(static_cast<int>(blockBytes)));
        // Reserves the worst case for each block, so the buffer never moves inside the loop; the
        // final resize cuts it to what was used.
        stored.resize(kHeaderBytes + blocks * (kStoredSizeBytes + bound));
        WriteBigEndian(total, stored.data(), kDecodedSizeBytes);
        WriteBigEndian(blockBytes, stored.data() + kDecodedSizeBytes, kBlockSizeBytes);
        size_t out = kHeaderBytes;
        for (size_t done = 0; done < total; done += blockBytes) {
            const int length = static_cast<int>(std::min(blockBytes, total - done));
            uint8_t* block = stored.data() + out + kStoredSizeBytes;
            int written = LZ4_compress_default(reinterpret_cast<const char*>(raw + done), reinterpret_cast<char*>(block),
                                               length, static_cast<int>(bound));
            if (written <= 0) {
                return false;
            }
            // An equal size must be replaced too, because decode would read it as raw. The copy
            // fits, as LZ4's bound is never below the input length.
            if (written >= length) {
                std::memcpy(block, raw + done, static_cast<size_t>(length));
                written = length;
            }
            WriteBigEndian(static_cast<uint64_t>(written), stored.data() + out, kStoredSizeBytes);
            out += kStoredSizeBytes + static_cast<size_t>(written);
        }
        stored.resize(out);
        return true;
    }

    bool decode(const uint8_t* stored, size_t storedSize, uint8_t* raw) const override
    {
        if (stored == nullptr || raw == nullptr || storedSize < kHeaderBytes ||
            ReadBigEndian(stored, kDecodedSizeBytes) != rawBytes()) {
            return false;
        }
        const uint64_t blockBytes = ReadBigEndian(stored + kDecodedSizeBytes, kBlockSizeBytes);
        if (blockBytes == 0) {
            return false;
        }
        size_t in = kHeaderBytes;
        const size_t total = rawBytes();
        for (size_t done = 0; done < total;) {
            const size_t length = static_cast<size_t>(std::min<uint64_t>(blockBytes, total - done));
            // in never passes storedSize, so the subtraction cannot wrap around.
            if (storedSize - in < kStoredSizeBytes) {
                return false;
            }
            const uint64_t blockStored = ReadBigEndian(stored + in, kStoredSizeBytes);
            in += kStoredSizeBytes;
            if (blockStored > storedSize - in || blockStored > length) {
                return false;
            }
            // Only LZ4 is limited to int sizes, so a raw block may be longer than INT_MAX. An LZ4
            // block that yields fewer bytes than length fails the chunk.
            if (blockStored == length) {
                std::memcpy(raw + done, stored + in, length);
            } else if (length > static_cast<size_t>(INT_MAX) ||
                       LZ4_decompress_safe(reinterpret_cast<const char*>(stored + in), reinterpret_cast<char*>(raw + done),
                                           static_cast<int>(blockStored), static_cast<int>(length)) !=
                           static_cast<int>(length)) {
                return false;
            }
            in += static_cast<size_t>(blockStored);
            done += length;
        }
        return true;
    }

private:
    uint64_t blockBytes_;
};

}  // namespace

std::unique_ptr<ChunkCodec> MakeLz4ChunkCodec(size_t rawBytes, const std::vector<unsigned>& values)
{
    // A value above LZ4_MAX_INPUT_SIZE passes here; encode then refuses it unless the cap to the
    // chunk size brings it below that limit.
    const uint64_t blockBytes = values.empty() || values[0] == 0 ? kDefaultBlockBytes : values[0];
    return std::make_unique<Lz4ChunkCodec>(rawBytes, blockBytes);
}

}  // namespace vordal::pyramid
