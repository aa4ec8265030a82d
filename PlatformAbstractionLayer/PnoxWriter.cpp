#include "PlatformAbstractionLayer/PnoxWriter.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PalLog.h"
#include "PlatformAbstractionLayer/Utf8.h"

namespace vordal::archive {
namespace {

constexpr char kZipNamesInUtf8[] = "hdrcharset=UTF-8";
constexpr char kZipFastestDeflate[] = "zip:compression-level=1";
constexpr mode_t kEntryPermissions = 0644;
constexpr la_int64_t kUnknownSize = -1;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to size bytes; the count, or -1 on an error.
ssize_t ReadSome(int fd, char* buffer, size_t size)
{
    ssize_t n = 0;
    do {
        n = read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace

PAL_Result PnoxWriter::Open()
{
    if (file_.fd() < 0) {
        return PAL_RESULT_FAIL;
    }
    writer_.reset(archive_write_new());
    if (!writer_ || archive_write_add_filter_none(writer_.get()) != ARCHIVE_OK ||
        archive_write_set_format_zip(writer_.get()) != ARCHIVE_OK ||
        archive_write_set_options(writer_.get(), kZipNamesInUtf8) != ARCHIVE_OK ||
        archive_write_set_options(writer_.get(), kZipFastestDeflate) != ARCHIVE_OK ||
        archive_write_open_fd(writer_.get(), file_.fd()) != ARCHIVE_OK) {
        VLOG("cannot start archive %s: %s", target_.c_str(), ArchiveErrorText(writer_.get()));
        return PAL_RESULT_FAIL;
    }
    return PAL_RESULT_SUCCESS;
}

PAL_Result PnoxWriter::AddFile(const wchar_t* source, const std::string& entryName)
{
    const auto path = vordal::utf8::Encode(source);
    if (!path) {
        return PAL_RESULT_INVALID_PARAM;
    }
    struct stat st {};
    if (stat(path->c_str(), &st) != 0) {
        if (errno == ENOENT) {
            PAL_LOG_INFO(PAL_LOGINFO_APP_INFO, std::wstring(L"pack file not found: ") + source);
            return PAL_RESULT_SUCCESS;
        }
        VLOG("cannot examine %s: %s", path->c_str(), std::strerror(errno));
        return PAL_RESULT_INVALID_PARAM;
    }
    const FileDescriptor file(open(path->c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0 || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        VLOG("cannot pack %s: not a readable file", path->c_str());
        return PAL_RESULT_FAIL;
    }
    if (!WriteHeader(entryName, st.st_size, st.st_mtime)) {
        return PAL_RESULT_FAIL;
    }
    std::array<char, kDataBlockSize> block;
    for (off_t remaining = st.st_size; remaining > 0;) {
        const size_t want = static_cast<size_t>(std::min<off_t>(remaining, block.size()));
        const ssize_t got = ReadSome(file.get(), block.data(), want);
        if (got <= 0) {
            VLOG("cannot read %s: %s", path->c_str(), got == 0 ? "file shrank" : std::strerror(errno));
            return PAL_RESULT_FAIL;
        }
        if (!WriteData(block.data(), static_cast<size_t>(got))) {
            return PAL_RESULT_FAIL;
        }
        remaining -= got;
    }
    return FinishEntry() ? PAL_RESULT_SUCCESS : PAL_RESULT_FAIL;
}

PAL_Result PnoxWriter::CopyEntries(struct archive* reader)
{
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF) {
            return PAL_RESULT_SUCCESS;
        }
        if (status != ARCHIVE_OK) {
            VLOG("damaged archive %s: %s", target_.c_str(), ArchiveErrorText(reader));
            return PAL_RESULT_FAIL;
        }
        const PAL_Result copied = CopyEntry(reader, entry);
        if (copied != PAL_RESULT_SUCCESS) {
            return copied;
        }
    }
}

PAL_Result PnoxWriter::CopyEntry(struct archive* reader, archive_entry* entry)
{
    if (const auto refusal = EntryRefusal(entry)) {
        VLOG("cannot carry over: %s", refusal->c_str());
        return PAL_RESULT_FAIL;
    }
    const bool sized = archive_entry_size_is_set(entry);
    const la_int64_t size = sized ? archive_entry_size(entry) : kUnknownSize;
    const time_t mtime = archive_entry_mtime_is_set(entry) ? archive_entry_mtime(entry) : time(nullptr);
    if (!WriteHeader(archive_entry_pathname_utf8(entry), size, mtime)) {
        return PAL_RESULT_FAIL;
    }
    std::array<char, kDataBlockSize> block;
    la_int64_t copied = 0;
    for (;;) {
        const la_ssize_t got = archive_read_data(reader, block.data(), block.size());
        if (got < 0) {
            VLOG("damaged archive %s: %s", target_.c_str(), ArchiveErrorText(reader));
            return PAL_RESULT_FAIL;
        }
        if (got == 0) {
            break;
        }
        if (!WriteData(block.data(), static_cast<size_t>(got))) {
            return PAL_RESULT_FAIL;
        }
        copied += got;
    }
    if (sized && copied != size) {
        VLOG("entry %s of %s is shorter than recorded", archive_entry_pathname_utf8(entry), target_.c_str());
        return PAL_RESULT_FAIL;
    }
    return FinishEntry() ? PAL_RESULT_SUCCESS : PAL_RESULT_FAIL;
}

PAL_Result PnoxWriter::Finish()
{
    if (archive_write_close(writer_.get()) != ARCHIVE_OK) {
        VLOG("cannot complete archive %s: %s", target_.c_str(), ArchiveErrorText(writer_.get()));
        return PAL_RESULT_FAIL;
    }
    writer_.reset();
    return file_.Commit() ? PAL_RESULT_SUCCESS : PAL_RESULT_FAIL;
}

bool PnoxWriter::WriteHeader(const std::string& name, la_int64_t size, time_t mtime)
{
    ArchiveEntry entry(archive_entry_new());
    if (!entry) {
        return false;
    }
    archive_entry_set_pathname_utf8(entry.get(), name.c_str());
    if (size != kUnknownSize) {
        archive_entry_set_size(entry.get(), size);
    }
    archive_entry_set_mtime(entry.get(), mtime, 0);
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), kEntryPermissions);
    if (archive_write_header(writer_.get(), entry.get()) != ARCHIVE_OK) {
        VLOG("cannot add %s to %s: %s", name.c_str(), target_.c_str(), ArchiveErrorText(writer_.get()));
        return false;
    }
    return true;
}

bool PnoxWriter::WriteData(const char* data, size_t size)
{
    if (archive_write_data(writer_.get(), data, size) != static_cast<la_ssize_t>(size)) {
        VLOG("cannot write to %s: %s", target_.c_str(), ArchiveErrorText(writer_.get()));
        return false;
    }
    return true;
}

bool PnoxWriter::FinishEntry()
{
    if (archive_write_finish_entry(writer_.get()) != ARCHIVE_OK) {
        VLOG("cannot finish an entry of %s: %s", target_.c_str(), ArchiveErrorText(writer_.get()));
        return false;
    }
    return true;
}

}  // namespace vordal::archive
