#pragma once
// The entry object of a pyramid file: creates, opens, validates, flushes and
// closes it, and keeps its macro image. Results: 0 success, -1 failure.
#include <cstdint>
#include <memory>
#include <string>

#include <vector>

#include "Pyramid/Access/PyramidAccessor.h"
#include "Pyramid/Access/PyramidBuilder.h"
#include "Pyramid/File/FileGroup.h"

namespace vordal::pyramid {

class MultiResolutionFile {
public:
    MultiResolutionFile();
    virtual ~MultiResolutionFile();
    MultiResolutionFile(const MultiResolutionFile&) = delete;
    MultiResolutionFile& operator=(const MultiResolutionFile&) = delete;

    // A new file at path (an existing one is replaced) with the format code
    // and version attributes, left open read-write. When an attribute cannot
    // be written the file is closed and deleted.
    int createNewFile(const std::wstring& path);
    // Opens an existing file with AccessMode_ReadOnly or AccessMode_ReadWrite
    // and validates it; a file that fails validation is closed again (-1).
    // HDF5's refusal gives its negative result.
    int openFile(const std::wstring& path, int mode);
    // -1 when the major version is above the one written here or negative,
    // or the minor version is negative (read as signed 32-bit; a missing
    // attribute reads 0).
    static int validateFileFormat(const FileGroup& rootGroup);
    // Flushes and closes; -1 when nothing is open.
    int close();
    int flush();
    bool isOpen() const { return root_ != nullptr; }
    void setMode(int mode) { mode_ = mode; }
    int getMode() const { return mode_; }

    // -1 when nothing is open.
    int getFormatCode(char (&out)[4]) const;
    int getMajorVersion() const;
    int getMinorVersion() const;

    // A builder for a new pyramid; null for an empty id (or one with "/"),
    // a file not open read-write, or an id that exists.
    std::unique_ptr<PyramidBuilder> createPyramid(const std::wstring& id);
    // Appends one accessor per pyramid, by group name; 0.
    int getAllPyramids(std::vector<std::unique_ptr<PyramidAccessor>>& out) const;
    // The pyramid with that id, or null.
    std::unique_ptr<PyramidAccessor> getPyramid(const std::wstring& id) const;

    // Stores size bytes as the macro image, replacing one of another size;
    // 0, or -1 when nothing is open or the write fails (a read-only file).
    int setMacroImage(const uint8_t* bytes, size_t size);
    // Size in bytes of the macro image (0 when there is none, it is
    // unreadable or nothing is open); copies it into out when out is not
    // null.
    int64_t getMacroImage(uint8_t* out) const;

    // The root group; null while closed.
    FileGroup* getRootGroup() const { return root_.get(); }

private:
    int mode_ = -1;
    std::unique_ptr<FileGroup> root_;
};

}  // namespace vordal::pyramid
