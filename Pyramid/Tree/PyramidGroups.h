#pragma once
// The groups of one pyramid: the pyramid ("Modality_" + id), its resolution
// levels, time indexes and channel orders ("ResolutionLevel_", "Timelapse_",
// "Channel_" + a decimal number that fits a signed 32-bit value).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Pyramid/Tree/GroupBase.h"
#include "Pyramid/Tree/IntensityDataset.h"
#include "Pyramid/Tree/NameHelpers.h"

namespace vordal::pyramid {

class ResolutionLevelGroup;
class TimelapseGroup;
class ChannelGroup;

// A group named prefix + "_" + number.
template <typename Child, typename Derived>
class NumberedGroup : public GroupBase<Child, Derived> {
public:
    // -1 for an invalid name or a number that does not fit.
    int setBase(hid_t rootId, const std::wstring& name, const std::wstring& path);
    int32_t getNumber() const { return number_; }

protected:
    explicit NumberedGroup(const wchar_t* prefix) { this->setGroupNamePrefix(prefix); }

    // The child numbered number, or null.
    std::unique_ptr<Child> findNumbered(int64_t number) const;

private:
    int32_t number_ = 0;
};

class ChannelGroup : public NumberedGroup<IntensityDataset, ChannelGroup> {
public:
    ChannelGroup() : NumberedGroup(GroupName_Channel) {}
    int32_t getChannelOrder() const { return getNumber(); }
    // The datasets sorted by name.
    int getIntensityDatasets(std::vector<std::unique_ptr<IntensityDataset>>& out) const;
    std::unique_ptr<IntensityDataset> getIntensityDataset(const std::wstring& channelId) const;
    // A new channel dataset [y, x, z, samples] chunked [chunkY, chunkX,
    // chunkZ, samples] of depth 8, 16 or 32 with the filter of
    // compressionType (300 LZ4, 400 JPEG; none for others); null when HDF5
    // refuses it (an existing id, a filter that cannot be applied).
    std::unique_ptr<IntensityDataset> createIntensityDataset(const std::wstring& channelId, uint64_t x, uint64_t y,
                                                             uint64_t z, int depth, uint64_t chunkX, uint64_t chunkY,
                                                             uint64_t chunkZ, int compressionType,
                                                             const unsigned* values, int valueCount,
                                                             uint64_t samples) const;
    static bool comparatorDataset(const std::unique_ptr<IntensityDataset>& a,
                                  const std::unique_ptr<IntensityDataset>& b);
};

class TimelapseGroup : public NumberedGroup<ChannelGroup, TimelapseGroup> {
public:
    TimelapseGroup() : NumberedGroup(GroupName_Timelapse) {}
    int32_t getTimeSliceNum() const { return getNumber(); }
    int getChannelGroups(std::vector<std::unique_ptr<ChannelGroup>>& out) const;
    std::unique_ptr<ChannelGroup> getChannelGroup(int64_t order) const { return findNumbered(order); }
    std::unique_ptr<ChannelGroup> createChannelGroup(int32_t order) const { return createChildGroup(tostr(order)); }
    static bool comparatorGroups(const std::unique_ptr<ChannelGroup>& a, const std::unique_ptr<ChannelGroup>& b);
};

class ResolutionLevelGroup : public NumberedGroup<TimelapseGroup, ResolutionLevelGroup> {
public:
    ResolutionLevelGroup() : NumberedGroup(GroupName_ResolutionLevel) {}
    int32_t getPyramidLevel() const { return getNumber(); }
    int getTimelapseGroups(std::vector<std::unique_ptr<TimelapseGroup>>& out) const;
    std::unique_ptr<TimelapseGroup> getTimelapseGroup(int64_t t) const { return findNumbered(t); }
    std::unique_ptr<TimelapseGroup> createTimelapseGroup(int64_t t) const { return createChildGroup(tostr(t)); }
    static bool comparatorGroups(const std::unique_ptr<TimelapseGroup>& a, const std::unique_ptr<TimelapseGroup>& b);
};

class ModalityGroup : public GroupBase<ResolutionLevelGroup, ModalityGroup> {
public:
    ModalityGroup() { setGroupNamePrefix(GroupName_Modality); }
    // Any name that begins with "Modality_".
    bool isValidName(const std::wstring& name) const override;
    int setBase(hid_t rootId, const std::wstring& name, const std::wstring& path);
    const std::wstring& getModalityId() const { return modalityId_; }

    int getResolutionLevelGroups(std::vector<std::unique_ptr<ResolutionLevelGroup>>& out) const;
    std::unique_ptr<ResolutionLevelGroup> getResolutionLevelGroup(int64_t level) const;
    std::unique_ptr<ResolutionLevelGroup> createResolutionLevelGroup(int64_t level) const
    {
        return createChildGroup(tostr(level));
    }
    static bool comparatorGroup(const std::unique_ptr<ResolutionLevelGroup>& a,
                                const std::unique_ptr<ResolutionLevelGroup>& b);

private:
    std::wstring modalityId_;
};

}  // namespace vordal::pyramid
