/*
 * Both walks open a folder with FindFirstFolderEntry, handle the entry that call already returned,
 * then step with FindNextFolderEntry until it reports anything but success. Each recursion level
 * keeps its own search open while a subfolder is walked, so depth costs open searches as well as
 * stack.
 */
#include "ZygLoader/Identity/FolderWalk.h"

#include <memory>

namespace {

std::wstring Inside(const std::wstring& folder, const std::wstring& name) { return folder + L"/" + name; }

}  // namespace

uint64_t FolderContentSize(const std::wstring& folder, uint64_t start, FolderSearch& search, FolderEntry& entry)
{
    uint64_t total = start;
    do {
        if (!entry.IsFolder()) {
            total += entry.Size();
            // In a do-while, continue still evaluates the condition, so the search moves on to the
            // next entry.
            continue;
        }
        if (!entry.IsFolderToWalk()) {
            continue;
        }
        const std::wstring sub = Inside(folder, entry.name);
        std::unique_ptr<FolderSearch> subSearch;
        std::unique_ptr<FolderEntry> subEntry;
        if (FindFirstFolderEntry(sub, subSearch, subEntry) == PAL_RESULT_SUCCESS) {
            // With 10 bytes counted so far and a subfolder holding one 5-byte file, the call
            // returns 15 and total becomes 25, not 15. Entry order therefore affects the result.
            total += FolderContentSize(sub, total, *subSearch, *subEntry);
        }
    } while (FindNextFolderEntry(search, entry) == PAL_RESULT_SUCCESS);
    return total;
}

uint64_t FolderContentSize(const std::wstring& folder)
{
    std::unique_ptr<FolderSearch> search;
    std::unique_ptr<FolderEntry> entry;
    if (FindFirstFolderEntry(folder, search, entry) != PAL_RESULT_SUCCESS) {
        return 0;
    }
    return FolderContentSize(folder, 0, *search, *entry);
}

void ListFilesRecursively(const std::wstring& folder, std::vector<std::wstring>& list)
{
    std::unique_ptr<FolderSearch> search;
    std::unique_ptr<FolderEntry> entry;
    if (FindFirstFolderEntry(folder, search, entry) != PAL_RESULT_SUCCESS) {
        return;
    }
    do {
        if (!entry->IsFolder()) {
            list.push_back(Inside(folder, entry->name));
        } else if (entry->IsFolderToWalk()) {
            ListFilesRecursively(Inside(folder, entry->name), list);
        }
    } while (FindNextFolderEntry(*search, *entry) == PAL_RESULT_SUCCESS);
}
