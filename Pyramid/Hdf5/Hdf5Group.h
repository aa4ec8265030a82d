#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Pyramid/Hdf5/Hdf5Element.h"

namespace vordal::pyramid {

// One member of a group: its name and HDF5 object type (H5O_TYPE_GROUP 0,
// H5O_TYPE_DATASET 1, H5O_TYPE_NAMED_DATATYPE 2; -1 when the object's
// information cannot be read).
struct ChildInfo {
    std::wstring name;
    int objectType = -1;
};

class Hdf5Group : public Hdf5Element {
public:
    Hdf5Group() = default;
    ~Hdf5Group() override;
    int closeHandle() override;

    // The id, negative on failure.
    hid_t openGroup(hid_t loc, const std::wstring& name);
    hid_t openGroup(hid_t loc, const std::string& name);
    // A new group whose attributes live in dense storage from the first one
    // (attribute phase change 0, 0); the id, negative on failure.
    hid_t createGroup(hid_t loc, const std::wstring& name);
    hid_t createGroup(hid_t loc, const std::string& name);

    // Number of links in the group; -1 on failure.
    int64_t getNumOfMembers() const;
    // Member index in the listing below; null outside it.
    std::unique_ptr<ChildInfo> getChildInfoByIndex(int64_t index) const;
    // The hard links of the group in one pass, in increasing byte order of
    // their UTF-8 names. Soft and external links are left out (an external
    // link is never followed), and so are names that are not UTF-8. -1 when
    // the group cannot be iterated, else 0.
    int listChildren(std::vector<ChildInfo>& children) const;
};

}  // namespace vordal::pyramid
