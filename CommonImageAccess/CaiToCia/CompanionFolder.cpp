#include "CommonImageAccess/CaiToCia/CompanionFolder.h"

#include "CommonUtil/PluginOnly/PluginHelpers.h"
#include "ZygLoader/Identity/FolderWalk.h"

int GetPathAndZygSubFolder(const std::wstring& fileName, std::wstring& path, std::wstring& dir)
{
    const size_t slash = fileName.rfind(L'/');
    const size_t s = slash == std::wstring::npos ? 0 : slash;
    const size_t d = fileName.rfind(L'.');
    if (d == std::wstring::npos) {
        return 1;
    }
    path = fileName.substr(0, s);
    // A "." only in the folder part leaves the whole file name.
    const std::wstring bare = FileNameWithoutPath(fileName.substr(s, d > s ? d - s : std::wstring::npos));
    dir = L"_" + bare + L"_";
    return 0;
}

bool ListCompanionFiles(const std::wstring& fileName, std::vector<std::wstring>& files)
{
    std::wstring path;
    std::wstring dir;
    if (GetPathAndZygSubFolder(fileName, path, dir) != 0) {
        return false;
    }
    // A name without folder has its companion folder in the working folder,
    // not at the root.
    const std::wstring folder = fileName.find(L'/') == std::wstring::npos ? dir : path + L"/" + dir;
    ListFilesRecursively(folder, files);
    return true;
}
