#pragma once
// Which file a path named when a handle opened it: a save of the handle's
// edits goes only into that very file, unchanged since.
#include <cstdint>
#include <string>

namespace vordal::nox {

struct FileIdentity {
    bool known = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    // The file at path now; unknown when it cannot be looked at.
    static FileIdentity Of(const std::wstring& path);
    // The regular file named path itself (a link is not followed); unknown
    // for anything else.
    static FileIdentity OfEntry(const std::string& path);
    // The same file (device and inode) of the same size; the times are not
    // compared.
    bool SameFileAndSize(const FileIdentity& other) const;
    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

}  // namespace vordal::nox
