/*
 * Lists the channels and levels of a pyramid by walking its level, time and channel groups, and
 * makes readers and writers of single planes. Both listings hold the HDF5 lock during the walk and
 * append to the caller's vector without clearing it. They sample the first group at a stage
 * instead of comparing all of them. Readers and writers get the bare group pointer, so this
 * accessor must outlive them.
 */
#include "Pyramid/Access/PyramidAccessor.h"

#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/PyramidConstants.h"

namespace vordal::pyramid {

namespace {

// Samples per pixel travel as signed 32-bit values.
constexpr uint64_t kMaxSamples = INT32_MAX;

}  // namespace

PyramidAccessor::PyramidAccessor(std::unique_ptr<ModalityGroup> group, int mode) : group_(std::move(group)), mode_(mode)
{
}

PyramidAccessor::~PyramidAccessor() = default;

void PyramidAccessor::getAllChannels(std::vector<ChannelParam>& out) const
{
    if (!group_) {
        return;
    }
    const Hdf5Lock lock;
    std::vector<std::unique_ptr<ResolutionLevelGroup>> levels;
    group_->getResolutionLevelGroups(levels);
    std::vector<std::unique_ptr<TimelapseGroup>> times;
    // The comma expression fills times before testing it, and it runs only when a level exists,
    // because front() on an empty vector is undefined.
    if (levels.empty() || (levels.front()->getTimelapseGroups(times), times.empty())) {
        return;
    }
    std::vector<std::unique_ptr<ChannelGroup>> channels;
    times.front()->getChannelGroups(channels);
    for (const auto& channel : channels) {
        std::vector<std::unique_ptr<IntensityDataset>> datasets;
        channel->getIntensityDatasets(datasets);
        for (const auto& dataset : datasets) {
            const uint64_t samples = dataset->getSizeC();
            // The count is cast to int below, so a dataset with more samples than that can hold is
            // left out of the list.
            if (samples > kMaxSamples) {
                continue;
            }
            out.emplace_back(channel->getChannelOrder(), dataset->getChannelId(), dataset->getDepth(),
                             static_cast<int>(samples));
        }
    }
}

void PyramidAccessor::getAllLevels(std::vector<LevelParam>& out) const
{
    if (!group_) {
        return;
    }
    const Hdf5Lock lock;
    std::vector<std::unique_ptr<ResolutionLevelGroup>> levels;
    group_->getResolutionLevelGroups(levels);
    for (const auto& level : levels) {
        std::vector<std::unique_ptr<TimelapseGroup>> times;
        std::vector<std::unique_ptr<ChannelGroup>> channels;
        std::vector<std::unique_ptr<IntensityDataset>> datasets;
        // A level without a time, channel or dataset gets no record, so the list can be shorter
        // than the number of level groups. The first dataset found stands for the whole level.
        if (level->getTimelapseGroups(times), times.empty()) continue;
        if (times.front()->getChannelGroups(channels), channels.empty()) continue;
        if (channels.front()->getIntensityDatasets(datasets), datasets.empty()) continue;
        const IntensityDataset& dataset = *datasets.front();
        hsize_t dims[kDatasetRank] = {};
        if (dataset.getDims(dims) < 0 || getCParam_HDF5_RGB(dims) > kMaxSamples) {
            continue;
        }
        hsize_t chunkDims[kDatasetRank] = {};
        // A dataset whose chunk size cannot be read is still listed, with a default chunk record.
        const ResolutionParam chunk =
            dataset.getChunk(chunkDims) == 0
                ? ResolutionParam(getXParam_HDF5(chunkDims), getYParam_HDF5(chunkDims), getCParam_HDF5_RGB(chunkDims), 1)
                : ResolutionParam();
        const int type = dataset.getCompressionType();
        const std::vector<unsigned> values = dataset.getCompressionValues();
        const CompressionParam compression =
            type == CompressionType_None ? CompressionParam()
                                         : CompressionParam(type, values.data(), static_cast<int>(values.size()));
        // The arguments run x, y, samples, z, so the samples come before the fixed Z of 1.
        const ResolutionParam resolution(getXParam_HDF5(dims), getYParam_HDF5(dims), getCParam_HDF5_RGB(dims), 1);
        out.emplace_back(level->getPyramidLevel(), resolution, chunk, compression);
    }
}

std::unique_ptr<LevelDataReader> PyramidAccessor::getLevelDataReader(const LevelParam& level,
                                                                     const ChannelParam& channel, uint64_t z,
                                                                     int64_t t) const
{
    // Nothing is looked up here: a level or channel that does not exist shows only when an
    // operation on the reader fails.
    return std::make_unique<LevelDataReader>(group_.get(), level, channel, z, t);
}

std::unique_ptr<LevelDataWriter> PyramidAccessor::getLevelDataWriter(const LevelParam& level,
                                                                     const ChannelParam& channel, uint64_t z,
                                                                     int64_t t) const
{
    return std::make_unique<LevelDataWriter>(group_.get(), level, channel, z, t);
}

}  // namespace vordal::pyramid
