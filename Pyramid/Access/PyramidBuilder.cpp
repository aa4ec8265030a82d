/*
 * Gathers channel and level descriptions in memory, then creates or fills the datasets of one
 * channel and time index per call. The addLevel forms end in the ResolutionParam one, which checks
 * the sizes and assigns the number. build and buildFrom first ask canBuild and then walk the
 * levels added so far, so a level added later is not covered by an earlier call. build creates new
 * datasets, while buildFrom lets a LevelDataWriter copy them from another pyramid.
 */
#include "Pyramid/Access/PyramidBuilder.h"

#include <algorithm>

#include "Pyramid/Access/PyramidAccessor.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/PyramidConstants.h"

namespace vordal::pyramid {

namespace {

constexpr uint64_t kMaxElements = static_cast<uint64_t>(INT64_MAX);

// What a refusal in the checks of the public forms returns.
LevelParam RefusedLevel(uint64_t samples)
{
    // Level -1 marks the refusal; the requested sample count is handed back in both size records.
    const ResolutionParam size(Size_AllOnes, Size_AllOnes, samples, 1);
    return LevelParam(-1, size, size, CompressionParam(CompressionType_Unknown, nullptr, -1));
}

}  // namespace

PyramidBuilder::PyramidBuilder(std::unique_ptr<ModalityGroup> group) : group_(std::move(group)) {}

PyramidBuilder::~PyramidBuilder() = default;

ChannelParam PyramidBuilder::addChannel(int order, const std::wstring& id, int depth, int samples)
{
    // The id alone must be unique, so a known id is refused under a different order too.
    const bool known = std::any_of(channels_.begin(), channels_.end(),
                                   [&](const ChannelParam& channel) { return channel.getId() == id; });
    if (order < 0 || id.empty() || known || depth < Depth_8) {
        return ChannelParam();
    }
    // A depth of 12 becomes 16 and 20 becomes 32, while 24 is a multiple of 8 and stays.
    if (depth % BitsPerByte != 0) {
        depth = depth <= Depth_16 ? Depth_16 : Depth_32;
    }
    channels_.emplace_back(order, id, depth, samples < 0 ? 1 : samples);
    return channels_.back();
}

LevelParam PyramidBuilder::addLevel(uint64_t x, uint64_t y, uint64_t z, uint64_t chunkX, uint64_t chunkY,
                                    uint64_t chunkZ, int type, const unsigned* values, int count, int samples)
{
    const uint64_t samplesEntry = static_cast<uint64_t>(static_cast<int64_t>(samples));
    if (checkMaxNumberOfElements(x, y, z) != 0) {
        return RefusedLevel(samplesEntry);
    }
    CompressionParam compression;
    // With CompressionType_None the default record stays, and values and count are ignored.
    if (type == CompressionType_Deflate || type == CompressionType_LZ4 || type == CompressionType_Jpeg) {
        compression = CompressionParam(type, values, count);
    } else if (type != CompressionType_None) {
        return RefusedLevel(samplesEntry);
    }
    return addLevel(ResolutionParam(x, y, samplesEntry, z), ResolutionParam(chunkX, chunkY, samplesEntry, chunkZ),
                    compression, 0);
}

LevelParam PyramidBuilder::addLevel(uint64_t x, uint64_t y, uint64_t chunkX, uint64_t chunkY, int type,
                                    const unsigned* values, int count, int samples)
{
    // The check uses the largest Z set so far, although the level is stored with a Z of 1. setMaxZ
    // therefore has to come before addLevel to count here; stored levels are not checked again. A
    // negative maximum is taken as 0, which passes.
    const uint64_t maxZ = static_cast<uint64_t>(std::max<int64_t>(maxZ_, 0));
    if (checkMaxNumberOfElements(x, y, maxZ) != 0) {
        return RefusedLevel(static_cast<uint64_t>(static_cast<int64_t>(samples)));
    }
    return addLevel(x, y, 1, chunkX, chunkY, 1, type, values, count, samples);
}

LevelParam PyramidBuilder::addLevel(uint64_t x, uint64_t y, uint64_t chunkX, uint64_t chunkY, uint64_t samples)
{
    const uint64_t maxZ = static_cast<uint64_t>(std::max<int64_t>(maxZ_, 0));
    if (checkMaxNumberOfElements(x, y, maxZ) != 0) {
        return RefusedLevel(samples);
    }
    return addLevel(ResolutionParam(x, y, samples, 1), ResolutionParam(chunkX, chunkY, samples, 1),
                    CompressionParam(), 0);
}

LevelParam PyramidBuilder::addLevel(const ResolutionParam& resolution, const ResolutionParam& chunk,
                                    const CompressionParam& compression, int /*n*/)
{
    // A chunk may not exceed its level: a 100 x 100 level with 128 x 128 chunks is refused, so
    // small levels need smaller chunks. Z and samples are not checked here.
    if (resolution.x < Level_MinX || resolution.y < Level_MinY || chunk.x < 1 || chunk.y < 1 ||
        chunk.x > resolution.x || chunk.y > resolution.y) {
        return LevelParam();
    }
    // The number is the count before the append, so the first level is 0 and a refused one leaves
    // no gap.
    levels_.emplace_back(static_cast<int64_t>(levels_.size()), resolution, chunk, compression);
    return levels_.back();
}

int PyramidBuilder::setMaxZ(int64_t z)
{
    // Any value is accepted here; zero or less makes canBuild refuse later.
    maxZ_ = z;
    return 0;
}

int PyramidBuilder::checkMaxNumberOfElements(uint64_t x, uint64_t y, uint64_t z)
{
    if (x == 0 || y == 0 || z == 0) {
        return 0;
    }
    // Dividing the limit avoids products that could wrap, and x * y is formed only once the first
    // test has shown that it fits. For x = y = 2^32 the first quotient is 2^31 - 1, less than y,
    // so the result is -1. For x = y = 100000 the second quotient is 922337203, the largest z that
    // passes.
    if (kMaxElements / x < y || kMaxElements / (x * y) < z) {
        return -1;
    }
    return 0;
}

bool PyramidBuilder::canBuild(int64_t t) const
{
    return group_ && !channels_.empty() && !levels_.empty() && maxZ_ > 0 && t >= 0;
}

std::unique_ptr<ChannelGroup> PyramidBuilder::channelGroup(const LevelParam& level, const ChannelParam& channel,
                                                           int64_t t) const
{
    // Each stage is looked up before it is created, so further channels and time indexes reuse the
    // groups that are already there.
    auto levelGroup = group_->getResolutionLevelGroup(level.getPyramidLevel());
    if (!levelGroup) levelGroup = group_->createResolutionLevelGroup(level.getPyramidLevel());
    if (!levelGroup) return nullptr;
    auto timeGroup = levelGroup->getTimelapseGroup(t);
    if (!timeGroup) timeGroup = levelGroup->createTimelapseGroup(t);
    if (!timeGroup) return nullptr;
    auto group = timeGroup->getChannelGroup(channel.getOrder());
    // The move is required, since the conditional would otherwise have to copy a unique_ptr.
    return group ? std::move(group) : timeGroup->createChannelGroup(channel.getOrder());
}

int PyramidBuilder::build(const ChannelParam& channel, int64_t t)
{
    if (!canBuild(t)) {
        return -1;
    }
    const Hdf5Lock lock;
    for (const LevelParam& level : levels_) {
        const std::unique_ptr<ChannelGroup> group = channelGroup(level, channel, t);
        const ResolutionParam size = level.getResolution();
        const ResolutionParam chunk = level.getChunk();
        const CompressionParam compression = level.getCompression();
        // A missing group gives false without a create call. The returned dataset object is tested
        // and dropped at once.
        const bool created =
            group && group->createIntensityDataset(channel.getId(), size.x, size.y, size.z, channel.getDepth(),
                                                   chunk.x, chunk.y, chunk.z, compression.getType(),
                                                   compression.getValues(), compression.getValuesArraySize(),
                                                   static_cast<uint64_t>(channel.getSamplePerPixel())) != nullptr;
        if (!created) {
            return -2;
        }
    }
    return 0;
}

int PyramidBuilder::buildFrom(const ChannelParam& channel, int64_t z, int64_t t, const PyramidAccessor& source)
{
    if (!canBuild(t) || z < 0) {
        return -1;
    }
    const Hdf5Lock lock;
    bool allCopied = true;
    for (const LevelParam& level : levels_) {
        // Makes the groups above the dataset, so that copyFrom has a place to move its copy into.
        if (!channelGroup(level, channel, t)) {
            allCopied = false;
            continue;
        }
        LevelDataWriter writer(group_.get(), level, channel, static_cast<uint64_t>(z), t);
        // The copy takes the whole dataset at time 0, not a single plane; z is no part of the
        // dataset path that the writer replaces.
        const std::unique_ptr<LevelDataReader> reader = source.getLevelDataReader(level, channel, 0, 0);
        // copyFrom stands left of the && so that it runs even after an earlier failure; swapped,
        // the first failure would skip the remaining copies.
        allCopied = writer.copyFrom(*reader) == 0 && allCopied;
    }
    return allCopied ? 0 : -1;
}

}  // namespace vordal::pyramid
