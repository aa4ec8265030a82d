#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CommonUtil/Logging.h"
#include "CommonUtil/ThreadSafe.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"
#include "PlatformAbstractionLayer/Utf8.h"

namespace {

// One open search: the matching entries of its folder, sorted.
struct SFFF_State {
    std::string folder;
    std::vector<std::string> FileList;
    size_t FFF_IdxOfNextFile = 1;
};

// Searches are keyed by the stream of their first hit, open until FindClose.
std::map<HANDLE, SFFF_State> FFF_States;
CMyMutex FFF_Mutex;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The folder part of a pattern: the text before its last "/" (the whole
// pattern when it has none).
std::string FolderPart(const std::string& pattern)
{
    const auto slash = pattern.rfind('/');
    return slash == std::string::npos ? pattern : pattern.substr(0, slash);
}

// The name part: the text after the last "/", the only part that is a
// pattern. The folder is taken literally, so "[", "*", "?" or spaces in a
// folder name neither hide its entries nor bring in others.
std::string NamePart(const std::string& pattern)
{
    const auto slash = pattern.rfind('/');
    return slash == std::string::npos ? std::string() : pattern.substr(slash + 1);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DWORD AttributesOf(const std::string& path)
{
    return IsFolder(path) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// "*.*" matches every name, as the Windows search it stands in for does.
constexpr char kEveryNamePattern[] = "*.*";

// Whether the name pattern matches an entry name: a wildcard never matches
// "/", "\" is an ordinary character and a leading "." is not special.
bool NameMatches(const std::string& namePattern, const char* name)
{
    return namePattern == kEveryNamePattern || fnmatch(namePattern.c_str(), name, FNM_PATHNAME | FNM_NOESCAPE) == 0;
}

// The folder's entries the name pattern matches, in byte order of their
// names. Names that are not UTF-8 have no wide form and are left out rather
// than reported as empty names.
std::vector<std::string> MatchingEntries(const std::string& folder, const std::string& namePattern)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) {
        return names;
    }
    while (const dirent* entry = readdir(dir.get())) {
        if (NameMatches(namePattern, entry->d_name) && vordal::utf8::Decode(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    // std::string compares bytes as unsigned, like strcmp.
    std::sort(names.begin(), names.end());
    return names;
}

// Opens an entry for reading without blocking on a pipe or device.
FILE* OpenForReading(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    FILE* const stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        close(fd);
    }
    return stream;
}

// Leaves out the entries that cannot be opened for reading (a link to
// nothing, an entry without read permission): each is skipped, not the end
// of the search. The first entry left stays open: its stream is the handle.
FILE* KeepOpenableEntries(const std::string& folder, std::vector<std::string>& names)
{
    FILE* first = nullptr;
    std::vector<std::string> kept;
    kept.reserve(names.size());
    for (std::string& name : names) {
        FILE* const stream = OpenForReading(folder + "/" + name);
        if (stream == nullptr) {
            continue;
        }
        if (first == nullptr) {
            first = stream;
        } else {
            fclose(stream);
        }
        kept.push_back(std::move(name));
    }
    names = std::move(kept);
    return first;
}

// Stores a name and its attributes in the record; false when the name does
// not fit.
bool FillRecord(WIN32_FIND_DATA* wfd, const std::string& folder, const std::string& name)
{
    const std::wstring wideName = Utf8ToUtf16(name);
    if (wideName.size() >= PAL_FIND_NAME_CHARS) {
        VORDAL_INTERNAL_ERROR();
        return false;
    }
    wideName.copy(wfd->cFileName, wideName.size());
    wfd->cFileName[wideName.size()] = L'\0';
    wfd->dwFileAttributes = AttributesOf(folder + "/" + name);
    return true;
}

}  // namespace

HANDLE FindFirstFile(const wchar_t* filePattern_Utf16, WIN32_FIND_DATA* wfd)
{
    CLock lock(FFF_Mutex);
    if (filePattern_Utf16 == nullptr || wfd == nullptr) {
        VORDAL_INTERNAL_ERROR();
        return INVALID_HANDLE_VALUE;
    }
    const std::string pattern = Utf16ToUtf8(filePattern_Utf16);
    if (pattern.size() >= PAL_FIND_NAME_CHARS) {
        VORDAL_INTERNAL_ERROR();
        return INVALID_HANDLE_VALUE;
    }
    const std::string folder = FolderPart(pattern);
    if (!IsFolder(folder)) {
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::string> names = MatchingEntries(folder, NamePart(pattern));
    FILE* const stream = KeepOpenableEntries(folder, names);
    if (stream == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    if (!FillRecord(wfd, folder, names.front())) {
        fclose(stream);
        return INVALID_HANDLE_VALUE;
    }
    std::memcpy(wfd->pattern, pattern.c_str(), pattern.size() + 1);

    HANDLE const handle = stream;
    SFFF_State& state = FFF_States[handle];
    state.folder = folder;
    state.FileList = std::move(names);
    state.FFF_IdxOfNextFile = 1;
    return handle;
}

BOOL FindNextFile(HANDLE handle, WIN32_FIND_DATA* wfd)
{
    CLock lock(FFF_Mutex);
    if (handle == INVALID_HANDLE_VALUE || wfd == nullptr) {
        return FALSE;
    }
    const auto found = FFF_States.find(handle);
    if (found == FFF_States.end()) {
        return FALSE;
    }
    SFFF_State& state = found->second;
    if (state.FFF_IdxOfNextFile >= state.FileList.size()) {
        return FALSE;
    }
    const std::string& name = state.FileList[state.FFF_IdxOfNextFile++];
    return FillRecord(wfd, state.folder, name) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle)
{
    CLock lock(FFF_Mutex);
    if (handle == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    const auto found = FFF_States.find(handle);
    if (found == FFF_States.end()) {
        VLOG("Error \u2013 invalid handle specified!!!");
        return FALSE;
    }
    FFF_States.erase(found);
    fclose(static_cast<FILE*>(handle));
    return TRUE;
}
