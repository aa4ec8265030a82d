/*
 * Manages at most one open pyramid file at a time and hands out builders and accessors for the
 * pyramids in it. Creating or opening first closes the current file, then prepares a separate
 * FileGroup and stores it in root_ only when it is complete, so a failure leaves the object
 * closed. An open root_ is what the other methods test before doing work, and mode_ decides
 * whether pyramids may be added and is passed on to each accessor.
 */
#include "Pyramid/File/MultiResolutionFile.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "Pyramid/File/MacroImage.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/PyramidConstants.h"

namespace vordal::pyramid {

namespace {

void DeleteFileAt(const std::wstring& path)
{
    const std::optional<std::string> utf8 = ToHdf5Name(path);
    if (utf8) {
        // Removal errors are dropped, as the caller is already returning a failure. A path that
        // has no UTF-8 form is left alone.
        std::error_code ignored;
        std::filesystem::remove(*utf8, ignored);
    }
}

}  // namespace

MultiResolutionFile::MultiResolutionFile() = default;

MultiResolutionFile::~MultiResolutionFile() { close(); }

int MultiResolutionFile::createNewFile(const std::wstring& path)
{
    if (path.empty()) {
        return -1;
    }
    close();
    auto root = std::make_unique<FileGroup>();
    if (root->createFile(path) < 0) {
        return -1;
    }
    // Held across the three attribute writes and the cleanup, so other users of the lock do not
    // see a half-written file. The first failed write skips the rest.
    const Hdf5Lock lock;
    const bool written = root->setFormatCode(MultiResolutionFormat_FormatCode) == 0 &&
                         root->setMajorVersion(MultiResolutionFormat_MajorVersion) == 0 &&
                         root->setMinorVersion(MultiResolutionFormat_MinorVersion) == 0;
    if (!written) {
        root->closeFile();
        DeleteFileAt(path);
        return -1;
    }
    root_ = std::move(root);
    mode_ = AccessMode_ReadWrite;
    return 0;
}

int MultiResolutionFile::openFile(const std::wstring& path, int mode)
{
    // Arguments are checked before close, so a bad path or mode leaves the file that is open now
    // untouched.
    if (path.empty() || (mode != AccessMode_ReadOnly && mode != AccessMode_ReadWrite)) {
        return -1;
    }
    close();
    auto root = std::make_unique<FileGroup>();
    const int opened = root->openFile(path, mode);
    if (opened < 0) {
        return opened;
    }
    if (validateFileFormat(*root) < 0) {
        root->closeFile();
        return -1;
    }
    root_ = std::move(root);
    mode_ = mode;
    return 0;
}

int MultiResolutionFile::validateFileFormat(const FileGroup& rootGroup)
{
    const Hdf5Lock lock;
    const int major = rootGroup.getMajorVersion();
    const int minor = rootGroup.getMinorVersion();
    // The negative test comes before the cast, which would turn -1 into a huge unsigned value. A
    // newer minor version is accepted, and a file without version attributes passes as 0.0.
    if (major < 0 || static_cast<uint32_t>(major) > MultiResolutionFormat_MajorVersion || minor < 0) {
        return -1;
    }
    return 0;
}

int MultiResolutionFile::close()
{
    if (!root_) {
        return -1;
    }
    const int result = root_->closeFile();
    // Dropped even when closeFile fails, so the object counts as closed and a retry returns -1.
    root_.reset();
    return result;
}

int MultiResolutionFile::flush() { return root_ ? root_->flush() : -1; }

int MultiResolutionFile::getFormatCode(char (&out)[4]) const { return root_ ? root_->getFormatCode(out) : -1; }

int MultiResolutionFile::getMajorVersion() const { return root_ ? root_->getMajorVersion() : -1; }

int MultiResolutionFile::getMinorVersion() const { return root_ ? root_->getMinorVersion() : -1; }

std::unique_ptr<PyramidBuilder> MultiResolutionFile::createPyramid(const std::wstring& id)
{
    // A "/" would be read by HDF5 as a path separator and name a nested group.
    if (!root_ || id.empty() || id.find(L'/') != std::wstring::npos || mode_ != AccessMode_ReadWrite) {
        return nullptr;
    }
    // Covers both the lookup and the creation, so no other holder of the lock can add the same id
    // in between.
    const Hdf5Lock lock;
    if (getPyramid(id)) {
        return nullptr;
    }
    std::unique_ptr<ModalityGroup> group = root_->createModalityGroup(id);
    return group ? std::make_unique<PyramidBuilder>(std::move(group)) : nullptr;
}

int MultiResolutionFile::getAllPyramids(std::vector<std::unique_ptr<PyramidAccessor>>& out) const
{
    if (!root_) {
        return 0;
    }
    std::vector<std::unique_ptr<ModalityGroup>> groups;
    // The listing's result is not passed on: groups found before a failure still get accessors and
    // the return stays 0. getPyramid, in contrast, gives null when the listing fails.
    root_->getModalityGroups(groups);
    for (std::unique_ptr<ModalityGroup>& group : groups) {
        out.push_back(std::make_unique<PyramidAccessor>(std::move(group), mode_));
    }
    return 0;
}

std::unique_ptr<PyramidAccessor> MultiResolutionFile::getPyramid(const std::wstring& id) const
{
    if (!root_ || id.empty()) {
        return nullptr;
    }
    std::vector<std::unique_ptr<ModalityGroup>> groups;
    if (root_->getModalityGroups(groups) < 0) {
        return nullptr;
    }
    for (std::unique_ptr<ModalityGroup>& group : groups) {
        if (group->getModalityId() == id) {
            // Only the matching group moves into the accessor; the others are released with the
            // vector.
            return std::make_unique<PyramidAccessor>(std::move(group), mode_);
        }
    }
    return nullptr;
}

int MultiResolutionFile::setMacroImage(const uint8_t* bytes, size_t size)
{
    if (!root_) {
        return -1;
    }
    return setByteDataValue(root_->getRootId(), AttributeName_MacroImage, bytes, size);
}

int64_t MultiResolutionFile::getMacroImage(uint8_t* out) const
{
    return root_ ? getByteDataValue(root_->getRootId(), AttributeName_MacroImage, out) : 0;
}

}  // namespace vordal::pyramid
