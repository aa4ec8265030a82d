/*
 * Opens and creates groups and lists their children. A listing runs H5Literate over the links with
 * a callback that keeps hard links with readable names and looks up each object's type. Lookup by
 * index builds on that same listing, so its indices count the kept children and not the group's
 * links.
 */
#include "Pyramid/Hdf5/Hdf5Group.h"

#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

namespace {

// Attributes go to dense storage from the first one.
constexpr unsigned kMaxCompactAttributes = 0;
// Attributes would go back to compact storage when their number fell below this; no count is below
// 0, so they stay dense.
constexpr unsigned kMinDenseAttributes = 0;

// Callback of listChildren, whose vector arrives as data. Returning 0 goes on to the next link; a
// negative value stops the iteration and makes H5Literate fail.
herr_t CollectHardLink(hid_t group, const char* name, const H5L_info_t* link, void* data)
{
    // Tested before the object lookup below, which would follow a soft or external link to its
    // target.
    if (link->type != H5L_TYPE_HARD) {
        return 0;
    }
    const std::optional<std::wstring> wide = FromHdf5Name(name);
    if (!wide) {
        return 0;
    }
    ChildInfo child;
    child.name = *wide;
    H5O_info_t object;
    // On failure the child is still listed, with objectType left at -1.
    if (H5Oget_info_by_name2(group, name, &object, H5O_INFO_BASIC, H5P_DEFAULT) >= 0) {
        child.objectType = object.type;
    }
    // No exception may pass through HDF5's frames.
    try {
        static_cast<std::vector<ChildInfo>*>(data)->push_back(std::move(child));
    } catch (...) {
        return -1;
    }
    return 0;
}

}  // namespace

Hdf5Group::~Hdf5Group()
{
    if (id_ >= 0) {
        closeHandle();
    }
}

int Hdf5Group::closeHandle()
{
    const Hdf5Lock lock;
    const herr_t result = H5Gclose(id_);
    id_ = -1;
    return result < 0 ? -1 : 0;
}

hid_t Hdf5Group::openGroup(hid_t loc, const std::wstring& name)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return openGroup(loc, utf8); });
}

hid_t Hdf5Group::openGroup(hid_t loc, const std::string& name)
{
    const Hdf5Lock lock;
    if (id_ >= 0) {
        closeHandle();
    }
    id_ = H5Gopen2(loc, name.c_str(), H5P_DEFAULT);
    return id_;
}

hid_t Hdf5Group::createGroup(hid_t loc, const std::wstring& name)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return createGroup(loc, utf8); });
}

hid_t Hdf5Group::createGroup(hid_t loc, const std::string& name)
{
    const Hdf5Lock lock;
    if (id_ >= 0) {
        closeHandle();
    }
    const hid_t creation = H5Pcreate(H5P_GROUP_CREATE);
    if (creation < 0) {
        return -1;
    }
    if (H5Pset_attr_phase_change(creation, kMaxCompactAttributes, kMinDenseAttributes) >= 0) {
        // Reached only when the dense setting was accepted; otherwise no group is made and id_ is
        // still -1.
        id_ = H5Gcreate2(loc, name.c_str(), H5P_DEFAULT, creation, H5P_DEFAULT);
    }
    H5Pclose(creation);
    return id_;
}

int64_t Hdf5Group::getNumOfMembers() const
{
    const Hdf5Lock lock;
    H5G_info_t info;
    if (H5Gget_info(id_, &info) < 0) {
        return -1;
    }
    // Counts links of every kind, so it can exceed the listing: three hard links and one soft link
    // give 4, while getChildInfoByIndex knows only indices 0 to 2.
    return static_cast<int64_t>(info.nlinks);
}

std::unique_ptr<ChildInfo> Hdf5Group::getChildInfoByIndex(int64_t index) const
{
    std::vector<ChildInfo> children;
    // Each call lists the whole group anew, so a loop over all members is cheaper with one
    // listChildren call.
    if (index < 0 || listChildren(children) < 0 || static_cast<uint64_t>(index) >= children.size()) {
        return nullptr;
    }
    return std::make_unique<ChildInfo>(std::move(children[static_cast<size_t>(index)]));
}

int Hdf5Group::listChildren(std::vector<ChildInfo>& children) const
{
    const Hdf5Lock lock;
    std::vector<ChildInfo> found;
    hsize_t position = 0;
    // Iteration starts at position 0 and covers this group's own links, without going down into
    // subgroups.
    if (H5Literate(id_, H5_INDEX_NAME, H5_ITER_INC, &position, CollectHardLink, &found) < 0) {
        return -1;
    }
    // Replaces what the caller's vector held. It is reached only after a full pass, so a failure
    // leaves that vector as it was.
    children = std::move(found);
    return 0;
}

}  // namespace vordal::pyramid
