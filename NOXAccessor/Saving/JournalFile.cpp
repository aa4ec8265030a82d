/*
 * Builds, stores and reads back checksummed records. A writer gathers fields in memory; Save
 * frames them as magic, fields and checksum and writes the whole. Load checks that frame and keeps
 * only the fields, which the reader then takes from front to back. Fields carry no type or name,
 * so they must be read in the order and widths they were written.
 */
#include "NOXAccessor/Saving/JournalFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "NOXAccessor/Saving/FileDescriptor.h"

namespace vordal::nox {

namespace {

constexpr size_t kMagicSize = 8;
constexpr size_t kChecksumSize = sizeof(uint64_t);
// A record is a few pages at most: the bytes of one metadata block and
// one index area, or a handful of names.
constexpr off_t kMaxRecordSize = off_t{1} << 31;
constexpr uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as any new file
constexpr mode_t kReadWriteBits = 0666;
// The writer of a record may always replace or remove it.
constexpr mode_t kOwnerReadWrite = 0600;

// FNV-1a: each byte is mixed in before the multiplication, so the order of the bytes counts as
// well as their values.
uint64_t Checksum(const uint8_t* data, size_t size)
{
    uint64_t hash = kFnvOffset;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * kFnvPrime;
    }
    return hash;
}

// Copies the value as it lies in memory, so a record holds numbers in the machine's byte order;
// Take reads them back the same way.
template <typename T>
void Append(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

void JournalWriter::U32(uint32_t value) { Append(bytes_, value); }
void JournalWriter::U64(uint64_t value) { Append(bytes_, value); }

void JournalWriter::Bytes(const std::vector<uint8_t>& bytes)
{
    // The count goes first so the reader knows where the field ends: the text "ab" takes 8 + 2 =
    // 10 bytes.
    U64(bytes.size());
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void JournalWriter::Text(const std::string& text) { Bytes(std::vector<uint8_t>(text.begin(), text.end())); }

bool JournalWriter::Save(const std::string& path, const char (&magic)[9], const std::string& sibling) const
{
    std::vector<uint8_t> record(magic, magic + kMagicSize);
    record.insert(record.end(), bytes_.begin(), bytes_.end());
    // The checksum covers the magic too, as Load expects.
    Append(record, Checksum(record.data(), record.size()));
    const FileDescriptor fd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    if (!fd.valid()) {
        return false;
    }
    // The mode given to open counts only for a new file and is narrowed by the umask, so
    // permissions are set here: a sibling of 0440 gives 0640.
    struct stat set{};
    if (::stat(sibling.c_str(), &set) == 0 &&
        ::fchmod(fd.get(), (set.st_mode & kReadWriteBits) | kOwnerReadWrite) != 0) {
        return false;
    }
    return WriteAll(fd.get(), record.data(), record.size());
}

RecordState JournalReader::Load(const std::string& path, const char (&magic)[9])
{
    bytes_.clear();
    at_ = 0;
    // O_NONBLOCK keeps the open of a pipe at this name from waiting for a writer; the regular-file
    // check below then turns it down.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        // A link or a folder at the record's name is no record of ours.
        return errno == ENOENT ? RecordState::kAbsent
                               : (errno == ELOOP || errno == EISDIR ? RecordState::kDamaged : RecordState::kUnreadable);
    }
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) {
        return RecordState::kUnreadable;
    }
    // The lower bound of 16 bytes keeps the subtraction for body from wrapping.
    if (!S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(kMagicSize + kChecksumSize) ||
        st.st_size > kMaxRecordSize) {
        return RecordState::kDamaged;
    }
    std::vector<uint8_t> record(static_cast<size_t>(st.st_size));
    const ssize_t got = ::pread(fd.get(), record.data(), record.size(), 0);
    if (got < 0) {
        return RecordState::kUnreadable;
    }
    if (static_cast<size_t>(got) != record.size()) {
        return RecordState::kDamaged;
    }
    // A record of one U32 is 8 + 4 + 8 = 20 bytes: body is 12, and 4 bytes are kept.
    const size_t body = record.size() - kChecksumSize;
    uint64_t stored = 0;
    std::memcpy(&stored, record.data() + body, kChecksumSize);
    if (std::memcmp(record.data(), magic, kMagicSize) != 0 || stored != Checksum(record.data(), body)) {
        return RecordState::kDamaged;
    }
    bytes_.assign(record.begin() + kMagicSize, record.begin() + static_cast<std::ptrdiff_t>(body));
    return RecordState::kLoaded;
}

bool JournalReader::Take(void* out, size_t size)
{
    // at_ never passes the end, so this subtraction cannot wrap. A refusal leaves out and at_ as
    // they were.
    if (bytes_.size() - at_ < size) {
        return false;
    }
    std::memcpy(out, bytes_.data() + at_, size);
    at_ += size;
    return true;
}

bool JournalReader::U32(uint32_t& value) { return Take(&value, sizeof value); }
bool JournalReader::U64(uint64_t& value) { return Take(&value, sizeof value); }

bool JournalReader::Bytes(std::vector<uint8_t>& bytes)
{
    uint64_t size = 0;
    // The length is checked against what is left before anything is copied or allocated for it.
    if (!U64(size) || size > bytes_.size() - at_) {
        return false;
    }
    bytes.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
    return true;
}

bool JournalReader::Text(std::string& text)
{
    std::vector<uint8_t> bytes;
    if (!Bytes(bytes)) {
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

std::string FolderOf(const std::string& path)
{
    // "a/b" splits into "a/" here and "b" in NameOf, so the two joined give the path again.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vordal::nox
