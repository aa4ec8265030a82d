#pragma once
// A group of a pyramid file whose children are of class Child; Derived is
// the group class itself. Numbered groups are named prefix + "_" + number.
#include <string>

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

private:
    std::wstring prefix_;
};

}  // namespace vordal::pyramid
