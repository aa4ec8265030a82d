#pragma once
// Value records that describe a pyramid: sizes, levels, channels and the
// compression of a level.
#include <cstdint>
#include <string>
#include <vector>

namespace vordal::pyramid {

// A size or chunk size: width x, height y, Z planes z and samples.
class ResolutionParam {
public:
    // x, y and z all ones.
    ResolutionParam();
    // Note the order: samples before z.
    ResolutionParam(uint64_t x, uint64_t y, uint64_t samples, uint64_t z);
    virtual ~ResolutionParam() = default;
    ResolutionParam(const ResolutionParam&) = default;
    ResolutionParam& operator=(const ResolutionParam&) = default;

    uint64_t getX() const { return x; }
    uint64_t getY() const { return y; }
    uint64_t getZ() const { return z; }
    uint64_t getSamples() const { return samples; }

    uint64_t x;
    uint64_t y;
    uint64_t z;
    uint64_t samples = 0;
};

// Compression type (CompressionType_*) and the filter's client values.
class CompressionParam {
public:
    CompressionParam() = default;
    // Copies count values when count > 0.
    CompressionParam(int type, const unsigned* values, int count);
    virtual ~CompressionParam() = default;
    CompressionParam(const CompressionParam&) = default;
    CompressionParam& operator=(const CompressionParam&) = default;

    int getType() const { return type_; }
    // Null when there are none.
    const unsigned* getValues() const { return values_.empty() ? nullptr : values_.data(); }
    int getValuesArraySize() const { return count_; }
    // LZ4: value 0 (-1 without values); other types 1.
    int64_t getBlockSize() const;
    // JPEG: value 4 (-1 without all five values); other types 1.
    int64_t getQuality() const;
    // JPEG: sets value 2 (0 without all five values, else 1); others 1.
    int setBitsPerSample(unsigned bits);
    // JPEG: sets value 3 (0 without all five values, else 1); others set the
    // samples field and give 1.
    int setSamplePerPixel(int samples);
    // JPEG: value 3 (-1 without all five values); others the samples field.
    int64_t getSamplePerPixel() const;

private:
    bool hasJpegValues() const;

    int type_ = 0;
    std::vector<unsigned> values_;
    int count_ = 0;
    int samples_ = 0;
};

// One resolution level: its number, size, chunk size and compression.
class LevelParam {
public:
    LevelParam() = default;
    LevelParam(int64_t level, const ResolutionParam& resolution, const ResolutionParam& chunk,
               const CompressionParam& compression);
    virtual ~LevelParam() = default;
    LevelParam(const LevelParam&) = default;
    LevelParam& operator=(const LevelParam&) = default;

    int64_t getPyramidLevel() const { return level_; }
    ResolutionParam getResolution() const { return resolution_; }
    ResolutionParam getChunk() const { return chunk_; }
    CompressionParam getCompression() const { return compression_; }

private:
    int64_t level_ = -1;
    ResolutionParam resolution_;
    ResolutionParam chunk_;
    CompressionParam compression_;
};

// One channel: its order (group "Channel_" + order), id (dataset name),
// bits per sample and samples per pixel.
class ChannelParam {
public:
    ChannelParam() = default;
    ChannelParam(int order, const std::wstring& id, int depth, int samples);
    virtual ~ChannelParam() = default;
    ChannelParam(const ChannelParam&) = default;
    ChannelParam& operator=(const ChannelParam&) = default;

    int getOrder() const { return order_; }
    const std::wstring& getId() const { return id_; }
    int getDepth() const { return depth_; }
    int getSamplePerPixel() const { return samples_; }

private:
    int order_ = -1;
    std::wstring id_;
    int depth_ = -1;
    int samples_ = -1;
};

}  // namespace vordal::pyramid
