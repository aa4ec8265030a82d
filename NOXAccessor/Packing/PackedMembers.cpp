/*
 * Lists the entries of a packed archive, orders and filters their names, and builds and reads the
 * keys that tie member files to groups and areas. GetPackedContents yields plain strings that
 * ChooseNoxMembers can sort and then filter. The key readers all go through
 * GetGroupAndAreaNoFromKey, so a malformed field reads as -1 in the map lookups too. Those lookups
 * walk the map, because they search by the later fields of a key and not by its start.
 */
#include "NOXAccessor/Packing/PackedMembers.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <memory>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_Archive.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"

namespace {

constexpr int kOpenAttempts = 50;
constexpr wchar_t kTypeMark = L'^';
constexpr wchar_t kNoxExtension[] = L"nox";
constexpr wchar_t kPnoxExtension[] = L".pnox";
constexpr wchar_t kKeySeparator = L'_';
constexpr int kWexoGroupField = 0;
constexpr int kPnoxGroupField = 1;
constexpr int kAreaField = 2;

// Owner of a list filled by PAL_ListPackedContents.
struct ListedNames {
    // The trailing parentheses zero the pointers, so a slot the listing does not fill is null when
    // the destructor passes the array on.
    explicit ListedNames(int capacity) : names(new wchar_t*[static_cast<size_t>(capacity)]()), count(capacity) {}
    // count remains the allocated capacity, even when fewer names were stored.
    ~ListedNames() { DeletePackedContentsListBuffer(names, count); }
    ListedNames(const ListedNames&) = delete;
    ListedNames& operator=(const ListedNames&) = delete;

    wchar_t** names;
    int count;
};

// The extension stays in the type: "a^2.nox" gives "^2.nox".
std::wstring ImageType(const std::wstring& name)
{
    const size_t mark = name.rfind(kTypeMark);
    return mark == std::wstring::npos ? std::wstring() : name.substr(mark);
}

}  // namespace

FILE* PAL_OpenFileWithRetry(const wchar_t* path, const wchar_t* mode)
{
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        FILE* stream = PAL_OpenFile(path, mode);
        if (stream != nullptr) {
            return stream;
        }
        VLOG("PAL_OpenFileWithRetry() errno=%ld, nRetry=%d", static_cast<long>(errno), attempt);
    }
    return nullptr;
}

std::optional<std::vector<std::wstring>> GetPackedContents(const std::wstring& archive)
{
    int count = 0;
    // Without a buffer the call only reports the number of entries, which sizes the list below.
    if (PAL_ListPackedContents(archive.c_str(), nullptr, &count) != PAL_RESULT_SUCCESS || count <= 0) {
        VLOG("Error: PAL_ListPackedContents");
        return std::nullopt;
    }
    ListedNames listed(count);
    // Goes in as the capacity and comes back as the number of names to read; it is separate from
    // count so that the list is still released with its allocated size.
    int stored = count;
    if (PAL_ListPackedContents(archive.c_str(), listed.names, &stored) != PAL_RESULT_SUCCESS || stored <= 0) {
        VLOG("Error: PAL_ListPackedContents get list");
        return std::nullopt;
    }
    std::vector<std::wstring> names;
    for (int i = 0; i < stored; ++i) {
        names.emplace_back(listed.names[i]);
    }
    return names;
}

void SortImageType(std::vector<std::wstring>& names)
{
    // The comparison is textual, so "^10" sorts before "^2". Stability is what keeps archive order
    // within one type.
    std::stable_sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return std::wcscmp(ImageType(a).c_str(), ImageType(b).c_str()) < 0;
    });
}

std::vector<std::wstring> SelectNoxFile(const std::vector<std::wstring>& names)
{
    std::vector<std::wstring> chosen;
    std::copy_if(names.begin(), names.end(), std::back_inserter(chosen),
                 [](const std::wstring& name) { return GetExetensionName(name) == kNoxExtension; });
    return chosen;
}

std::vector<std::wstring> ChooseNoxMembers(std::vector<std::wstring> names)
{
    SortImageType(names);
    return SelectNoxFile(names);
}

std::wstring GetExetensionName(const std::wstring& name)
{
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

bool IsPnox(const std::wstring& path)
{
    // Only the last dot counts and case matters: "x.PNOX" and "dir.pnox/file" are both refused.
    const size_t dot = path.rfind(L'.');
    return dot != std::wstring::npos && path.compare(dot, std::wstring::npos, kPnoxExtension) == 0;
}

bool IsSafeAreaImageName(const std::wstring& name)
{
    std::wstring path = name;
    std::replace(path.begin(), path.end(), L'\\', L'/');
    if (!path.empty() && path.front() == L'/') {
        return false;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = path.find(L'/', start);
        // Compares whole segments: "a/../b" fails at its second segment, while "a..b/c" passes. An
        // empty name has one empty segment and passes.
        if (path.compare(start, end == std::wstring::npos ? std::wstring::npos : end - start, L"..") == 0) {
            return false;
        }
        if (end == std::wstring::npos) {
            return true;
        }
        start = end + 1;
    }
}

std::wstring GetGroupAndAreaNoString(int wexoGroup, int group, int area)
{
    return std::to_wstring(wexoGroup) + kKeySeparator + std::to_wstring(group) + kKeySeparator +
           std::to_wstring(area);
}

int GetGroupAndAreaNoFromKey(const std::wstring& key, int n)
{
    // For "1_0_3" and n = 2, start moves from 0 to 2 and then to 4, which leaves "3".
    size_t start = 0;
    for (int field = 0; field < n; ++field) {
        start = key.find(kKeySeparator, start);
        if (start == std::wstring::npos) {
            return -1;
        }
        ++start;
    }
    const size_t end = key.find(kKeySeparator, start);
    const std::wstring digits = key.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    // Nine digits give at most 999999999, which fits an int, so stoi cannot throw. The digit test
    // also refuses signs and spaces, which stoi would accept.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
        return -1;
    }
    return std::stoi(digits);
}

int GetWexoGroupNoFromKey(const std::wstring& key) { return GetGroupAndAreaNoFromKey(key, kWexoGroupField); }
int GetPnoxGroupNoFromKey(const std::wstring& key) { return GetGroupAndAreaNoFromKey(key, kPnoxGroupField); }
int getAreaNoFromKey(const std::wstring& key) { return GetGroupAndAreaNoFromKey(key, kAreaField); }

int GetWexoGroupNo(const std::map<std::wstring, std::wstring>& members, int group)
{
    // Key order is textual: "10_1_0" comes before "2_1_0", so group 1 then gives 10.
    for (const auto& [key, path] : members) {
        if (GetPnoxGroupNoFromKey(key) == group) {
            return GetWexoGroupNoFromKey(key);
        }
    }
    return -1;
}

std::wstring GetNoxFileNameFromPnoxTemp(const std::map<std::wstring, std::wstring>& members, int group, int area)
{
    for (const auto& [key, path] : members) {
        // The document group is not compared: with both "0_1_2" and "3_1_2" present, group 1 and
        // area 2 give the path of "0_1_2".
        if (GetPnoxGroupNoFromKey(key) == group && getAreaNoFromKey(key) == area) {
            return path;
        }
    }
    return std::wstring();
}
