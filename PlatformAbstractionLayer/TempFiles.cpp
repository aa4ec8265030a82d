#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "CommonUtil/Logging.h"
#include "CommonUtil/ThreadSafe.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"

namespace {

// The temporary folder is private to its user: a shared world-writable
// folder could be pre-created or replaced by a link by another user.
constexpr char kTempRootVariable[] = "TMPDIR";
constexpr char kDefaultTempRoot[] = "/var/tmp";
constexpr char kTempFolderPrefix[] = "/.vordal-";
constexpr mode_t kTempFolderMode = 0700;
// Six characters the system replaces to make the name unique, then ".tmp".
constexpr wchar_t kTempNameTail[] = L"XXXXXX.tmp";
constexpr int kTempSuffixChars = 4;

CMyMutex tempFileMutex;

std::string TempFolderPath()
{
    const char* const root = getenv(kTempRootVariable);
    std::string base = root != nullptr && root[0] == '/' ? root : kDefaultTempRoot;
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base + kTempFolderPrefix + std::to_string(geteuid());
}

// Creates the folder when missing; true when it is a real folder (not a
// link) owned by this user.
bool EnsurePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), kTempFolderMode) != 0 && errno != EEXIST) {
        VLOG("Cannot create the temporary folder '%s' (errno %d)", path.c_str(), errno);
        return false;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        VLOG("'%s' is not a folder owned by this user; not used for temporary files", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

DWORD GetTempPath(int maxSize, wchar_t* wTempPath)
{
    const std::string narrow = TempFolderPath();
    const std::wstring path = Utf8ToUtf16(narrow);
    if (path.empty() || wTempPath == nullptr || maxSize <= 0 || static_cast<size_t>(maxSize) < path.size() + 1) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    if (!EnsurePrivateFolder(narrow)) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    path.copy(wTempPath, path.size());
    wTempPath[path.size()] = L'\0';
    return 1;
}

UINT GetTempFileName(const wchar_t* wTempDirPath, const wchar_t* tempPrefix, int mode, wchar_t* outBuffer)
{
    CLock lock(tempFileMutex);
    // The buffer is checked first so that a failed call leaves no file behind.
    if (wTempDirPath == nullptr || tempPrefix == nullptr || outBuffer == nullptr) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    const std::wstring nameTemplate = std::wstring(wTempDirPath) + L"/" + tempPrefix + kTempNameTail;
    if (nameTemplate.size() >= PAL_FIND_NAME_CHARS || mode != 0) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    std::string narrow = Utf16ToUtf8(nameTemplate);
    if (narrow.empty() || narrow.size() >= PAL_FIND_NAME_CHARS) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    // Created exclusively with mode 0600; a link in the name's place fails.
    const int fd = mkostemps(narrow.data(), kTempSuffixChars, O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    close(fd);
    const std::wstring created = Utf8ToUtf16(narrow);
    if (created.size() >= PAL_FIND_NAME_CHARS) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    created.copy(outBuffer, created.size());
    outBuffer[created.size()] = L'\0';
    return 1;
}
