#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

// Paths longer than this (wide characters in, UTF-8 bytes out) are refused.
constexpr size_t kMaxPathLength = 1000;
// Symbolic links followed in one resolution before it is given up.
constexpr int kMaxLinksFollowed = 40;

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > from) {
            parts.push_back(path.substr(from, end - from));
        }
        from = end + 1;
    }
    return parts;
}

void DropLastComponent(std::string& resolved)
{
    const size_t slash = resolved.rfind('/');
    resolved.erase(slash == 0 ? 1 : slash);
}

void AppendComponent(std::string& resolved, const std::string& name)
{
    if (resolved.back() != '/') {
        resolved += '/';
    }
    resolved += name;
}

// Resolves path against the file system as far as it exists: links, "."
// and ".." are resolved; at the first component that is missing (or a file
// where a folder is needed) the result ends with that component. Empty on
// failure.
std::string ResolveExisting(const std::string& path)
{
    std::string resolved;
    if (path[0] == '/') {
        resolved = "/";
    } else {
        std::vector<char> cwd(PATH_MAX);
        if (getcwd(cwd.data(), cwd.size()) == nullptr) {
            return std::string();
        }
        resolved = cwd.data();
    }
    std::vector<std::string> pending = SplitComponents(path);
    size_t next = 0;
    int linksFollowed = 0;
    while (next < pending.size()) {
        const std::string name = pending[next++];
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            DropLastComponent(resolved);
            continue;
        }
        const size_t parentLength = resolved.size();
        AppendComponent(resolved, name);
        struct stat info {};
        if (lstat(resolved.c_str(), &info) != 0) {
            return resolved;  // resolved as far as it exists
        }
        if (S_ISLNK(info.st_mode)) {
            if (++linksFollowed > kMaxLinksFollowed) {
                return std::string();
            }
            std::vector<char> target(PATH_MAX + 1);
            const ssize_t length = readlink(resolved.c_str(), target.data(), PATH_MAX);
            if (length <= 0) {
                return std::string();
            }
            const std::string link(target.data(), static_cast<size_t>(length));
            resolved.erase(parentLength == 0 ? 1 : parentLength);
            if (link[0] == '/') {
                resolved = "/";
            }
            std::vector<std::string> rest = SplitComponents(link);
            rest.insert(rest.end(), pending.begin() + static_cast<std::ptrdiff_t>(next), pending.end());
            pending = std::move(rest);
            next = 0;
            continue;
        }
        if (!S_ISDIR(info.st_mode) && next < pending.size()) {
            return resolved;  // a file where a folder is needed
        }
    }
    return resolved;
}

// Writes the first length characters of source over path with every "\"
// as "/", then a terminator.
void WriteBackWithSlashes(wchar_t* path, const std::wstring& source, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        path[i] = source[i] == L'\\' ? L'/' : source[i];
    }
    path[length] = L'\0';
}

size_t LastSeparator(const std::wstring& path)
{
    for (size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) {
            return i - 1;
        }
    }
    return std::wstring::npos;
}

}  // namespace

wchar_t* _wfullpath(wchar_t* absPath, const wchar_t* relPath, int absPathSize)
{
    if (absPathSize <= 0) {
        errno = EINVAL;
        return nullptr;
    }
    if (relPath == nullptr || relPath[0] == L'\0') {
        return nullptr;
    }
    if (wcsnlen(relPath, kMaxPathLength) >= kMaxPathLength) {
        VORDAL_INTERNAL_ERROR();
        return nullptr;
    }
    const std::string narrow = Utf16ToUtf8(relPath);
    if (narrow.empty()) {
        return nullptr;
    }
    const std::string resolved = ResolveExisting(narrow);
    if (resolved.empty()) {
        return nullptr;
    }
    if (resolved.size() >= kMaxPathLength) {
        VORDAL_INTERNAL_ERROR();
        return nullptr;
    }
    const std::wstring wide = Utf8ToUtf16(resolved);
    if (wide.empty() || static_cast<size_t>(absPathSize) < wide.size() + 1) {
        return nullptr;
    }
    wmemcpy(absPath, wide.c_str(), wide.size() + 1);
    return absPath;
}

std::wstring RealPath(std::wstring pathThatMayBeSymLink)
{
    std::vector<wchar_t> buffer(kMaxPathLength);
    if (_wfullpath(buffer.data(), pathThatMayBeSymLink.c_str(), static_cast<int>(buffer.size())) == nullptr) {
        return std::wstring();
    }
    return buffer.data();
}

DWORD GetFullPathName(const wchar_t* lpFileName, DWORD nBufferLength, wchar_t* lpBuffer, wchar_t** /*lpFilePart*/)
{
    const std::wstring path = RealPath(lpFileName != nullptr ? lpFileName : L"");
    const size_t needed = path.size() + 1;
    if (lpBuffer == nullptr || nBufferLength < needed) {
        return static_cast<DWORD>(needed);
    }
    wmemcpy(lpBuffer, path.c_str(), needed);
    return static_cast<DWORD>(path.size());
}

BOOL PathIsUNC(const wchar_t* pszPath) { return pszPath != nullptr && StartsWith(std::wstring(pszPath), L"\\\\") ? 1 : 0; }

wchar_t* PathFindFileName(const wchar_t* pPath)
{
    // Trailing separators belong to the last name, as on Windows.
    size_t end = wcslen(pPath);
    while (end > 0 && IsSeparator(pPath[end - 1])) {
        --end;
    }
    size_t start = end;
    while (start > 0 && !IsSeparator(pPath[start - 1])) {
        --start;
    }
    return const_cast<wchar_t*>(end == 0 ? pPath : pPath + start);
}

void PathRemoveExtension(wchar_t* pszPath)
{
    const std::wstring path = pszPath;
    const size_t dot = path.rfind(L'.');
    if (dot != std::wstring::npos) {
        WriteBackWithSlashes(pszPath, path, dot);
    }
}

BOOL PathRemoveFileSpec(wchar_t* pszPath)
{
    const std::wstring path = pszPath;
    const size_t separator = LastSeparator(path);
    if (separator == std::wstring::npos) {
        return 0;
    }
    WriteBackWithSlashes(pszPath, path, separator);
    return 1;
}

wchar_t* PathRemoveBackslashW(wchar_t* pszPath)
{
    const size_t length = wcslen(pszPath);
    if (length == 0) {
        return pszPath;
    }
    wchar_t* last = pszPath + length - 1;
    if (IsSeparator(*last)) {
        *last = L'\0';
    }
    return last;
}
