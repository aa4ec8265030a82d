#include "NOXAccessor/Companion/HeldCompanion.h"

#include <vector>

#include "CommonUtil/Logging.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::nox {

HeldCompanion::HeldCompanion(const std::wstring& path, int mode, bool create)
    : path_(path), mode_(create ? pyramid::AccessMode_ReadWrite : mode),
      cache_(std::make_unique<pyramid::ChunkCache>())
{
    const pyramid::Hdf5Lock lock;
    if (create) {
        file_.createNewFile(path);
    } else {
        file_.openFile(path, mode);
    }
}

HeldCompanion::~HeldCompanion()
{
    if (!Close(true)) {
        VLOGW(L"pixels of the companion %s could not be stored", path_.c_str());
    }
}

HeldCompanion::Plane* HeldCompanion::PlaneOf(const std::wstring& pyramidId, int32_t level,
                                            const std::wstring& channelId, uint64_t z, int64_t t)
{
    const pyramid::Hdf5Lock lock;
    const PlaneKey key{pyramidId, level, channelId, z, t};
    if (const auto found = planes_.find(key); found != planes_.end()) {
        return &found->second;
    }
    if (!file_.isOpen()) {
        return nullptr;
    }
    auto& accessor = pyramids_[pyramidId];
    if (!accessor) {
        accessor = file_.getPyramid(pyramidId);
        if (!accessor) {
            pyramids_.erase(pyramidId);
            return nullptr;
        }
    }
    std::vector<pyramid::LevelParam> levels;
    std::vector<pyramid::ChannelParam> channels;
    accessor->getAllLevels(levels);
    accessor->getAllChannels(channels);
    const pyramid::ChannelParam* channel = nullptr;
    for (const pyramid::ChannelParam& candidate : channels) {
        if (candidate.getId() == channelId) {
            channel = &candidate;
        }
    }
    // Levels added after the pyramid was made are not in it.
    if (channel == nullptr || level < 0 || static_cast<size_t>(level) >= levels.size()) {
        return nullptr;
    }
    Plane plane;
    plane.level = levels[static_cast<size_t>(level)];
    plane.channel = *channel;
    plane.reader = accessor->getLevelDataReader(plane.level, plane.channel, z, t);
    plane.writer = accessor->getLevelDataWriter(plane.level, plane.channel, z, t);
    plane.reader->setChunkCache(cache_.get());
    plane.writer->setChunkCache(cache_.get());
    return &planes_.emplace(key, std::move(plane)).first->second;
}

bool HeldCompanion::Close(bool store)
{
    const pyramid::Hdf5Lock lock;
    bool stored = !cache_ || (!cache_->lostChunks() && (!store || cache_->flush() == 0));
    planes_.clear();
    pyramids_.clear();
    cache_.reset();
    // The close writes the file's last metadata.
    if (file_.isOpen() && file_.close() != 0) {
        stored = false;
    }
    return !store || stored;
}

}  // namespace vordal::nox
