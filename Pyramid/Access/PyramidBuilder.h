#pragma once
// Collects the channels and levels of a new pyramid and creates, for one
// channel and time index at a time, the groups and chunked dataset of every
// level.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Pyramid/Params/PyramidParams.h"
#include "Pyramid/Tree/PyramidGroups.h"

namespace vordal::pyramid {

class PyramidAccessor;

constexpr uint64_t Level_MinX = 1;
constexpr uint64_t Level_MinY = 1;

class PyramidBuilder {
public:
    PyramidBuilder() = default;
    explicit PyramidBuilder(std::unique_ptr<ModalityGroup> group);
    virtual ~PyramidBuilder();
    PyramidBuilder(const PyramidBuilder&) = delete;
    PyramidBuilder& operator=(const PyramidBuilder&) = delete;

    std::wstring getPyramidId() const { return group_ ? group_->getModalityId() : std::wstring(); }

    // The channel as stored, or order -1 when refused (negative order, empty
    // or known id, depth 7 or less). Depths that are no multiple of 8 become
    // 16 (up to 16) or 32; negative samples become 1.
    ChannelParam addChannel(int order, const std::wstring& id, int depth, int samples);

    // The level as stored (numbered in the order added), or level -1 when
    // refused.
    LevelParam addLevel(uint64_t x, uint64_t y, uint64_t z, uint64_t chunkX, uint64_t chunkY, uint64_t chunkZ,
                        int type, const unsigned* values, int count, int samples);
    LevelParam addLevel(uint64_t x, uint64_t y, uint64_t chunkX, uint64_t chunkY, int type, const unsigned* values,
                        int count, int samples);
    LevelParam addLevel(uint64_t x, uint64_t y, uint64_t chunkX, uint64_t chunkY, uint64_t samples);
    LevelParam addLevel(const ResolutionParam& resolution, const ResolutionParam& chunk,
                        const CompressionParam& compression, int n);

    int setMaxZ(int64_t z);

    // Creates the datasets of channel at time t for every level: 0; -1
    // without channels or levels, max Z <= 0 or t < 0; -2 when a dataset
    // cannot be created (the levels before it keep theirs).
    int build(const ChannelParam& channel, int64_t t);
    // Fills channel at time t of every level with a copy of source's dataset
    // (level, channel, plane 0, time 0): 0, or -1 for the same conditions as
    // build, z < 0, or when any copy failed (every level is tried).
    int buildFrom(const ChannelParam& channel, int64_t z, int64_t t, const PyramidAccessor& source);

    // -1 when x * y * z does not fit a signed 64-bit count (0 when any is 0).
    static int checkMaxNumberOfElements(uint64_t x, uint64_t y, uint64_t z);

private:
    // The channel group of level, time t and channel's order, made where
    // missing.
    std::unique_ptr<ChannelGroup> channelGroup(const LevelParam& level, const ChannelParam& channel, int64_t t) const;
    bool canBuild(int64_t t) const;

    std::unique_ptr<ModalityGroup> group_;
    std::vector<ChannelParam> channels_;
    std::vector<LevelParam> levels_;
    int64_t maxZ_ = 1;
};

}  // namespace vordal::pyramid
