// _AC_CopyFiles: a Nox file set (units and pyramid companion) or a packed
// file copied into a folder. Each copy is written under a temporary name
// of its own in the folder and renamed over its name only when complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Files/FileSets.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXWriter/NOXWriter.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"

namespace {

constexpr wchar_t kNoxExtension[] = L"nox";
constexpr wchar_t kPnoxExtension[] = L"pnox";
constexpr size_t kCopyBlockSize = 1 << 20;
constexpr mode_t kCopyFileMode = 0666;  // narrowed by the umask

// A descriptor closed at the end of the scope.
class ScopedDescriptor {
public:
    explicit ScopedDescriptor(int fd) : fd_(fd) {}
    ~ScopedDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now; false when the close reported an error.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// True when both paths name one file (same device and inode).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Writes all of data; false on a failed or short write.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Streams source into the new file fd.
AC_Result StreamCopy(int source, int destination)
{
    std::vector<char> block(kCopyBlockSize);
    for (;;) {
        const ssize_t read = ::read(source, block.data(), block.size());
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            return AC_RESULT_ERROR_IN_READ_DATA;
        }
        if (read == 0) {
            return AC_RESULT_SUCCESS;
        }
        if (!WriteAll(destination, block.data(), static_cast<size_t>(read))) {
            return AC_RESULT_WRITE_FAILED;
        }
    }
}

// The members of the set the source path names; 6 for other kinds.
AC_Result ListMembers(const std::wstring& source, std::vector<std::wstring>& members)
{
    const std::wstring extension = ExtensionOf(source);
    if (extension == kPnoxExtension) {
        members.push_back(source);
        return AC_RESULT_SUCCESS;
    }
    if (extension != kNoxExtension) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    std::wstring path = source;
    int count = 0;
    const int listed = NOXW_GetNumberOfFileUnits(path, members, count);
    if (listed != NOXW_RESULT_SUCCESS) {
        return NOXW_ResultToAC_Result(listed);
    }
    // A copied data set is whole: its pyramid companion goes with it.
    if (IsNOX_HDF5(source)) {
        members.push_back(NoxHdf5Name(source));
    }
    if (IsMAP_NOX_HDF5(source)) {
        members.push_back(MapNoxHdf5Name(source));
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

std::wstring GetDstFileName(const std::wstring& source, const std::wstring& folder)
{
    return folder + L"/" + PathFindFileName(source.c_str());
}

AC_Result CopySingleFile(const std::wstring& source, const std::wstring& folder)
{
    const std::wstring destination = GetDstFileName(source, folder);
    const std::string sourcePath = Utf16ToUtf8(source);
    const ScopedDescriptor input(::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.Get() < 0) {
        return AC_RESULT_ERROR_IN_READ_DATA;
    }
    if (SameFile(sourcePath, Utf16ToUtf8(destination))) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring temporary = destination + L"." + GetGUID() + L".tmp";
    const std::string temporaryPath = Utf16ToUtf8(temporary);
    ScopedDescriptor output(
        ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kCopyFileMode));
    if (output.Get() < 0) {
        return AC_RESULT_WRITE_OPEN_FAIL;
    }
    AC_Result result = StreamCopy(input.Get(), output.Get());
    if (!output.Close() && result == AC_RESULT_SUCCESS) {
        result = AC_RESULT_WRITE_FAILED;
    }
    if (result == AC_RESULT_SUCCESS && RenameWithRetry(temporary.c_str(), destination.c_str()) != 0) {
        result = AC_RESULT_WRITE_FAILED;
    }
    if (result != AC_RESULT_SUCCESS) {
        ::unlink(temporaryPath.c_str());
    }
    return result;
}

AC_Result _AC_CopyFiles(const wchar_t* source, const wchar_t* destination)
{
    if (source == nullptr || destination == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    CreateDirectory(destination, nullptr);
    std::vector<std::wstring> members;
    const AC_Result listed = ListMembers(source, members);
    if (listed != AC_RESULT_SUCCESS) {
        return listed;
    }
    // Refused before anything is written: a copy onto its own source.
    for (const std::wstring& member : members) {
        if (SameFile(Utf16ToUtf8(member), Utf16ToUtf8(GetDstFileName(member, destination)))) {
            return AC_RESULT_INVALID_PARAM;
        }
    }
    for (const std::wstring& member : members) {
        const AC_Result copied = CopySingleFile(member, destination);
        if (copied != AC_RESULT_SUCCESS) {
            return copied;
        }
    }
    return AC_RESULT_SUCCESS;
}
