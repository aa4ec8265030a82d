#pragma once
// What tells a configuration file or folder apart from its last reading
// without reading it again: existence, size and modification time. A time
// stamp only proves that nothing changed once the clock has moved on past
// the file system's time granularity; until then a reading is "unsettled"
// and the caller reads again.
#include <cstdint>
#include <string>

namespace vordal::cvt {

struct FileStamp {
    bool exists = false;
    bool folder = false;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    // Taken so soon after the last change that a further change could keep
    // the same time stamp.
    bool unsettled = false;

    // Same object, same size, same time stamp.
    bool Matches(const FileStamp& other) const
    {
        return exists == other.exists && folder == other.folder && size == other.size &&
               modifiedNs == other.modifiedNs;
    }
    // A reading taken with this stamp is still good when now is `current`.
    bool StillDescribes(const FileStamp& current) const { return !unsettled && Matches(current); }
};

// The stamp of a UTF-8 path (links followed); a path that cannot be examined
// does not exist.
FileStamp StampOf(const std::string& path);
FileStamp StampOf(const std::wstring& path);

}  // namespace vordal::cvt
