#pragma once
// A group of a pyramid file whose children are of class Child; Derived is
// the group class itself. Numbered groups are named prefix + "_" + number.
#include <memory>
#include <string>
#include <vector>

#include "Pyramid/Hdf5/Hdf5Group.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/Tree/ObjectBase.h"

namespace vordal::pyramid {

template <typename Child, typename Derived>
class GroupBase : public ObjectBase {
public:
    int getType() const override { return H5O_TYPE_GROUP; }
    std::wstring getName(const std::wstring& text) const override { return prefix_ + GroupName_Separator + text; }
    // prefix + "_" and decimal digits only (none at all is accepted).
    bool isValidName(const std::wstring& name) const override
    {
        const std::wstring start = prefix_ + GroupName_Separator;
        if (name.compare(0, start.size(), start) != 0) {
            return false;
        }
        for (size_t i = start.size(); i < name.size(); ++i) {
            if (name[i] < L'0' || name[i] > L'9') {
                return false;
            }
        }
        return true;
    }

    void setGroupNamePrefix(const std::wstring& prefix) { prefix_ = prefix; }
    const std::wstring& getGroupNamePrefix() const { return prefix_; }

    // -1 for a name this group kind does not accept.
    int setBase(hid_t rootId, const std::wstring& name, const std::wstring& path)
    {
        if (!isValidName(name)) {
            return -1;
        }
        ObjectBase::setBase(rootId, name, path);
        return 0;
    }
    const std::wstring& getGroupName() const { return getObjectName(); }

    // Appends the children whose kind and name this group expects, in the
    // byte order of their names; members of another kind or name are
    // skipped. 0, or -1 when the group cannot be opened.
    int getChildObjects(std::vector<std::unique_ptr<Child>>& out) const
    {
        const Hdf5Lock lock;
        Hdf5Group group;
        if (group.openGroup(getRootId(), getObjectPath()) < 0) {
            return -1;
        }
        std::vector<ChildInfo> members;
        if (group.listChildren(members) < 0) {
            return 0;
        }
        for (const ChildInfo& member : members) {
            auto child = std::make_unique<Child>();
            if (child->getType() == member.objectType && child->isValidName(member.name) &&
                child->setBase(getRootId(), member.name, getObjectPath() + member.name + Object_Separator) == 0) {
                out.push_back(std::move(child));
            }
        }
        return 0;
    }

    // Creates the child group that text names and returns its object. A
    // group HDF5 refuses to create (one that exists) is not reported: the
    // object then stands for the existing group, or for none. Null only for
    // a name the child kind does not accept.
    std::unique_ptr<Child> createChildGroup(const std::wstring& text) const
    {
        auto child = std::make_unique<Child>();
        const std::wstring name = child->getName(text);
        const std::wstring path = getObjectPath() + name;
        {
            Hdf5Group group;
            group.createGroup(getRootId(), path);
        }
        if (child->setBase(getRootId(), name, path + Object_Separator) < 0) {
            return nullptr;
        }
        return child;
    }

private:
    std::wstring prefix_;
};

}  // namespace vordal::pyramid
