#pragma once
// The companion folder of a container: "_<name without extension>_"
// beside it, where the tile files of its stacks lie.
#include <string>
#include <vector>

// path = the name's folder (before its last "/"; empty without one), dir =
// "_" + the file name without its extension + "_". 0, or 1 (outputs
// untouched) when the name has no ".".
int GetPathAndZygSubFolder(const std::wstring& fileName, std::wstring& path, std::wstring& dir);

// The files that make up the container besides itself: every file of the
// companion folder and its subfolders, as full paths, in search order.
// False when the name has no ".".
bool ListCompanionFiles(const std::wstring& fileName, std::vector<std::wstring>& files);
