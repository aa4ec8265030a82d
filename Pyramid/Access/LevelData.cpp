/*
 * Resolves one plane's dataset through the level, time and channel groups and passes reads,
 * writes, resizes and copies on to it. The reader and writer operations call fetch before they
 * touch the dataset, and a dataset once found is kept for later calls. Before a resize, copy or
 * replacement, settleDataset hands cached chunks to the file. copyFrom has the reader copy into a
 * temporary link and then moves that link to the plane's own path.
 */
#include "Pyramid/Access/LevelData.h"

#include "Pyramid/Hdf5/Hdf5Link.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/Tree/ChunkCache.h"
#include "Pyramid/Tree/NameHelpers.h"

namespace vordal::pyramid {

namespace {

// Where copyFrom puts a copy before it replaces the dataset: a dataset
// beside the level groups, which no listing of the pyramid reports.
constexpr wchar_t kCopyInProgress[] = L"~copy";

}  // namespace

LevelDataAccessor::LevelDataAccessor(const ModalityGroup* group, const LevelParam& level, const ChannelParam& channel,
                                     uint64_t z, int64_t t)
    : group_(group), level_(level), channel_(channel), z_(z), t_(t)
{
}

LevelDataAccessor::~LevelDataAccessor() = default;

std::wstring LevelDataAccessor::getPyramidId() const { return group_ ? group_->getModalityId() : std::wstring(); }

int LevelDataAccessor::fetch()
{
    // A dataset already held also gives 0, so 0 does not mean that the plane has no dataset;
    // callers test dataset() instead of this result.
    if (dataset_ || group_ == nullptr) {
        return 0;
    }
    const Hdf5Lock lock;
    const auto level = group_->getResolutionLevelGroup(level_.getPyramidLevel());
    const auto time = level ? level->getTimelapseGroup(t_) : nullptr;
    const auto channel = time ? time->getChannelGroup(channel_.getOrder()) : nullptr;
    if (!channel) {
        return 0;
    }
    // A null result still returns 1, and because nothing is then held, the next call searches
    // again.
    dataset_ = channel->getIntensityDataset(channel_.getId());
    return 1;
}

bool LevelDataAccessor::settleDataset() const
{
    // Without a cache or a dataset there is nothing to store, which counts as success.
    return cache_ == nullptr || !dataset_ || cache_->forgetDataset(*dataset_) == 0;
}

std::wstring LevelDataAccessor::buildDatasetPath() const
{
    return std::wstring(GroupName_ResolutionLevel) + GroupName_Separator + tostr(level_.getPyramidLevel()) +
           Object_Separator + GroupName_Timelapse + GroupName_Separator + tostr(t_) + Object_Separator +
           GroupName_Channel + GroupName_Separator + tostr(channel_.getOrder()) + Object_Separator +
           tostr(channel_.getId()) + Object_Separator;
}

int LevelDataReader::readPartialData(uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint64_t samples,
                                     void* buffer, bool direct)
{
    fetch();
    return dataset() ? dataset()->readPartialData(x, y, getZ(), width, height, 1, samples, buffer, direct, chunkCache())
                     : -1;
}

hsize_t LevelDataReader::getChunkSize(uint64_t x, uint64_t y)
{
    fetch();
    return dataset() ? dataset()->getChunkSize(x, y, getZ(), chunkCache()) : 0;
}

int LevelDataReader::copyTo(hid_t destinationRootId, const std::wstring& destinationPath)
{
    fetch();
    if (!settleDataset()) {
        return -1;
    }
    return dataset() ? dataset()->copyTo(destinationRootId, destinationPath) : -1;
}

int LevelDataWriter::writePartialData(uint64_t x, uint64_t y, uint64_t width, uint64_t height, uint64_t samples,
                                      const void* buffer, size_t size, bool direct)
{
    fetch();
    return dataset() ? dataset()->writePartialData(x, y, getZ(), width, height, 1, samples, buffer, size, direct,
                                                   chunkCache())
                     : -1;
}

int LevelDataWriter::extendZ(uint64_t newZ)
{
    fetch();
    if (!dataset() || !settleDataset()) {
        return -1;
    }
    hsize_t dims[kDatasetRank] = {};
    // Z may stay or grow but not shrink: with 5 planes now, 5 and 8 pass while 4 gives -1.
    if (dataset()->getDims(dims) < 0 || newZ < getZParam_HDF5(dims)) {
        return -1;
    }
    setZParam_HDF5(dims, newZ);
    return dataset()->extendDatasetSpace(dims);
}

int LevelDataWriter::copyFrom(LevelDataReader& reader)
{
    if (group() == nullptr) {
        return -1;
    }
    // Held until the link has been moved, so the delete and the move are not separated by other
    // holders of the lock. fetch constructs a second Hdf5Lock inside this one, so the lock has to
    // allow nesting on one thread.
    const Hdf5Lock lock;
    fetch();
    const hid_t root = group()->getRootId();
    const std::wstring pyramid = group()->getObjectPath();
    std::wstring destination = pyramid + buildDatasetPath();
    // Drops the trailing separator that buildDatasetPath appends, so that the path names the
    // dataset link itself.
    destination.pop_back();
    const std::wstring copy = pyramid + kCopyInProgress;
    Hdf5Link link;
    // A copy left behind by an earlier failure is dropped first.
    link.deleteLink(root, copy);
    if (reader.copyTo(root, copy) < 0) {
        link.deleteLink(root, copy);
        return -1;
    }
    if (dataset()) {
        settleDataset();
        dataset()->deleteObject();
        // The held object refers to the deleted dataset; without this, later calls would keep
        // using it instead of finding the moved copy.
        forgetDataset();
    }
    const std::optional<std::string> from = ToHdf5Name(copy);
    const std::optional<std::string> to = ToHdf5Name(destination);
    if (!from || !to || link.moveLink(root, *from, root, *to) < 0) {
        link.deleteLink(root, copy);
        return -1;
    }
    return 0;
}

}  // namespace vordal::pyramid
