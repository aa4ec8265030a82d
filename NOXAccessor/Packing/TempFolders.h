#pragma once
// Temporary folders of unpacked archives, shared per archive path and
// counted by their users (g_strUnpackFileRegGCMap under g_FilePackMutex).
// A folder is deleted by the close that finds its count at 0, and an
// archive is rebuilt from its folder only after the accessor wrote into it.
#include <string>

#include "Accessor/AccessorInterface.h"

// Unpacks the archive into a new temporary folder; AC_RESULT_FAILURE (and
// no folder left behind) when the folder cannot be named or the archive not
// unpacked.
AC_Result Unpack(const std::wstring& archive, std::wstring& folder);
// The folder recorded for the archive; empty when there is none.
std::wstring GetTempFolderPath(const std::wstring& archive);

// One more use of the archive's folder: the recorded one, else a new one
// the archive is unpacked into. AC_RESULT_FAILURE without a folder.
AC_Result AcquireUnpackedFolder(const std::wstring& archive, std::wstring& folder);
// One more use of the archive's folder, recording a new folder name (not
// made on disk) when there is none: the folder of a handle that only adds
// members. AC_RESULT_FAILURE when no name can be had.
AC_Result AcquireFolderName(const std::wstring& archive);
// The archive whose folder holds the file at path; empty when none.
std::wstring FindArchiveOfTempFile(const std::wstring& path);
// One use fewer; false when the archive has no folder.
bool ReleaseFolderUse(const std::wstring& archive);
// Deletes the folder of an archive whose count is 0 and forgets it.
void DeleteTempFolder(const std::wstring& archive);
// Records that the accessor wrote (or removed) the file at path inside a
// folder of an unpacked archive; nothing for any other path.
void NoteWriteInTempFolder(const std::wstring& path);
// Whether the accessor wrote into the archive's folder since it was last
// packed.
bool FolderWasWritten(const std::wstring& archive);
// The accessor's writes into the archive's folder are not to be packed.
void ForgetFolderWrites(const std::wstring& archive);
// Rebuilds the archive from its folder when the accessor wrote into it,
// with the members the archive lists that are still in the folder; the new
// archive replaces the old one only once complete. 0, or 8 when listing or
// packing fails (the old archive stays).
AC_Result RePackage(const std::wstring& archive);
