/*
 * Answers questions about paths and renames files through POSIX calls, converting wide paths to
 * UTF-8 just before each call. The wide FileExists ends in the narrow one, and FullPathIfRelative
 * falls back on CurrentDir, which asserts instead of returning an empty folder.
 */
#include "CommonUtil/FileHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

bool FileExists(const std::string& path)
{
    struct stat info {};
    // The mode is read only if stat succeeded; otherwise it was never filled in.
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FileExists(const std::wstring& filePath, const wchar_t* containingFolderPath)
{
    // Only a null folder means none: an empty one still adds the slash and gives "/" + filePath.
    const std::wstring full =
        containingFolderPath != nullptr ? std::wstring(containingFolderPath) + L"/" + filePath : filePath;
    return FileExists(Utf16ToUtf8(full));
}

bool DirExists(std::string path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FileNameWithoutPath(std::string fileName)
{
    for (char& c : fileName) {
        if (c == '\\') c = '/';
    }
    const auto slash = fileName.rfind('/');
    // A path that ends in a separator gives an empty name.
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::wstring CurrentDir()
{
    // getcwd allocates a buffer of the needed size when given none.
    const std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
    if (!cwd) {
        VLOG("Cannot determine the current folder (errno %d)", errno);
        VORDAL_ASSERT_FAIL();
    }
    return Utf8ToUtf16(cwd.get());
}

std::wstring FullPathIfRelative(const std::wstring& path, const std::wstring& baseFolder)
{
    VORDAL_ASSERT(!path.empty());
    // Needed before path[0] is examined.
    if (path[0] == L'/') {
        return path;
    }
    const std::wstring base = baseFolder.empty() ? CurrentDir() : baseFolder;
    return base + L"/" + path;
}

int _wrename(std::wstring from, std::wstring to)
{
    // Both converted strings are temporaries that live until the whole expression ends, so the
    // pointers stay valid during the call.
    return rename(Utf16ToUtf8(from).c_str(), Utf16ToUtf8(to).c_str()) == 0 ? 0 : -1;
}
