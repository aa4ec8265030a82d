/*
 * Gives the groups of a pyramid their names and numbers, lists and finds their children in order,
 * and creates the channel datasets at the bottom. A group is usable once setBase has taken its
 * number or id from the name and stored the file id and path that later calls build on. Listings
 * go one level at a time and sort just the entries added to the caller's vector. Lookups list the
 * children anew each time, so nothing is cached between calls.
 */
#include "Pyramid/Tree/PyramidGroups.h"

#include <algorithm>
#include <cwchar>

#include "Pyramid/Hdf5/Hdf5Dataset.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/Hdf5/Hdf5Property.h"
#include "Pyramid/Hdf5/Hdf5Space.h"

namespace vordal::pyramid {

namespace {

// The results are HDF5's predefined type ids, which callers must not close. Another depth gives
// -1, which createIntensityDataset refuses before it touches the file.
hid_t ElementType(int depth)
{
    switch (depth) {
        case Depth_8:
            return H5T_STD_U8LE;
        case Depth_16:
            return H5T_STD_U16LE;
        case Depth_32:
            return H5T_STD_U32LE;
        default:
            return -1;
    }
}

// Lists the children of group and keeps the one whose key matches.
template <typename Group, typename Child, typename Key, typename KeyOf>
std::unique_ptr<Child> FindChild(const Group& group, const Key& key, KeyOf keyOf)
{
    std::vector<std::unique_ptr<Child>> children;
    group.getChildObjects(children);
    for (std::unique_ptr<Child>& child : children) {
        if (keyOf(*child) == key) {
            // The move is needed because child is a reference into the vector. The children that
            // did not match are destroyed with the vector on return.
            return std::move(child);
        }
    }
    return nullptr;
}

// The listing call is evaluated as the first argument, before this body runs, and out is a
// reference, so the sort sees the new children. With 2 entries there before and 3 added, from is 2
// and entries 0 and 1 keep their places. The listing's result is passed on unchanged.
template <typename Child, typename Compare>
int SortedChildren(int listed, std::vector<std::unique_ptr<Child>>& out, size_t from, Compare compare)
{
    std::sort(out.begin() + static_cast<long>(from), out.end(), compare);
    return listed;
}

}  // namespace

// Both checks come before the first write, so a refused name leaves the number and the base as
// they were. "Channel_12" gives number 12.
template <typename Child, typename Derived>
int NumberedGroup<Child, Derived>::setBase(hid_t rootId, const std::wstring& name, const std::wstring& path)
{
    if (!this->isValidName(name)) {
        return -1;
    }
    const std::optional<int32_t> number = GroupNumber(name, this->getGroupNamePrefix());
    if (!number) {
        return -1;
    }
    number_ = *number;
    return GroupBase<Child, Derived>::setBase(rootId, name, path);
}

template <typename Child, typename Derived>
std::unique_ptr<Child> NumberedGroup<Child, Derived>::findNumbered(int64_t number) const
{
    // Compared as 64-bit values, so a number beyond 32 bits matches no child. Narrowed instead,
    // 4294967297 would become 1 and find the wrong group.
    return FindChild<NumberedGroup, Child>(*this, number,
                                           [](const Child& child) { return int64_t{child.getNumber()}; });
}

// The template bodies are in this source file, so other files link to these instantiations. For
// datasets just setBase is made, because findNumbered would call getNumber on a child that is
// looked up by channel id.
template int NumberedGroup<IntensityDataset, ChannelGroup>::setBase(hid_t, const std::wstring&, const std::wstring&);
template class NumberedGroup<ChannelGroup, TimelapseGroup>;
template class NumberedGroup<TimelapseGroup, ResolutionLevelGroup>;

// Names compare character by character, so "C10" sorts before "C2".
bool ChannelGroup::comparatorDataset(const std::unique_ptr<IntensityDataset>& a,
                                     const std::unique_ptr<IntensityDataset>& b)
{
    return a->getDatasetName() < b->getDatasetName();
}

int ChannelGroup::getIntensityDatasets(std::vector<std::unique_ptr<IntensityDataset>>& out) const
{
    const size_t from = out.size();
    return SortedChildren(getChildObjects(out), out, from, comparatorDataset);
}

std::unique_ptr<IntensityDataset> ChannelGroup::getIntensityDataset(const std::wstring& channelId) const
{
    return FindChild<ChannelGroup, IntensityDataset>(*this, channelId,
                                                     [](const IntensityDataset& d) { return d.getChannelId(); });
}

std::unique_ptr<IntensityDataset> ChannelGroup::createIntensityDataset(
    const std::wstring& channelId, uint64_t x, uint64_t y, uint64_t z, int depth, uint64_t chunkX, uint64_t chunkY,
    uint64_t chunkZ, int compressionType, const unsigned* values, int valueCount, uint64_t samples) const
{
    const hid_t type = ElementType(depth);
    // A null values pointer is accepted as long as valueCount is not positive.
    if (channelId.empty() || type < 0 || (valueCount > 0 && values == nullptr)) {
        return nullptr;
    }
    hsize_t dims[kDatasetRank];
    hsize_t chunk[kDatasetRank];
    // One helper fills both arrays, which keeps the axes of size and chunk in the same order. Both
    // get the full samples count, so a chunk is never split between the samples of a pixel.
    createDimParams_HDF5_RGB(x, y, z, samples, dims);
    createDimParams_HDF5_RGB(chunkX, chunkY, chunkZ, samples, chunk);
    const Hdf5Lock lock;
    Hdf5Space space;
    Hdf5Property creation;
    if (space.createSimple(kDatasetRank, dims) < 0 || creation.create() < 0 ||
        creation.setChunk(kDatasetRank, chunk) < 0) {
        return nullptr;
    }
    const size_t count = valueCount > 0 ? static_cast<size_t>(valueCount) : 0;
    // The filter has to be on the creation list before createDataset, since HDF5 fixes a dataset's
    // filters when it is made.
    if ((compressionType == CompressionType_LZ4 &&
         creation.setFilter(CustomFilterType_LZ4, values, count) < 0) ||
        (compressionType == CompressionType_Jpeg && creation.setFilter(CustomFilterType_Jpeg, values, count) < 0)) {
        return nullptr;
    }
    Hdf5Dataset dataset;
    if (dataset.createDataset(getRootId(), getObjectPath() + channelId, type, space.getElementId(),
                              creation.getElementId()) < 0) {
        return nullptr;
    }
    auto object = std::make_unique<IntensityDataset>();
    // HDF5 was given the name without a final separator, but a stored object path ends in one.
    object->setBase(getRootId(), channelId, getObjectPath() + channelId + Object_Separator);
    return object;
}

// Orders compare as numbers, so 2 comes before 10.
bool TimelapseGroup::comparatorGroups(const std::unique_ptr<ChannelGroup>& a, const std::unique_ptr<ChannelGroup>& b)
{
    return a->getChannelOrder() < b->getChannelOrder();
}

int TimelapseGroup::getChannelGroups(std::vector<std::unique_ptr<ChannelGroup>>& out) const
{
    const size_t from = out.size();
    return SortedChildren(getChildObjects(out), out, from, comparatorGroups);
}

bool ResolutionLevelGroup::comparatorGroups(const std::unique_ptr<TimelapseGroup>& a,
                                            const std::unique_ptr<TimelapseGroup>& b)
{
    return a->getTimeSliceNum() < b->getTimeSliceNum();
}

int ResolutionLevelGroup::getTimelapseGroups(std::vector<std::unique_ptr<TimelapseGroup>>& out) const
{
    const size_t from = out.size();
    return SortedChildren(getChildObjects(out), out, from, comparatorGroups);
}

// compare clips to the length of name, so a name shorter than the prefix is simply unequal.
// "Modality_" alone passes and has an empty id.
bool ModalityGroup::isValidName(const std::wstring& name) const
{
    const std::wstring start = std::wstring(GroupName_Modality) + GroupName_Separator;
    return name.compare(0, start.size(), start) == 0;
}

int ModalityGroup::setBase(hid_t rootId, const std::wstring& name, const std::wstring& path)
{
    if (GroupBase::setBase(rootId, name, path) < 0) {
        return -1;
    }
    // substr throws when name is shorter than the prefix, so this runs only after the base has
    // accepted the name. "Modality_0" loses 9 characters and leaves "0"; the id stays text.
    modalityId_ = name.substr(std::wcslen(GroupName_Modality) + std::wcslen(GroupName_Separator));
    return 0;
}

bool ModalityGroup::comparatorGroup(const std::unique_ptr<ResolutionLevelGroup>& a,
                                    const std::unique_ptr<ResolutionLevelGroup>& b)
{
    return a->getPyramidLevel() < b->getPyramidLevel();
}

int ModalityGroup::getResolutionLevelGroups(std::vector<std::unique_ptr<ResolutionLevelGroup>>& out) const
{
    const size_t from = out.size();
    return SortedChildren(getChildObjects(out), out, from, comparatorGroup);
}

// This group has an id instead of a number and so no findNumbered; the 64-bit comparison is the
// same.
std::unique_ptr<ResolutionLevelGroup> ModalityGroup::getResolutionLevelGroup(int64_t level) const
{
    return FindChild<ModalityGroup, ResolutionLevelGroup>(
        *this, level, [](const ResolutionLevelGroup& child) { return int64_t{child.getPyramidLevel()}; });
}

}  // namespace vordal::pyramid
