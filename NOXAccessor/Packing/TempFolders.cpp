/*
 * Keeps one temporary folder per archive path, counts its users and packs its files back into the
 * archive after a write. The acquire functions create or reuse an entry, ReleaseFolderUse lowers
 * its count, and DeleteTempFolder removes it at zero; RePackage must run before that deletion,
 * because it packs from the folder. The entries live in g_strUnpackFileRegGCMap under its own
 * mutex. Functions that also need g_FilePackMutex take it first, and this order must hold
 * everywhere or two threads could deadlock.
 */
#include "NOXAccessor/Packing/TempFolders.h"

#include <sys/stat.h>

#include <vector>

#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Packing/PackedMembers.h"
#include "NOXAccessor/Packing/Packaging.h"
#include "PlatformAbstractionLayer/PAL_Archive.h"

namespace {

// The entry of the archive, if any; the caller holds g_FilePackMutex.
tempFolderInstance* FindEntry(const std::wstring& archive)
{
    auto& map = g_strUnpackFileRegGCMap.m_map;
    const auto found = map.find(archive);
    // The pointer leads into the map, so callers use it only while they hold the map's mutex.
    return found == map.end() ? nullptr : &found->second;
}

std::wstring FolderOf(const std::wstring& path)
{
    // "/tmp/x/a.nox" gives "/tmp/x", without a closing slash; recorded folder names must have the
    // same form to match.
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool IsFolder(const std::wstring& folder)
{
    struct stat status {};
    return stat(ToString(folder).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A listed member that names a file directly inside the folder.
bool IsBareMemberName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
           name.find(L'\\') == std::wstring::npos;
}

}  // namespace

AC_Result Unpack(const std::wstring& archive, std::wstring& folder)
{
    std::wstring created;
    if (GetTempDirPath(created) != PAL_RESULT_SUCCESS) {
        return AC_RESULT_FAILURE;
    }
    if (PAL_Unpack(archive.c_str(), created.c_str()) != PAL_RESULT_SUCCESS) {
        // What was written before the failing entry goes too.
        PAL_DeleteFolder(created.c_str());
        return AC_RESULT_FAILURE;
    }
    // Set only on success, so a failed call leaves the caller's string as it was.
    folder = created;
    return AC_RESULT_SUCCESS;
}

std::wstring GetTempFolderPath(const std::wstring& archive)
{
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    const tempFolderInstance* entry = FindEntry(archive);
    // The name is copied while the lock is held, since the entry may be erased right after.
    return entry == nullptr ? std::wstring() : entry->strfolder;
}

AC_Result AcquireUnpackedFolder(const std::wstring& archive, std::wstring& folder)
{
    // Held during the unpacking, so a second thread asking for the same archive waits and then
    // finds the entry instead of unpacking again.
    CLock pack(g_FilePackMutex);
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    if (tempFolderInstance* entry = FindEntry(archive)) {
        entry->incrementInstance();
        folder = entry->strfolder;
        return AC_RESULT_SUCCESS;
    }
    tempFolderInstance entry;
    // The entry is recorded only after this succeeds, so a later call after a failure tries again.
    if (Unpack(archive, entry.strfolder) != AC_RESULT_SUCCESS) {
        return AC_RESULT_FAILURE;
    }
    // Must come before emplace, which stores a copy; a use counted on the local entry afterwards
    // would be lost.
    entry.incrementInstance();
    folder = entry.strfolder;
    g_strUnpackFileRegGCMap.m_map.emplace(archive, entry);
    return AC_RESULT_SUCCESS;
}

AC_Result AcquireFolderName(const std::wstring& archive)
{
    CLock pack(g_FilePackMutex);
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    if (tempFolderInstance* entry = FindEntry(archive)) {
        entry->incrementInstance();
        return AC_RESULT_SUCCESS;
    }
    tempFolderInstance entry;
    if (GetTempDirPath(entry.strfolder) != PAL_RESULT_SUCCESS) {
        return AC_RESULT_FAILURE;
    }
    entry.incrementInstance();
    g_strUnpackFileRegGCMap.m_map.emplace(archive, entry);
    return AC_RESULT_SUCCESS;
}

std::wstring FindArchiveOfTempFile(const std::wstring& path)
{
    const std::wstring folder = FolderOf(path);
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    for (const auto& [archive, entry] : g_strUnpackFileRegGCMap.m_map) {
        // An exact comparison, so a file in a subfolder does not match. The empty test keeps a
        // path without a folder from matching an entry without a name.
        if (!folder.empty() && entry.strfolder == folder) {
            return archive;
        }
    }
    return std::wstring();
}

bool ReleaseFolderUse(const std::wstring& archive)
{
    CLock pack(g_FilePackMutex);
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    tempFolderInstance* entry = FindEntry(archive);
    if (entry == nullptr) {
        return false;
    }
    // A count of 0 deletes nothing here; the folder stays reusable until DeleteTempFolder is
    // called.
    entry->decreaseInstance();
    return true;
}

void DeleteTempFolder(const std::wstring& archive)
{
    CLock pack(g_FilePackMutex);
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    const tempFolderInstance* entry = FindEntry(archive);
    if (entry == nullptr || entry->getCount() != 0) {
        return;
    }
    // When deletion fails the entry stays, so the folder can still be found and a later call can
    // try again.
    if (PAL_DeleteFolder(entry->strfolder.c_str()) == PAL_RESULT_SUCCESS) {
        g_strUnpackFileRegGCMap.m_map.erase(archive);
        g_strUnpackFileRegGCMap.Swap();
    }
}

void NoteWriteInTempFolder(const std::wstring& path)
{
    const std::wstring folder = FolderOf(path);
    if (folder.empty()) {
        return;
    }
    CLock pack(g_FilePackMutex);
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    for (auto& [archive, entry] : g_strUnpackFileRegGCMap.m_map) {
        if (entry.strfolder == folder) {
            entry.bwritten = true;
        }
    }
}

bool FolderWasWritten(const std::wstring& archive)
{
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    const tempFolderInstance* entry = FindEntry(archive);
    return entry != nullptr && entry->bwritten;
}

void ForgetFolderWrites(const std::wstring& archive)
{
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    if (tempFolderInstance* entry = FindEntry(archive)) {
        entry->bwritten = false;
    }
}

AC_Result RePackage(const std::wstring& archive)
{
    // Held throughout, while the map's mutex is released during packing so that plain lookups need
    // not wait. DeleteTempFolder needs this mutex too, so the folder cannot be deleted through it
    // meanwhile.
    CLock pack(g_FilePackMutex);
    std::wstring folder;
    {
        CLock lock(g_strUnpackFileRegGCMap.mutex);
        const tempFolderInstance* entry = FindEntry(archive);
        if (entry == nullptr || !entry->bwritten) {
            return AC_RESULT_SUCCESS;
        }
        folder = entry->strfolder;
    }
    // AcquireFolderName may have recorded a name whose folder was never made; that counts as
    // success with nothing packed.
    if (!IsFolder(folder)) {
        VLOG("FAILED TO REPACKAGE!");
        return AC_RESULT_SUCCESS;
    }
    // The names come from the current archive, so a file that exists only in the folder is not
    // added.
    const auto names = GetPackedContents(archive);
    if (!names) {
        return AC_RESULT_FAILURE;
    }
    std::vector<std::wstring> members;
    for (const std::wstring& name : *names) {
        if (IsBareMemberName(name)) {
            members.push_back(folder + L"/" + name);
        }
    }
    // On failure bwritten stays set, so the next call packs again.
    if (PackArchive(members, archive) != PAL_RESULT_SUCCESS) {
        return AC_RESULT_FAILURE;
    }
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    if (tempFolderInstance* entry = FindEntry(archive)) {
        // NoteWriteInTempFolder waits for g_FilePackMutex, so a write another thread reports
        // during packing sets the flag after this line and is not lost.
        entry->bwritten = false;
    }
    return AC_RESULT_SUCCESS;
}
