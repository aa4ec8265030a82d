#pragma once
// Archives written and read by the tests with libarchive directly: hostile
// archives the library must refuse, and a plain reading of what it wrote.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vordal::test {

struct ArchiveMember {
    std::string name;
    unsigned int type;  // AE_IFREG, AE_IFDIR, AE_IFLNK, AE_IFCHR, AE_IFIFO
    mode_t perm = 0644;
    std::string data;
    std::string symlinkTarget;   // for AE_IFLNK
    std::string hardlinkTarget;  // set: a hard link to that name
};

enum class ArchiveKind { Zip, Pax };

// Writes the members as they are, names and all, without any checks.
void WriteRawArchive(const std::filesystem::path& path, ArchiveKind kind, const std::vector<ArchiveMember>& members);

struct ReadMember {
    std::string name;  // UTF-8
    unsigned int type;
    mode_t perm;
    time_t mtime;
    long mtimeNanoseconds;
    int64_t size;
    std::string data;
    bool hardlink;
};

// Every member of an archive with its data; throws on a damaged archive.
std::vector<ReadMember> ReadRawArchive(const std::filesystem::path& path);

// Every path below root (relative, sorted), for checking what appeared.
std::vector<std::string> TreeBelow(const std::filesystem::path& root);

}  // namespace vordal::test
