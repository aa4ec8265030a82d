#pragma once
// Windows file-system calls, emulated on Linux: file search, attributes,
// opening with share modes, deleting and creating, and temporary files.
// Paths are wide strings handed to the system as UTF-8 with "/" separators.
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_handle.h"

// Attribute values of the search and of GetFileAttributes.
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 16;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 128;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Share flags of _wfsopen and _wsopen_s (the Windows values).
constexpr int _SH_DENYRW = 0x10;
constexpr int _SH_DENYWR = 0x20;
constexpr int _SH_DENYRD = 0x30;
constexpr int _SH_DENYNO = 0x40;
constexpr int _SH_SECURE = 0x80;

// The one operation SHFileOperationW performs.
constexpr unsigned int FO_DELETE = 3;

// Characters of the name and bytes of the pattern in the find-data record,
// terminator included; also the limit of temporary names.
constexpr size_t PAL_FIND_NAME_CHARS = 1000;

// The find-data record. Only the name and the folder/other attribute are
// filled; sizes, times and the alternate name are not.
typedef struct _WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    wchar_t cFileName[PAL_FIND_NAME_CHARS];
    wchar_t cAlternateFileName[14];
    DIR* directory;
    struct dirent* entry;
    char pattern[PAL_FIND_NAME_CHARS];
} WIN32_FIND_DATA, *LPWIN32_FIND_DATA;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Only wFunc and pFrom are read.
typedef struct _SHFILEOPSTRUCTW {
    UINT wFunc;
    const wchar_t* pFrom;
    const wchar_t* pTo;
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationAborted;
    const wchar_t* lpszProgressTitle;
} SHFILEOPSTRUCTW, *LPSHFILEOPSTRUCTW;

// The 64-bit status record (struct stat is 64-bit on this platform).
#define _stat64 stat

// ---------------------------------------------------------------------------
// File search. The pattern is a folder, taken literally, "/" and a name
// pattern matched case-sensitively, where "*.*" matches every name and "."
// and ".." match "*". Entries that cannot be opened for reading are left
// out. Entries come in byte order of their UTF-8 names. Every handle other
// than INVALID_HANDLE_VALUE must be closed with FindClose exactly once.

HANDLE FindFirstFile(const wchar_t* filePattern_Utf16, WIN32_FIND_DATA* wfd);
// 1 when an entry was stored, 0 at the end (the search stays open).
BOOL FindNextFile(HANDLE handle, WIN32_FIND_DATA* wfd);
// 1 when closed; 0 for INVALID_HANDLE_VALUE or a handle that is not open.
BOOL FindClose(HANDLE handle);

// ---------------------------------------------------------------------------
// Attributes and plain calls (links followed).

// FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_NORMAL, or INVALID_FILE_ATTRIBUTES.
DWORD GetFileAttributes(const wchar_t* path);
int _waccess(const wchar_t* path, int mode);
int _wstat64(const wchar_t* path, struct _stat64* buffer);
FILE* _wfopen(const wchar_t* wFilename, const wchar_t* wMode);
errno_t _wfopen_s(FILE** fp, const wchar_t* wFilename, const wchar_t* wMode);
errno_t fopen_s(FILE** f, const char* name, const char* mode);

// Opens, then takes an advisory whole-file lock without waiting: exclusive
// for the deny flags, shared for _SH_SECURE, none for _SH_DENYNO. Null when
// the open fails or the lock is held elsewhere. Other flags end the process.
FILE* _wfsopen(const wchar_t* fileName, const wchar_t* mode, int shflag);
// The same with the POSIX open; oflag and pmode are the Linux values.
errno_t _wsopen_s(int* pfh, const wchar_t* filename, int oflag, int shflag, int pmode);
errno_t _chsize_s(int fd, int64_t size);

// ---------------------------------------------------------------------------
// Deleting and creating.

// Non-zero when the file was removed (callers retry on 0).
BOOL DeleteFile(const wchar_t* path);
int _wremove(const wchar_t* path);
// A folder private to its owner (mode 0700); 1 when created.
BOOL CreateDirectory(const wchar_t* lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// mode 0777 before the file-creation mask; 0 or -1.
int _wmkdir(const wchar_t* path);
BOOL SetCurrentDirectory(const wchar_t* lpPathName);
// Deletes a folder with everything in it, or a single file. Symbolic links,
// given as the path or met inside the tree, are removed, never followed.
// 0 when the path itself was removed at the end, else -1.
int delete_dir_recursive(const std::wstring& path);
int DeleteDirectoryWithFiles(const wchar_t* pszFolderName);
// FO_DELETE of the single path in pFrom only; other operations end the process.
int SHFileOperationW(LPSHFILEOPSTRUCTW lpFileOp);

// ---------------------------------------------------------------------------
// Temporary files.

// Stores the user's private temporary folder, $TMPDIR (else /var/tmp) +
// "/.vordal-<uid>", without a closing separator; creates it with mode 0700
// when missing. 1 on success; 0 when maxSize cannot hold the path, or the
// place is not a real folder (e.g. a link) owned by the user.
DWORD GetTempPath(int maxSize, wchar_t* wTempPath);
// Creates a new empty file wTempDirPath/<tempPrefix><6 letters or digits>.tmp
// exclusively (mode 0600, no link followed) and stores its name into
// outBuffer, which must hold PAL_FIND_NAME_CHARS characters. mode (the
// Windows unique number) must be 0. 1 on success, else 0.
UINT GetTempFileName(const wchar_t* wTempDirPath, const wchar_t* tempPrefix, int mode, wchar_t* outBuffer);
