/*
 * Examines a path with one stat call and packs the outcome into a stamp, which callers compare
 * with a later one to decide whether to read again.
 */
#include "DataConverter/FileStamp.h"

#include <sys/stat.h>

#include <ctime>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::cvt {

namespace {

constexpr int64_t kNsPerSecond = 1000000000;
// Far above the coarsest time stamps of the usual Linux file systems.
constexpr int64_t kSettleNs = 2 * kNsPerSecond;

int64_t Nanoseconds(const timespec& time) { return static_cast<int64_t>(time.tv_sec) * kNsPerSecond + time.tv_nsec; }

}  // namespace

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return stamp;
    }
    stamp.exists = true;
    stamp.folder = S_ISDIR(info.st_mode);
    stamp.size = static_cast<uint64_t>(info.st_size);
    stamp.modifiedNs = Nanoseconds(info.st_mtim);
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // A file changed half a second ago gives 500000000 < 2000000000 and is unsettled; a
    // modification time ahead of the clock gives a negative age and is unsettled too.
    stamp.unsettled = Nanoseconds(now) - stamp.modifiedNs < kSettleNs;
    return stamp;
}

FileStamp StampOf(const std::wstring& path) { return StampOf(Utf16ToUtf8(path)); }

}  // namespace vordal::cvt
