// Unpacking and listing archives.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/ArchiveSupport.h"
#include "PlatformAbstractionLayer/PAL_Archive.h"
#include "PlatformAbstractionLayer/PalLog.h"
#include "PlatformAbstractionLayer/Utf8.h"

using namespace vordal::archive;

namespace {

// Only the modification time is restored, never owner, permissions, ACLs or
// file flags of an archive that may come from anyone. The secure flags back
// up the name check: nothing is written through a link or a ".." part.
constexpr int kExtractFlags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                              ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_AUTODIR;
// The process umask still takes its bits away from this mode.
constexpr mode_t kNewFolderMode = 0777;
// libarchive's status for a failed write.
constexpr int kCopyWriteFailed = ARCHIVE_FAILED;

// Creates the target folder (one level) unless it is there already and
// returns its real path, so that the secure flags see no link and no "..".
std::optional<std::string> PrepareTargetFolder(const std::string& folder)
{
    // EEXIST also occurs when a plain file has this name; the S_ISDIR check below rejects that
    // case. A missing parent folder makes mkdir fail, as only one level is created.
    if (mkdir(folder.c_str(), kNewFolderMode) != 0 && errno != EEXIST) {
        if (errno == EACCES || errno == EPERM) {
            PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"Write permission denied");
        } else {
            // Saved first because logging may itself change errno.
            const int error = errno;
            VLOG("_wmkdir retval=%d", -1);
            VLOG("errno=%d", error);
        }
        return std::nullopt;
    }
    // With a null second argument realpath allocates the result with malloc, so it has to be
    // released with free and not delete.
    std::unique_ptr<char, decltype(&free)> real(realpath(folder.c_str(), nullptr), &free);
    struct stat st {};
    if (!real || stat(real.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        VLOG("unpack target is not a folder: %s", folder.c_str());
        return std::nullopt;
    }
    return std::string(real.get());
}

// Copies the data blocks of the current entry: 0 at its end, the reader's
// status when reading fails, kCopyWriteFailed when writing fails.
int CopyData(struct archive* reader, struct archive* writer)
{
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int read = archive_read_data_block(reader, &block, &size, &offset);
        if (read == ARCHIVE_EOF) {
            return 0;
        }
        if (read != ARCHIVE_OK) {
            VLOG("cannot read entry data: %s", ArchiveErrorText(reader));
            return read;
        }
        // The block's offset is passed on because sparse entries can have gaps between their
        // blocks.
        if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK) {
            VLOG("cannot write entry data: %s", ArchiveErrorText(writer));
            return kCopyWriteFailed;
        }
    }
}

// Unpacks the entry whose header was just read: check its name and path length, write the header
// under the target folder, copy the data, then finish the entry. Any failure stops the whole
// unpacking, since PAL_Unpack returns the result at once.
PAL_Result UnpackEntry(struct archive* reader, archive_entry* entry, struct archive* disk,
                       const std::wstring& folder, const std::string& realFolder)
{
    if (const auto refusal = EntryRefusal(entry)) {
        VLOG("refused to unpack: %s", refusal->c_str());
        return PAL_RESULT_FAIL;
    }
    const std::string name = archive_entry_pathname_utf8(entry);
    // The folder as given, "/" and the name must fit the path limit; longer
    // paths are refused rather than cut.
    const std::wstring widePath = folder + L"/" + *EntryWideName(entry);
    if (widePath.size() >= kMaxPathChars) {
        VLOG("unpacked path of entry %s is too long", name.c_str());
        return PAL_RESULT_FAIL;
    }
    // The path is changed on a copy because the original entry belongs to the reader and is still
    // needed for its size below.
    ArchiveEntry target(archive_entry_clone(entry));
    if (!target) {
        VLOG("cannot copy the entry %s", name.c_str());
        return PAL_RESULT_FAIL;
    }
    // This path is absolute, since realFolder comes from realpath. Adding
    // ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS to kExtractFlags would therefore make libarchive
    // refuse the entries.
    archive_entry_set_pathname_utf8(target.get(), (realFolder + "/" + name).c_str());
    if (archive_write_header(disk, target.get()) != ARCHIVE_OK) {
        VLOG("cannot unpack %s: %s", name.c_str(), ArchiveErrorText(disk));
        return PAL_RESULT_FAIL;
    }
    if (archive_entry_size(entry) > 0 && CopyData(reader, disk) != 0) {
        return PAL_RESULT_FAIL;
    }
    // Finishing here, and not implicitly with the next header, makes errors that show up late
    // count against this entry.
    if (archive_write_finish_entry(disk) != ARCHIVE_OK) {
        VLOG("cannot finish %s: %s", name.c_str(), ArchiveErrorText(disk));
        return PAL_RESULT_FAIL;
    }
    return PAL_RESULT_SUCCESS;
}

// Names stored into the caller's list so far; freed again unless released.
class StoredNames {
public:
    StoredNames(wchar_t** list, int capacity) : list_(list), capacity_(capacity) {}
    // Runs on every early return while listing. The slots are also set to null, so the caller's
    // list keeps no pointers to freed names. After Release() there is nothing left to free.
    ~StoredNames()
    {
        for (int i = 0; i < stored_; ++i) {
            delete[] list_[i];
            list_[i] = nullptr;
        }
    }
    StoredNames(const StoredNames&) = delete;
    StoredNames& operator=(const StoredNames&) = delete;

