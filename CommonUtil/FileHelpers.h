#pragma once
// File and path helpers of the common utilities. Paths come as wide strings
// (or UTF-8) and reach the operating system as UTF-8 with "/" separators.
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL.h"

// True when the UTF-8 path names an existing object that is not a folder
// (links followed). Any failure to examine the path counts as false.
bool FileExists(const std::string& path);
// Tests containingFolderPath + "/" + filePath, or filePath itself when no
// folder is given.
bool FileExists(const std::wstring& filePath, const wchar_t* containingFolderPath);
// True when the UTF-8 path names an existing folder (links followed).
bool DirExists(std::string path);

// The characters after the last "/" or "\"; the whole text without one.
std::string FileNameWithoutPath(std::string fileName);
// The process's working folder. Raises an assertion when it cannot be had:
// a path built on an empty folder would name the wrong place.
std::wstring CurrentDir();
// path unchanged when it starts with "/", else baseFolder + "/" + path
// (an empty baseFolder stands for CurrentDir()). Nothing is normalised.
std::wstring FullPathIfRelative(const std::wstring& path, const std::wstring& baseFolder);

// A fresh name, not yet on disk, inside the temporary folder:
// <temporary folder>/<upper-case UUID>. PAL_RESULT_FAIL without the folder.
PAL_Result GetTempFilePath(std::wstring& retval);
// The same, used by callers as the name of a new temporary folder.
PAL_Result GetTempDirPath(std::wstring& out);

// One rename of a file or folder: 0, or -1 with errno set.
int _wrename(std::wstring from, std::wstring to);

// Appends the files of a folder that have the extension (".dll" lists
// folder/*.dll; "" or ".ome.tif" lists every name, as "*.*"). Bare names
// when not recursive; recursive lists folder-prefixed paths and descends into
// every subfolder, listing all of its files whatever their extension.
void GetFileList(std::wstring szFolderPath, std::wstring szExtension, std::vector<std::wstring>& vecFileList,
                 bool bRecursive);

// The folder of the file that holds the platform layer (the core library),
// without a trailing separator; every configuration file and plug-in folder
// is found relative to it. Raises an assertion when it cannot be found.
std::wstring DirOfCurrentModule();
