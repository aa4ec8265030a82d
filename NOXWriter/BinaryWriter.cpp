/*
 * Wraps one C stream for reading and writing bytes at chosen positions and turns failed operations
 * into false. Open and CreateNew close the stream already held before they take a new one, and the
 * destructor closes the last. In between, Seek sets the stream's single position, and Write and
 * ReadFile move it on. The function that closes streams is shared by all writers in the process.
 */
#include "NOXWriter/BinaryWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as any new file

std::atomic<StreamClose> g_streamClose{&PAL_CloseFile};

// A stream on a file created exclusively, or null with errno set.
FILE* CreateNewFile(const wchar_t* path)
{
    const int fd = open(Utf16ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        return nullptr;
    }
    FILE* const stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        // close may overwrite errno, from which callers learn why the creation failed.
        const int error = errno;
        close(fd);
        errno = error;
    }
    return stream;
}

}  // namespace

CBinaryWriter::~CBinaryWriter() { Close(); }

bool CBinaryWriter::Open(const wchar_t* path, int mode)
{
    // Tested before Close, so a null path leaves the current stream open.
    if (path == nullptr) {
        return false;
    }
    Close();  // a stream left open would leak
    try {
        m_file = PAL_OpenFile(path, mode == kModeCreate ? L"wb" : L"r+b");
    } catch (...) {
        m_file = nullptr;
    }
    return m_file != nullptr;
}

bool CBinaryWriter::CreateNew(const wchar_t* path)
{
    if (path == nullptr) {
        return false;
    }
    Close();
    try {
        m_file = CreateNewFile(path);
    } catch (...) {
        m_file = nullptr;
    }
    return m_file != nullptr;
}

StreamClose SetStreamClose(StreamClose close)
{
    return g_streamClose.exchange(close != nullptr ? close : &PAL_CloseFile);
}

bool CBinaryWriter::Close()
{
    if (m_file == nullptr) {
        return true;
    }
    const bool closed = g_streamClose.load()(m_file) == PAL_RESULT_SUCCESS;
    // Cleared even after a failed close, because the stream must not be used again; a second Close
    // then returns true.
    m_file = nullptr;
    if (!closed) {
        VLOG("closing a written file failed");
    }
    return closed;
}

bool CBinaryWriter::Seek(uint64_t offset, int whence)
{
    // off_t is signed, so a larger offset would not fit. As offsets are unsigned, kFromCurrent can
    // only move forwards.
    if (m_file == nullptr || offset > static_cast<uint64_t>(INT64_MAX)) {
        return false;
    }
    switch (whence) {
    case kFromStart:
        return fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0;
    case kFromCurrent:
        return fseeko(m_file, static_cast<off_t>(offset), SEEK_CUR) == 0;
    default:
        return false;
    }
}

uint64_t CBinaryWriter::GetCurrPos() const
{
    VORDAL_ASSERT(m_file != nullptr);
    return static_cast<uint64_t>(ftello(m_file));
}

bool CBinaryWriter::Write(const void* data, uint64_t length)
{
    if (m_file == nullptr || data == nullptr) {
        return false;
    }
    // A length of 0 skips fwrite and goes straight to the flush.
    if (length > 0 && fwrite(data, 1, length, m_file) != length) {
        return false;
    }
    return fflush(m_file) == 0;
}

bool CBinaryWriter::ReadFile(void* buffer, uint64_t length)
{
    if (m_file == nullptr || buffer == nullptr) {
        return false;
    }
    return fread(buffer, 1, length, m_file) == length;
}

bool CBinaryWriter::AdjustFileSize(uint64_t length)
{
    // The flush comes first, so that no buffered bytes reach the file after its size is set.
    if (m_file == nullptr || length > static_cast<uint64_t>(INT64_MAX) || fflush(m_file) != 0) {
        return false;
    }
    return _chsize_s(fileno(m_file), static_cast<int64_t>(length)) == 0;
}
