/*
 * Keeps an object's file id, name and path, and turns each copy or delete into a fresh lookup by
 * that id and path.
 */
#include "Pyramid/Tree/ObjectBase.h"

#include "Pyramid/Hdf5/Hdf5Link.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/Hdf5/Hdf5Object.h"

namespace vordal::pyramid {

void ObjectBase::setBase(hid_t rootId, const std::wstring& name, const std::wstring& path)
{
    rootId_ = rootId;
    objectName_ = name;
    objectPath_ = path;
}

int ObjectBase::copyTo(hid_t destRootId, const std::wstring& destPath) const
{
    // Declared before object, so the lock is still held while object is destroyed.
    const Hdf5Lock lock;
    Hdf5Object object;
    if (object.open(rootId_, objectPath_) < 0) {
        return -1;
    }
    return object.copy(destRootId, destPath);
}

void ObjectBase::deleteObject() const { Hdf5Link().deleteLink(rootId_, objectPath_); }

}  // namespace vordal::pyramid
