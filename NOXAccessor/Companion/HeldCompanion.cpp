/*
 * Keeps one pyramid file open together with the objects needed to read and write its planes. The
 * constructor opens the file and records its identity; PlaneOf then builds each plane once, and
 * all planes share one chunk cache. A read-only file also enters the CompanionFileSet, which may
 * suspend it, so Resume has to run before each use.
 */
#include "NOXAccessor/Companion/HeldCompanion.h"

#include <vector>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Companion/CompanionFileSet.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::nox {

HeldCompanion::HeldCompanion(const std::wstring& path, int mode, bool create)
    : path_(path), mode_(create ? pyramid::AccessMode_ReadWrite : mode)
{
    const pyramid::Hdf5Lock lock;
    Open(create);
    if (file_.isOpen()) {
        // Taken from the open file, not from its path, so that Resume can tell a replaced file.
        identity_ = pyramid::IdentityOfOpenFile(file_.getRootGroup()->getRootId());
    }
}

HeldCompanion::~HeldCompanion()
{
    // Close also takes this object out of the process's set, which would otherwise keep a dangling
    // pointer.
    if (!Close(true)) {
        VLOGW(L"pixels of the companion %s could not be stored", path_.c_str());
    }
}

void HeldCompanion::Open(bool create)
{
    cache_ = std::make_unique<pyramid::ChunkCache>();
    if (create) {
        file_.createNewFile(path_);
    } else {
        file_.openFile(path_, mode_);
    }
    if (file_.isOpen() && mode_ == pyramid::AccessMode_ReadOnly) {
        CompanionFileSet::Process().Used(*this);
    }
}

// The pointer stays valid as other planes are added, since a std::map does not move its entries,
// but closing or suspending the companion ends it.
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
    // The loop runs to the end, so the last of several channels with the same id is taken.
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
    // The flush must come before CloseFile, which destroys the cache. It is skipped when chunks
    // were already lost, as the result is then false anyway.
    const bool stored = !cache_ || (!cache_->lostChunks() && (!store || cache_->flush() == 0));
    const bool closed = CloseFile();
    // After a plain Close, Resume answers kFailed and does not open the file again.
    suspended_ = false;
    return !store || (stored && closed);
}

bool HeldCompanion::CloseFile()
{
    CompanionFileSet::Process().Left(*this);
    planes_.clear();
    pyramids_.clear();
    cache_.reset();
    // The close writes the file's last metadata.
    return !file_.isOpen() || file_.close() == 0;
}

HeldCompanion::Resumed HeldCompanion::Resume()
{
    const pyramid::Hdf5Lock lock;
    if (!suspended_) {
        if (file_.isOpen() && mode_ == pyramid::AccessMode_ReadOnly) {
            CompanionFileSet::Process().Used(*this);
        }
        return file_.isOpen() ? Resumed::kOpen : Resumed::kFailed;
    }
    Open(false);
    if (!file_.isOpen()) {
        // suspended_ stays true, so the next Resume tries again.
        CloseFile();
        return Resumed::kFailed;
    }
    // Without a recorded identity the file cannot be shown to be the same and counts as changed.
    if (!identity_ || pyramid::IdentityOfOpenFile(file_.getRootGroup()->getRootId()) != identity_) {
        VLOGW(L"the companion %s was replaced since its file was opened", path_.c_str());
        CloseFile();
        return Resumed::kChanged;
    }
    suspended_ = false;
    return Resumed::kOpen;
}

void HeldCompanion::Suspend()
{
    // Resume may already hold this lock when opening its file pushes another companion out, so the
    // lock must allow nesting.
    const pyramid::Hdf5Lock lock;
    // Never with pixels still to store.
    if (mode_ != pyramid::AccessMode_ReadOnly || !file_.isOpen() || (cache_ && cache_->pendingBytes() != 0)) {
        return;
    }
    CloseFile();
    suspended_ = true;
}

}  // namespace vordal::nox
