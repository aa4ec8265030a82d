/*
 * Chooses the codec for a chunk's filter and implements the plain and JPEG ones; deflate and LZ4
 * come from their own factories. The factories here get the decoded size from ChunkShape::RawBytes
 * or check the JPEG parameters against the shape, so a codec's size is fixed when it is made. An
 * unusable shape gives a null pointer, which callers must test for.
 */
#include "Pyramid/Codecs/ChunkCodec.h"

#include <cstring>
#include <optional>

#include "Pyramid/Codecs/DeflateChunkCodec.h"
#include "Pyramid/Codecs/JpegChunk.h"
#include "Pyramid/Codecs/Lz4ChunkCodec.h"
#include "Pyramid/PyramidConstants.h"

namespace vordal::pyramid {

namespace {

class PlainChunkCodec : public ChunkCodec {
public:
    using ChunkCodec::ChunkCodec;

    bool encode(const uint8_t* raw, std::vector<uint8_t>& stored) const override
    {
        if (raw == nullptr) {
            return false;
        }
        stored.assign(raw, raw + rawBytes());
        return true;
    }

    bool decode(const uint8_t* stored, size_t storedSize, uint8_t* raw) const override
    {
        // The sizes must be equal: a longer chunk would make the copy write past raw, and a
        // shorter one would leave its end unfilled.
        if (stored == nullptr || raw == nullptr || storedSize != rawBytes()) {
            return false;
        }
        std::memcpy(raw, stored, storedSize);
        return true;
    }
};

class JpegChunkCodec : public ChunkCodec {
public:
    // The decoded size comes from the parameters, not the shape, which is why MakeJpegCodec
    // compares the two before it constructs this.
    explicit JpegChunkCodec(const jpegchunk::JpegChunkParams& params) : ChunkCodec(params.RawBytes()), params_(params)
    {
    }

    bool encode(const uint8_t* raw, std::vector<uint8_t>& stored) const override
    {
        return jpegchunk::EncodeJpegChunk(params_, raw, stored);
    }

    bool decode(const uint8_t* stored, size_t storedSize, uint8_t* raw) const override
    {
        return jpegchunk::DecodeJpegChunk(params_, stored, storedSize, raw);
    }

private:
    jpegchunk::JpegChunkParams params_;
};

std::unique_ptr<ChunkCodec> MakeJpegCodec(const std::vector<unsigned>& values, const ChunkShape& shape)
{
    const std::optional<jpegchunk::JpegChunkParams> params = jpegchunk::ParamsFromValues(values.data(), values.size());
    // The order matters, as params may be dereferenced only once it is known to hold a value.
    if (!params || !jpegchunk::ChunkMatches(*params, shape.dims, shape.elementBytes)) {
        return nullptr;
    }
    return std::make_unique<JpegChunkCodec>(*params);
}

}  // namespace

size_t ChunkShape::RawBytes() const
{
    uint64_t bytes = elementBytes;
    for (const uint64_t dim : dims) {
        // Testing for 0 first keeps the division valid, and the division keeps the product from
        // wrapping. Dimensions 256, 256, 1, 3 with 2-byte elements go from 2 to 512, 131072,
        // 131072 and 393216 bytes.
        if (dim == 0 || bytes > kMaxChunkBytes / dim) {
            return 0;
        }
        bytes *= dim;
    }
    return bytes > kMaxChunkBytes ? 0 : static_cast<size_t>(bytes);
}

std::unique_ptr<ChunkCodec> MakePlainCodec(const ChunkShape& shape)
{
    const size_t rawBytes = shape.RawBytes();
    return rawBytes == 0 ? nullptr : std::make_unique<PlainChunkCodec>(rawBytes);
}

std::unique_ptr<ChunkCodec> MakeChunkCodec(int filter, const std::vector<unsigned>& values, const ChunkShape& shape)
{
    const size_t rawBytes = shape.RawBytes();
    if (rawBytes == 0) {
        return nullptr;
    }
    switch (filter) {
        case FilterType_None:
            return std::make_unique<PlainChunkCodec>(rawBytes);
        case FilterType_Deflate:
            return MakeDeflateChunkCodec(rawBytes, values);
        case CustomFilterType_LZ4:
            return MakeLz4ChunkCodec(rawBytes, values);
        case CustomFilterType_Jpeg:
            return MakeJpegCodec(values, shape);
        default:
            return nullptr;
    }
}

}  // namespace vordal::pyramid
