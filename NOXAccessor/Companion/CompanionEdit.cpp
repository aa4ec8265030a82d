#include "NOXAccessor/Companion/CompanionEdit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Saving/FileDescriptor.h"
#include "NOXAccessor/Saving/SetChange.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

constexpr size_t kCopyBlock = size_t{1} << 20;

// Copies the rest of from into to with plain reads and writes.
bool CopyByReading(int from, int to)
{
    std::vector<char> block(kCopyBlock);
    for (;;) {
        const ssize_t got = ::read(from, block.data(), block.size());
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, block.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                return false;
            }
            done += put > 0 ? put : 0;
        }
    }
}

// Copies the whole of from into to, by the kernel where it can (shared
// extents on file systems that have them).
bool CopyContents(int from, int to)
{
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, kCopyBlock, 0);
        if (copied == 0) {
            return true;
        }
        if (copied < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Across file systems or where the call is missing: the offsets
            // are where the failed call left them.
            return (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) &&
                   CopyByReading(from, to);
        }
    }
}

bool CopyFile(const std::wstring& source, const std::wstring& copy)
{
    const FileDescriptor from(::open(Utf16ToUtf8(source).c_str(), O_RDONLY | O_CLOEXEC));
    const FileDescriptor to(::open(Utf16ToUtf8(copy).c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
    return from.valid() && to.valid() && CopyContents(from.get(), to.get()) && ::fsync(to.get()) == 0;
}

}  // namespace

bool StartCompanionEdit(tagFILE_HANDLE& file)
{
    if (!file.bread_write || !file.strcompanion_in_progress.empty()) {
        return true;
    }
    const std::wstring stored = NoxHdf5Name(file.SetPath());
    if (!IsExist(stored)) {
        return true;
    }
    // The stored companion is let go of before the session works on its
    // copy; it holds nothing unstored.
    ReleaseCompanion(file);
    const std::wstring copy = CreateTempBeside(stored);
    if (copy.empty()) {
        return false;
    }
    if (!CopyFile(stored, copy)) {
        DeleteFileWithRetry(copy.c_str());
        return false;
    }
    file.strcompanion_in_progress = copy;
    return true;
}

AC_Result CommitCompanionEdit(tagFILE_HANDLE& file)
{
    if (file.strcompanion_in_progress.empty()) {
        return AC_RESULT_SUCCESS;
    }
    SetChange change;
    change.unit = file.strcompanion_in_progress;
    if (!ReleaseCompanion(file) || CompanionLost(file) ||
        !ApplySetChange(NoxHdf5Name(file.SetPath()), change, &RenameWithRetry)) {
        file.bcompanion_lost = true;
        return AC_RESULT_WRITE_FAILED;
    }
    file.strcompanion_in_progress.clear();
    return AC_RESULT_SUCCESS;
}

bool CompanionLost(const tagFILE_HANDLE& file) { return file.bcompanion_lost; }

bool CompanionLost(const tagAREA_HANDLE& area)
{
    const tagFILE_HANDLE* file = OwningFileOf(&area);
    return file != nullptr && CompanionLost(*file);
}

}  // namespace vordal::nox
