#pragma once
// An existing pyramid of a pyramid file: its channels and levels, and
// readers and writers of its planes.
#include <memory>
#include <string>
#include <vector>

#include "Pyramid/Access/LevelData.h"
#include "Pyramid/Params/PyramidParams.h"
#include "Pyramid/Tree/PyramidGroups.h"

namespace vordal::pyramid {

class PyramidAccessor {
public:
    PyramidAccessor() = default;
    PyramidAccessor(std::unique_ptr<ModalityGroup> group, int mode);
    virtual ~PyramidAccessor();
    PyramidAccessor(const PyramidAccessor&) = delete;
    PyramidAccessor& operator=(const PyramidAccessor&) = delete;

    std::wstring getPyramidId() const { return group_ ? group_->getModalityId() : std::wstring(); }
    int getMode() const { return mode_; }
    const ModalityGroup* getGroup() const { return group_.get(); }

    // The channels of the lowest level at the lowest time index, by order
    // and then id.
    void getAllChannels(std::vector<ChannelParam>& out) const;
    // One record per level that holds a dataset, by level; Z is reported 1.
    void getAllLevels(std::vector<LevelParam>& out) const;

    // Readers and writers of one plane; they borrow this pyramid's group.
    std::unique_ptr<LevelDataReader> getLevelDataReader(const LevelParam& level, const ChannelParam& channel,
                                                        uint64_t z = 0, int64_t t = 0) const;
    std::unique_ptr<LevelDataWriter> getLevelDataWriter(const LevelParam& level, const ChannelParam& channel,
                                                        uint64_t z = 0, int64_t t = 0) const;

private:
    std::unique_ptr<ModalityGroup> group_;
    int mode_ = -1;
};

// Releases every element and leaves the sequence empty.
template <typename T>
void deleteVectorElements_Simple(std::vector<std::unique_ptr<T>>& elements)
{
    elements.clear();
}

}  // namespace vordal::pyramid
