#include "NOXAccessor/Saving/FileIdentity.h"

#include <sys/stat.h>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

FileIdentity FileIdentity::Of(const std::wstring& path)
{
    struct stat st{};
    FileIdentity identity;
    if (::stat(Utf16ToUtf8(path).c_str(), &st) != 0) {
        return identity;
    }
    identity.known = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modifiedSeconds = st.st_mtim.tv_sec;
    identity.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return identity;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return known == other.known && device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

}  // namespace vordal::nox
