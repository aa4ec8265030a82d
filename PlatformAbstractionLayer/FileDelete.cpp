/*
 * Deletes files and whole folder trees, and creates or enters folders, behind Windows-style calls.
 * A tree is emptied from the bottom up through open folder descriptors, and the top folder is then
 * removed by path. Links are removed themselves and their targets left alone. Errors on single
 * entries are passed over on the way, but show in the final result because a folder that is not
 * empty cannot be removed.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"

namespace {

// mkdir takes the umask off both modes: with umask 022, 0777 becomes 0755, while 0700 stays as it
// is.
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kOpenFolderMode = 0777;
// Opens a folder itself, never the target of a link in its place.
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Sole owner of a descriptor, closed at the end of the scope. A negative value means the open
// failed and there is nothing to close.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd()
    {
        if (fd_ >= 0) close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Reads all names before the caller deletes anything, so deletions cannot disturb a running
// readdir. An error gives an empty list, the same as an empty folder.
std::vector<std::string> EntryNames(int folderFd)
{
    std::vector<std::string> names;
    // closedir also closes the descriptor it reads from, so a duplicate is used and folderFd stays
    // open for the caller.
    UniqueFd listFd(dup(folderFd));
    if (listFd.get() < 0) {
        return names;
    }
    const std::unique_ptr<DIR, DirCloser> dir(fdopendir(listFd.get()));
    if (!dir) {
        return names;
    }
    listFd.release();  // now owned by dir
    while (const dirent* entry = readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    return names;
}

// Deletes everything inside the folder open at folderFd, working relative to
// that descriptor so that an entry swapped for a link mid-way is never
// entered. Failures of single entries are ignored.
void EmptyFolderAt(int folderFd)
{
    for (const std::string& name : EntryNames(folderFd)) {
        struct stat info {};
        // Looks at the entry itself: a link to a folder does not count as a folder and is unlinked
        // below.
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            unlinkat(folderFd, name.c_str(), 0);
            continue;
        }
        const UniqueFd sub(openat(folderFd, name.c_str(), kFolderOpenFlags));
        if (sub.get() >= 0) {
            // Each level of nesting keeps one descriptor open until its subfolder is emptied, so
            // very deep trees use up descriptors.
            EmptyFolderAt(sub.get());
        }
        // Tried even when the subfolder could not be opened, since an empty one can still be
        // removed.
        unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
    }
}

}  // namespace

// remove also deletes an empty folder, not only files.
BOOL DeleteFile(const wchar_t* path) { return remove(Utf16ToUtf8(path).c_str()) == 0 ? TRUE : FALSE; }

int _wremove(const wchar_t* path) { return remove(Utf16ToUtf8(path).c_str()) == 0 ? 0 : -1; }

BOOL CreateDirectory(const wchar_t* lpPathName, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/)
{
    return mkdir(Utf16ToUtf8(lpPathName).c_str(), kPrivateFolderMode) == 0 ? TRUE : FALSE;
}

int _wmkdir(const wchar_t* path) { return mkdir(Utf16ToUtf8(path).c_str(), kOpenFolderMode) == 0 ? 0 : -1; }

// The working directory belongs to the process, so relative paths in all threads change with it.
BOOL SetCurrentDirectory(const wchar_t* lpPathName)
{
    return chdir(Utf16ToUtf8(lpPathName).c_str()) == 0 ? TRUE : FALSE;
}

int delete_dir_recursive(const std::wstring& path)
{
    const std::string narrow = Utf16ToUtf8(path);
    struct stat info {};
    if (lstat(narrow.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        const UniqueFd folder(open(narrow.c_str(), kFolderOpenFlags));
        if (folder.get() >= 0) {
            EmptyFolderAt(folder.get());
        }
    }
    // Returns -1 if something inside survived or the path does not exist. A plain file or a link
    // skips the emptying above and is removed here directly.
    return remove(narrow.c_str()) == 0 ? 0 : -1;
}

int DeleteDirectoryWithFiles(const wchar_t* pszFolderName)
{
    // The null test comes first because a std::wstring must not be built from a null pointer.
    return pszFolderName != nullptr ? delete_dir_recursive(pszFolderName) : -1;
}

int SHFileOperationW(LPSHFILEOPSTRUCTW lpFileOp)
{
    if (lpFileOp == nullptr || lpFileOp->wFunc != FO_DELETE) {
        // Only deleting is emulated; anything else is a programming error.
        VLOG("abort() called.");
        oldAbortCommonUtil();
    }
    return lpFileOp->pFrom != nullptr ? delete_dir_recursive(lpFileOp->pFrom) : -1;
}
