/*
 * Turns what stat and lstat report into values that can be compared later, to learn whether a path
 * still names the same unchanged file. A failed lookup gives an identity with known false and all
 * other fields 0.
 */
#include "NOXAccessor/Saving/FileIdentity.h"

#include <sys/stat.h>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

FileIdentity FromStat(const struct stat& st)
{
    FileIdentity identity;
    identity.known = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modifiedSeconds = st.st_mtim.tv_sec;
    identity.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return identity;
}

}  // namespace

FileIdentity FileIdentity::Of(const std::wstring& path)
{
    struct stat st{};
    return ::stat(Utf16ToUtf8(path).c_str(), &st) == 0 ? FromStat(st) : FileIdentity();
}

FileIdentity FileIdentity::OfEntry(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? FromStat(st) : FileIdentity();
}

bool FileIdentity::SameFileAndSize(const FileIdentity& other) const
{
    // Both must be known: two failed lookups would otherwise agree on their zeros.
    return known && other.known && device == other.device && inode == other.inode && size == other.size;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    // Unlike above, two unknown identities are equal here, so a caller to whom that matters must
    // look at known itself.
    return known == other.known && device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

}  // namespace vordal::nox