    // False when the list is full.
    bool Add(const std::wstring& name)
    {
        if (stored_ >= capacity_) {
            return false;
        }
        // Allocated with new[] to match the delete[] here and in DeletePackedContentsListBuffer.
        auto copy = std::make_unique<wchar_t[]>(name.size() + 1);
        std::wmemcpy(copy.get(), name.c_str(), name.size() + 1);
        list_[stored_++] = copy.release();
        return true;
    }
    // Hands the stored names over to the owner of the list by forgetting them.
    int Release()
    {
        const int stored = stored_;
        stored_ = 0;
        return stored;
    }

private:
    wchar_t** list_;
    int capacity_;
    int stored_ = 0;
};

}  // namespace

// Unpacks entry by entry into the target folder. If one fails, the entries already written stay on
// disk.
PAL_Result PAL_Unpack(const wchar_t* pszPackedFileName, const wchar_t* pszTempFolderName)
{
    if (pszPackedFileName == nullptr || pszTempFolderName == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    CLock lock(g_LibArchiveThreadSafety);
    ThreadUtf8Locale utf8Locale;

    const auto packed = vordal::utf8::Encode(pszPackedFileName);
    const auto folder = vordal::utf8::Encode(pszTempFolderName);
    if (!packed || !folder) {
        return PAL_RESULT_INVALID_PARAM;
    }
    ArchiveWriter disk(archive_write_disk_new());
    if (!disk || archive_write_disk_set_options(disk.get(), kExtractFlags) != ARCHIVE_OK ||
        archive_write_disk_set_standard_lookup(disk.get()) != ARCHIVE_OK) {
        VLOG("cannot set up unpacking to disk");
        return PAL_RESULT_FAIL;
    }
    // The archive is opened before the target folder is created, so an archive that cannot be
    // opened leaves no new folder behind.
    ArchiveReader reader = OpenArchiveReader(*packed, kUnpackReadBlockSize);
    if (!reader) {
        return PAL_RESULT_FAIL;
    }
    const auto realFolder = PrepareTargetFolder(*folder);
    if (!realFolder) {
        return PAL_RESULT_FAIL;
    }
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            return PAL_RESULT_SUCCESS;
        }
        if (status != ARCHIVE_OK) {
            VLOG("damaged archive %s: %s", packed->c_str(), ArchiveErrorText(reader.get()));
            return PAL_RESULT_FAIL;
        }
        const PAL_Result unpacked = UnpackEntry(reader.get(), entry, disk.get(), pszTempFolderName, *realFolder);
        if (unpacked != PAL_RESULT_SUCCESS) {
            return unpacked;
        }
    }
}

// Works in two passes. With a null list it only reports the number of entries; the caller then
// allocates that many slots and calls again, with *pnSize giving the capacity. Failures while
// reading leave *pnSize as it was.
PAL_Result PAL_ListPackedContents(const wchar_t* pszPackedFileName, wchar_t** ppszFileNameList, int* pnSize)
{
    // *pnSize is read only when a list is given, so a counting call may pass it uninitialised.
    if (pszPackedFileName == nullptr || pnSize == nullptr || (ppszFileNameList != nullptr && *pnSize < 0)) {
        return PAL_RESULT_INVALID_PARAM;
    }
    const int capacity = ppszFileNameList != nullptr ? *pnSize : 0;
    CLock lock(g_LibArchiveThreadSafety);
    ThreadUtf8Locale utf8Locale;

    const auto packed = vordal::utf8::Encode(pszPackedFileName);
    if (!packed) {
        return PAL_RESULT_INVALID_PARAM;
    }
    ArchiveReader reader = OpenArchiveReader(*packed, kListReadBlockSize);
    if (!reader) {
        return PAL_RESULT_INVALID_PARAM;
    }
    StoredNames names(ppszFileNameList, capacity);
    int count = 0;
    bool overflow = false;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            break;
        }
        if (status != ARCHIVE_OK) {
            VLOG("damaged archive %s: %s", packed->c_str(), ArchiveErrorText(reader.get()));
            return PAL_RESULT_FAIL;
        }
        const auto name = EntryWideName(entry);
        if (!name) {
            VLOG("archive %s holds an entry without a UTF-8 name", packed->c_str());
            return PAL_RESULT_FAIL;
        }
        // Counting goes on after the list is full, so that the caller learns the size needed. With
        // 3 slots and 5 entries, *pnSize becomes 5, the 3 stored names are freed and
        // PAL_RESULT_INSUFFICIENT_BUFFER is returned.
        if (ppszFileNameList != nullptr && !names.Add(*name)) {
            overflow = true;
        }
        ++count;
        // Reading the next header would skip the data as well; doing it here gives the skip its
        // own status check.
        if (archive_read_data_skip(reader.get()) != ARCHIVE_OK) {
            VLOG("damaged archive %s: %s", packed->c_str(), ArchiveErrorText(reader.get()));
            return PAL_RESULT_FAIL;
        }
    }
    // Freed by hand to see the final status. release() gives up ownership first, so the reader is
    // not freed twice.
    if (archive_read_free(reader.release()) != ARCHIVE_OK) {
        return PAL_RESULT_FAIL;
    }
    *pnSize = count;
    if (overflow) {
        // The archive grew since its entries were counted.
        return PAL_RESULT_INSUFFICIENT_BUFFER;
    }
    // Reached only on full success; from here the caller owns the names.
    names.Release();
    return PAL_RESULT_SUCCESS;
}

// Frees the names and the array itself, which must come from new[]. Null slots are harmless. nSize
// must not exceed the allocated length, and the count reported with PAL_RESULT_INSUFFICIENT_BUFFER
// is larger than that.
void DeletePackedContentsListBuffer(wchar_t** ppszFileNameList, int nSize)
{
    if (ppszFileNameList == nullptr) {
        return;
    }
    for (int i = 0; i < nSize; ++i) {
        delete[] ppszFileNameList[i];
    }
    delete[] ppszFileNameList;
}
