/*
 * Lists the entries of one folder through FindFirstFile and FindNextFile, leaving out "." and
 * "..". FindFirstFolderEntry opens the search and delivers the first entry, and
 * FindNextFolderEntry moves the same search on until nothing is left. The find data supplies only
 * the name; Describe reads kind and size from the file system. The search object owns the find
 * handle and closes it when destroyed.
 */
#include "ZygLoader/Identity/FolderEntries.h"

#include <sys/stat.h>

#include <cwchar>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"

namespace {

// Every name: the Windows "*.*" matches names without a "." too.
constexpr wchar_t kEveryName[] = L"*";
constexpr unsigned kHalfBits = 32;
constexpr uint64_t kLowHalf = 0xFFFFFFFFu;

bool IsDotEntry(const wchar_t* name) { return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0; }

// Kind and size from the file system: a link is marked as one, and takes
// the kind and size of what it names (a broken link: an empty file).
void Describe(const std::wstring& folder, const wchar_t* name, FolderEntry& entry)
{
    entry.name = name;
    // Cleared first, so an entry that cannot be examined is still listed by name, as an empty
    // file.
    entry.attributes = 0;
    entry.sizeHigh = 0;
    entry.sizeLow = 0;
    const std::string path = Utf16ToUtf8(folder + name);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return;
    }
    // lstat sees the link itself; stat then overwrites info with the target, so the checks below
    // apply to the target.
    if (S_ISLNK(info.st_mode)) {
        entry.attributes |= kFolderEntryIsLink;
        if (stat(path.c_str(), &info) != 0) {
            return;
        }
    }
    if (S_ISDIR(info.st_mode)) {
        entry.attributes |= kFolderEntryIsFolder;
        return;
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    // A size of 5368709120 bytes is 0x140000000: the high half is 1, the low half 0x40000000.
    entry.sizeHigh = static_cast<uint32_t>(size >> kHalfBits);
    entry.sizeLow = static_cast<uint32_t>(size & kLowHalf);
}

}  // namespace

struct FolderSearch::Record {
    WIN32_FIND_DATA data{};
};

FolderSearch::~FolderSearch()
{
    if (_handle != nullptr) {
        FindClose(_handle);
    }
}

PAL_Result FindFirstFolderEntry(const std::wstring& folder, std::unique_ptr<FolderSearch>& search,
                                std::unique_ptr<FolderEntry>& entry)
{
    // Both results are cleared at the start and filled only at the end, so after a failure both
    // are null.
    search.reset();
    entry.reset();
    auto opened = std::make_unique<FolderSearch>();
    opened->_record = std::make_unique<FolderSearch::Record>();
    // Describe appends names directly to the folder, so it has to end in "/".
    opened->_folder = folder.empty() || folder.back() != L'/' ? folder + L"/" : folder;
    WIN32_FIND_DATA& data = opened->_record->data;
    HANDLE const handle = FindFirstFile((opened->_folder + kEveryName).c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) {
        return PAL_RESULT_FAIL;
    }
    opened->_handle = handle;
    auto first = std::make_unique<FolderEntry>();
    if (IsDotEntry(data.cFileName)) {
        // A folder holding nothing but dot entries ends here with the same answer as one that
        // cannot be opened; opened then closes the handle.
        if (FindNextFolderEntry(*opened, *first) != PAL_RESULT_SUCCESS) {
            return PAL_RESULT_FAIL;
        }
    } else {
        Describe(opened->_folder, data.cFileName, *first);
    }
    search = std::move(opened);
    entry = std::move(first);
    return PAL_RESULT_SUCCESS;
}

PAL_Result FindNextFolderEntry(FolderSearch& search, FolderEntry& entry)
{
    WIN32_FIND_DATA& data = search._record->data;
    // Moves on at least once, since data still holds the entry delivered before. At the end, entry
    // keeps its old content.
    do {
        if (!FindNextFile(search._handle, &data)) {
            return PAL_RESULT_RESOURCE_NOT_FOUND;
        }
    } while (IsDotEntry(data.cFileName));
    Describe(search._folder, data.cFileName, entry);
    return PAL_RESULT_SUCCESS;
}
