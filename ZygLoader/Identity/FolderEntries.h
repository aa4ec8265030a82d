#pragma once
// The folder search the file identity and the file list walk with: one
// entry at a time, as the Windows search reports it (attribute bits, the
// size as two 32-bit halves, the name), over the platform layer's search.
// Entries come in ascending byte order of their UTF-8 names; "." and ".."
// are never reported.
#include <cstdint>
#include <memory>
#include <string>

#include "PlatformAbstractionLayer/PAL.h"

// Attribute bits of an entry.
constexpr uint32_t kFolderEntryIsFolder = 0x10;
// A symbolic link: the walks never descend through one, so a link loop
// cannot hold them.
constexpr uint32_t kFolderEntryIsLink = 0x400;

struct FolderEntry {
    uint32_t attributes = 0;
    uint32_t sizeHigh = 0;
    uint32_t sizeLow = 0;
    std::wstring name;

    uint64_t Size() const { return (uint64_t{sizeHigh} << 32) | sizeLow; }
    bool IsFolder() const { return (attributes & kFolderEntryIsFolder) != 0; }
    // A real folder, not one reached through a link.
    bool IsFolderToWalk() const { return IsFolder() && (attributes & kFolderEntryIsLink) == 0; }
};

// An open search; closes itself.
class FolderSearch {
public:
    FolderSearch() = default;
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

private:
    friend PAL_Result FindFirstFolderEntry(const std::wstring&, std::unique_ptr<FolderSearch>&,
                                           std::unique_ptr<FolderEntry>&);
    friend PAL_Result FindNextFolderEntry(FolderSearch&, FolderEntry&);
    struct Record;
    std::unique_ptr<Record> _record;
    void* _handle = nullptr;
    std::wstring _folder;
};

// Starts a search over every entry of the folder ("/" appended when
// missing). PAL_RESULT_SUCCESS with the search and its first entry, or
// PAL_RESULT_FAIL (both outputs null) when the folder cannot be searched
// or holds nothing.
PAL_Result FindFirstFolderEntry(const std::wstring& folder, std::unique_ptr<FolderSearch>& search,
                                std::unique_ptr<FolderEntry>& entry);
// The next entry; PAL_RESULT_RESOURCE_NOT_FOUND at the end.
PAL_Result FindNextFolderEntry(FolderSearch& search, FolderEntry& entry);
