#pragma once
// ZIP archives of the packed Nox files (.pnox): every entry is a regular
// file at the top level, named after its file without folder (UTF-8),
// permissions 0644, modification time in whole seconds, deflate level 1.
// Reading accepts every format libarchive reads. All archive work of the
// process runs one call at a time; paths are wide strings.
#include "CommonDefinitions/Export.h"
#include "PlatformAbstractionLayer/PAL.h"

// Writes a new archive of the files, in list order; files that do not exist
// are skipped. The archive is built beside its path and replaces the old
// file only once complete: a failure leaves any earlier archive untouched.
VORDAL_API PAL_Result PAL_Pack(const wchar_t* const* ppszFileNameList, unsigned int fileNum,
                               const wchar_t* pszPackedFileName);
// As PAL_Pack, but entry i takes its name from the file-name part of
// ppszInnerFileNameList[i] and its data and time from ppszFileNameList[i].
VORDAL_API PAL_Result PAL_PackInnerFileName(const wchar_t* const* ppszFileNameList,
                                            const wchar_t* const* ppszInnerFileNameList, unsigned int fileNum,
                                            const wchar_t* pszPackedFileName);
// Rebuilds an existing archive with its entries, in order, followed by the
// files; the old archive stays as it was when anything fails.
VORDAL_API PAL_Result PAL_PackAppend(const wchar_t* const* ppszFileNameList, unsigned int fileNum,
                                     const wchar_t* pszPackedFileName);
// Unpacks into the folder, creating it (one level). Only regular files with
// bare names are written, inside the folder; only their modification times
// are restored. Any other entry fails the call (entries before it stay).
VORDAL_API PAL_Result PAL_Unpack(const wchar_t* pszPackedFileName, const wchar_t* pszTempFolderName);
// Entry names in archive order. With a null list, *pnSize receives the
// number of entries. With a list, *pnSize gives its capacity on entry and the
// number stored on return; each name is allocated with new[] (free the lot
// with DeletePackedContentsListBuffer). More entries than the capacity give
// PAL_RESULT_INSUFFICIENT_BUFFER, nothing stored and the needed count.
VORDAL_API PAL_Result PAL_ListPackedContents(const wchar_t* pszPackedFileName, wchar_t** ppszFileNameList,
                                             int* pnSize);
// Deletes the folder and everything in it; always PAL_RESULT_SUCCESS.
VORDAL_API PAL_Result PAL_DeleteFolder(const wchar_t* pszFolderName);

// Frees a list from PAL_ListPackedContents: each of the nSize names, then
// the pointer array itself (allocated with new[]).
void DeletePackedContentsListBuffer(wchar_t** ppszFileNameList, int nSize);
