/*
 * Holds the HDF5 file behind the root group and turns typed root values, such as versions and the
 * format code, into integer attributes. Creating and opening both end in attach, which either
 * takes the file and sets the tree base or drops it. Attribute access goes through getRootId, so
 * that base has to be set first. Methods that hold Hdf5Lock call others that take it again, so the
 * lock must allow nesting on one thread.
 */
#include "Pyramid/File/FileGroup.h"

#include <algorithm>

#include "Pyramid/Hdf5/Hdf5Abandoned.h"
#include "Pyramid/Hdf5/Hdf5Attribute.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

namespace {

constexpr size_t kFormatCodeBytes = sizeof(MultiResolutionFormat_FormatCode);

}  // namespace

FileGroup::FileGroup() = default;

// Dropped by hand because members are destroyed after the body, when the lock is already released.
FileGroup::~FileGroup()
{
    const Hdf5Lock lock;
    file_.reset();
}

// Takes over the file in either case: a negative id destroys it under the lock and leaves the
// group as it was.
int FileGroup::attach(std::unique_ptr<Hdf5File> file, hid_t id, const std::wstring& path)
{
    if (id < 0) {
        const Hdf5Lock lock;
        file.reset();
        return -1;
    }
    // The move comes first, since setBase reads the root id from file_.
    file_ = std::move(file);
    setBase(path);
    return 0;
}

int FileGroup::createFile(const std::wstring& path)
{
    auto file = std::make_unique<Hdf5File>();
    const Hdf5Lock lock;
    const hid_t id = file->createHdf5(path);
    return attach(std::move(file), id, path);
}

int FileGroup::openFile(const std::wstring& path, int mode)
{
    auto file = std::make_unique<Hdf5File>();
    const Hdf5Lock lock;
    const hid_t id = file->openHdf5(path, static_cast<unsigned>(mode));
    return attach(std::move(file), id, path);
}

int FileGroup::closeFile()
{
    const Hdf5Lock lock;
    if (!file_) {
        return -1;
    }
    CloseAbandonedHdf5Files();
    // A file that cannot take its data is not closed (Hdf5File.h); the
    // close writes the last metadata, so its failure is a failed store too.
    bool stored = file_->flush() == 0;
    // The close is tried only after a good flush, and both must succeed for 0. The file is dropped
    // on each path, so a second call returns -1.
    if (stored) {
        stored = file_->closeHandle() == 0;
    } else {
        file_->abandonHandle();
    }
    file_.reset();
    return stored ? 0 : -1;
}

int FileGroup::flush()
{
    const Hdf5Lock lock;
    return file_ ? file_->flush() : -1;
}

bool FileGroup::isAttributeExist(const std::wstring& name) const
{
    return Hdf5Attribute::isAttrExists(getRootId(), name) > 0;
}

int FileGroup::getUIntegerValue(const std::wstring& name, int* out) const
{
    const Hdf5Lock lock;
    Hdf5Attribute attribute;
    if (attribute.openAttribute(getRootId(), name) < 0) {
        return -1;
    }
    return attribute.getIntegerValue(out);
}

int FileGroup::setUIntegerValue(const std::wstring& name, uint32_t value)
{
    const Hdf5Lock lock;
    Hdf5Attribute attribute;
    // An existing attribute is written in place and keeps its stored type; only a new one is
    // created as a single unsigned 32-bit element.
    const hid_t id = isAttributeExist(name) ? attribute.openAttribute(getRootId(), name)
                                            : attribute.createAttribute(getRootId(), name, H5T_STD_U32LE, 1);
    if (id < 0) {
        return -1;
    }
    // The cast keeps the bit pattern, so 0xFFFFFFFF would read back through getUIntegerValue as
    // -1.
    return attribute.setIntegerValue(static_cast<int>(value));
}

int FileGroup::getFormatCode(char (&out)[4]) const
{
    int value = 0;
    if (getUIntegerValue(AttributeName_FormatCode, &value) < 0) {
        return -1;
    }
    // Made unsigned so that the shifts bring in zeros. For "KRMT" the value is 0x544D524B, and the
    // lowest byte, 0x4B, is the "K".
    const uint32_t bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < kFormatCodeBytes; ++i) {
        out[i] = static_cast<char>((bits >> (BitsPerByte * i)) & 0xFF);
    }
    return 0;
}

int FileGroup::setFormatCode(const char (&code)[4])
{
    uint32_t value = 0;
    for (size_t i = 0; i < kFormatCodeBytes; ++i) {
        // Goes through unsigned char because a negative char would sign-extend and set the bits of
        // the bytes after it.
        value |= static_cast<uint32_t>(static_cast<unsigned char>(code[i])) << (BitsPerByte * i);
    }
    return setUIntegerValue(AttributeName_FormatCode, value);
}

int FileGroup::getMajorVersion() const
{
    int value = 0;
    return getUIntegerValue(AttributeName_MajorVersion, &value) < 0 ? 0 : value;
}

int FileGroup::getMinorVersion() const
{
    int value = 0;
    return getUIntegerValue(AttributeName_MinorVersion, &value) < 0 ? 0 : value;
}

int FileGroup::setMajorVersion(uint32_t value) { return setUIntegerValue(AttributeName_MajorVersion, value); }

int FileGroup::setMinorVersion(uint32_t value) { return setUIntegerValue(AttributeName_MinorVersion, value); }

bool FileGroup::comparatorGroup(const std::unique_ptr<ModalityGroup>& a, const std::unique_ptr<ModalityGroup>& b)
{
    return a->getGroupName() < b->getGroupName();
}

int FileGroup::getModalityGroups(std::vector<std::unique_ptr<ModalityGroup>>& out) const
{
    const size_t from = out.size();
    const int listed = getChildObjects(out);
    // Sorting starts at the old end of out, so entries the caller already had keep their places.
    std::sort(out.begin() + static_cast<long>(from), out.end(), comparatorGroup);
    return listed;
}

void FileGroup::setBase(const std::wstring& path)
{
    // Without a file the root id becomes -1, which HDF5 treats as invalid.
    ObjectBase::setBase(file_ ? file_->getElementId() : -1, path, ROOT_NAME);
}

}  // namespace vordal::pyramid
