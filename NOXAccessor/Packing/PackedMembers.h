#pragma once
// The members of packed Nox files (.pnox): listing, ordering and choosing
// them, and the keys under which multi-area documents name the member files
// of their groups.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

// PAL_OpenFile tried up to 50 times without pause; null after the last
// failure.
FILE* PAL_OpenFileWithRetry(const wchar_t* path, const wchar_t* mode);

// The entry names of an archive in archive order; nothing (logged) when it
// cannot be listed or holds no entry.
std::optional<std::vector<std::wstring>> GetPackedContents(const std::wstring& archive);

// Orders member names by their image type, the text from the last "^" on
// ("" for a name without "^"); names of one type keep their order.
void SortImageType(std::vector<std::wstring>& names);
// The names whose extension is exactly "nox", in their order.
std::vector<std::wstring> SelectNoxFile(const std::vector<std::wstring>& names);
// The sorted Nox members of an archive's listing.
std::vector<std::wstring> ChooseNoxMembers(std::vector<std::wstring> names);

// The text after the last "."; empty without ".".
std::wstring GetExetensionName(const std::wstring& name);
// True when the text from the last "." on is exactly ".pnox".
bool IsPnox(const std::wstring& path);
// False for a name a multi-area document may not use for an area file: an
// absolute one, or one with a ".." segment ("\" counts as "/").
bool IsSafeAreaImageName(const std::wstring& name);

// Group keys of multi-area documents: "w_g_a" for the document group w, the
// accessor group g and the area a.
std::wstring GetGroupAndAreaNoString(int wexoGroup, int group, int area);
// Field n of a key (from 0) as a decimal number; -1 when the key has no such
// field or it is not a number.
int GetGroupAndAreaNoFromKey(const std::wstring& key, int n);
int GetWexoGroupNoFromKey(const std::wstring& key);
int GetPnoxGroupNoFromKey(const std::wstring& key);
int getAreaNoFromKey(const std::wstring& key);
// The document group of the first key (in key order) whose accessor group
// is group; -1 when none.
int GetWexoGroupNo(const std::map<std::wstring, std::wstring>& members, int group);
// The area file of accessor group and area: the value of the first key (in
// key order) with those numbers; empty when none.
std::wstring GetNoxFileNameFromPnoxTemp(const std::map<std::wstring, std::wstring>& members, int group, int area);
