#pragma once
// Access to one plane (level, channel, z, t) of a pyramid. The channel
// dataset is found on first use and kept; a plane whose dataset does not
// exist yet fails its operations (-1, or 0 for a chunk size) and may be
// retried once it has been built.
#include <cstdint>
#include <memory>
#include <string>

#include "Pyramid/Params/PyramidParams.h"
#include "Pyramid/Tree/PyramidGroups.h"

namespace vordal::pyramid {

class ChunkCache;

class LevelDataAccessor {
public:
    // group is borrowed from the maker and must outlive this object.
    LevelDataAccessor(const ModalityGroup* group, const LevelParam& level, const ChannelParam& channel, uint64_t z,
                      int64_t t);
    virtual ~LevelDataAccessor();
    LevelDataAccessor(const LevelDataAccessor&) = delete;
    LevelDataAccessor& operator=(const LevelDataAccessor&) = delete;

    std::wstring getPyramidId() const;
    LevelParam getLevel() const { return level_; }
    ChannelParam getChannel() const { return channel_; }
    uint64_t getZ() const { return z_; }
    int64_t getT() const { return t_; }

    // Finds the dataset when it is not yet known: 1 when the channel group
    // was found in this call, else 0.
    int fetch();
    // "ResolutionLevel_<level>/Timelapse_<t>/Channel_<order>/<id>/".
    std::wstring buildDatasetPath() const;

    // Rectangles then go through cache, a cache of this pyramid's file that
    // must outlive this object; null for none.
    void setChunkCache(ChunkCache* cache) { cache_ = cache; }

protected:
    const ModalityGroup* group() const { return group_; }
    const IntensityDataset* dataset() const { return dataset_.get(); }
    ChunkCache* chunkCache() const { return cache_; }
    // Hands the dataset's cached chunks to the file before the dataset is
    // resized, copied or replaced; false when they could not be stored.
    bool settleDataset() const;
    // Forgets the dataset so that the next use finds it again.
    void forgetDataset() { dataset_.reset(); }

private:
    const ModalityGroup* group_;
    LevelParam level_;
    ChannelParam channel_;
    uint64_t z_;
    int64_t t_;
    std::unique_ptr<IntensityDataset> dataset_;
    ChunkCache* cache_ = nullptr;
};

class LevelDataReader : public LevelDataAccessor {
public:
    using LevelDataAccessor::LevelDataAccessor;

    // The rectangle of plane z (buffer holds width x height x samples
    // elements), or with direct the stored chunk whose origin is (x, y)
    // (buffer holds getChunkSize bytes). 0, or negative.
    int readPartialData(uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint64_t samples, void* buffer,
                        bool direct);
    hsize_t getChunkSize(uint64_t x, uint64_t y);
    // Copies the dataset to destinationPath from destinationRootId; 0/-1.
    int copyTo(hid_t destinationRootId, const std::wstring& destinationPath);
};

class LevelDataWriter : public LevelDataAccessor {
public:
    using LevelDataAccessor::LevelDataAccessor;

    // The rectangle of plane z, or with direct size encoded bytes as the
    // chunk whose origin is (x, y). The Z extent is not grown.
    int writePartialData(uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint64_t samples,
                         const void* buffer, size_t size, bool direct);
    // Grows the Z extent to newZ; -1 when it is smaller than now.
    int extendZ(uint64_t newZ);
    // Replaces this plane's dataset by a copy of the reader's. The copy is
    // made beside the pyramid first, so a failed copy leaves the dataset as
    // it was (-1).
    int copyFrom(LevelDataReader& reader);
};

}  // namespace vordal::pyramid
