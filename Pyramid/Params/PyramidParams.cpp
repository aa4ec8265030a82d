/*
 * Implements the records that carry sizes, levels, channels and compression settings between
 * pyramid code. CompressionParam holds the logic: it copies the filter's client values, and its
 * accessors read or change entries at fixed positions depending on the compression type. The other
 * constructors only store their arguments.
 */
#include "Pyramid/Params/PyramidParams.h"

#include "Pyramid/Codecs/JpegChunk.h"
#include "Pyramid/PyramidConstants.h"

namespace vordal::pyramid {

namespace {

constexpr size_t kBlockSizeValue = 0;

}  // namespace

// samples keeps its default of 0, unlike the three sizes.
ResolutionParam::ResolutionParam() : x(Size_AllOnes), y(Size_AllOnes), z(Size_AllOnes) {}

ResolutionParam::ResolutionParam(uint64_t x_, uint64_t y_, uint64_t samples_, uint64_t z_)
    : x(x_), y(y_), z(z_), samples(samples_)
{
}

CompressionParam::CompressionParam(int type, const unsigned* values, int count) : type_(type), count_(count)
{
    if (count > 0 && values != nullptr) {
        // The values are copied, so the caller's array may go away afterwards.
        values_.assign(values, values + count);
    } else if (count > 0) {
        // A count without an array is reset, so getValuesArraySize does not promise values that
        // getValues cannot give.
        count_ = 0;
    }
}

// Guards the fixed JPEG positions used below; a longer list passes too.
bool CompressionParam::hasJpegValues() const { return values_.size() >= jpegchunk::kValueCount; }

int64_t CompressionParam::getBlockSize() const
{
    if (type_ != CompressionType_LZ4) {
        return 1;
    }
    // Widening to 64 bits keeps -1 distinct from the largest unsigned value, 4294967295.
    return values_.empty() ? -1 : int64_t{values_[kBlockSizeValue]};
}

int64_t CompressionParam::getQuality() const
{
    if (type_ != CompressionType_Jpeg) {
        return 1;
    }
    return hasJpegValues() ? int64_t{values_[jpegchunk::kValueQuality]} : -1;
}

int CompressionParam::setBitsPerSample(unsigned bits)
{
    if (type_ != CompressionType_Jpeg) {
        // Reports success although nothing is stored, so callers need not test the type first.
        return 1;
    }
    if (!hasJpegValues()) {
        return 0;
    }
    values_[jpegchunk::kValueBitsPerSample] = bits;
    return 1;
}

int CompressionParam::setSamplePerPixel(int samples)
{
    if (type_ != CompressionType_Jpeg) {
        // Other types have no client value for this, so it goes into a field that getValues does
        // not show.
        samples_ = samples;
        return 1;
    }
    if (!hasJpegValues()) {
        return 0;
    }
    values_[jpegchunk::kValueSamples] = static_cast<unsigned>(samples);
    return 1;
}

int64_t CompressionParam::getSamplePerPixel() const
{
    if (type_ != CompressionType_Jpeg) {
        return samples_;
    }
    return hasJpegValues() ? int64_t{values_[jpegchunk::kValueSamples]} : -1;
}

LevelParam::LevelParam(int64_t level, const ResolutionParam& resolution, const ResolutionParam& chunk,
                       const CompressionParam& compression)
    : level_(level), resolution_(resolution), chunk_(chunk), compression_(compression)
{
}

ChannelParam::ChannelParam(int order, const std::wstring& id, int depth, int samples)
    : order_(order), id_(id), depth_(depth), samples_(samples)
{
}

}  // namespace vordal::pyramid
