#pragma once
// An object of a pyramid file: the id of its open file, its name and its
// absolute path ("/" for the root, "/Modality_0/" for a pyramid; always
// ending in "/"). Objects hold no HDF5 handle: each operation opens what it
// needs by path and closes it again, so they are valid while their file is
// open.
#include <hdf5.h>

#include <string>

namespace vordal::pyramid {

class ObjectBase {
public:
    virtual ~ObjectBase() = default;
    // H5O_TYPE_GROUP (0) or H5O_TYPE_DATASET (1).
    virtual int getType() const = 0;
    // The name of the object that text stands for.
    virtual std::wstring getName(const std::wstring& text) const = 0;
    virtual bool isValidName(const std::wstring& name) const = 0;

    void setBase(hid_t rootId, const std::wstring& name, const std::wstring& path);
    hid_t getRootId() const { return rootId_; }
    const std::wstring& getObjectName() const { return objectName_; }
    const std::wstring& getObjectPath() const { return objectPath_; }

    // Copies the object (attributes, filters and chunks unchanged) to
    // destPath from destRootId, which may be another open file; 0/-1.
    int copyTo(hid_t destRootId, const std::wstring& destPath) const;
    // Removes the object's link from the file; failures are ignored.
    void deleteObject() const;

protected:
    ObjectBase() = default;
    ObjectBase(const ObjectBase&) = default;
    ObjectBase& operator=(const ObjectBase&) = default;

private:
    hid_t rootId_ = -1;
    std::wstring objectName_;
    std::wstring objectPath_;
};

}  // namespace vordal::pyramid
