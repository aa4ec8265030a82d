#pragma once
// Windows type names and the emulated Windows calls the library is written
// against, supplied by the platform layer on Linux. Only the part of each
// Windows contract that the library uses is emulated; anything else is an
// internal error report or an assertion failure.
#include <locale.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>
#include <wchar.h>

#include <string>

#include "CommonUtil/ThreadSafe.h"

// ---------------------------------------------------------------------------
// Windows type names with their Linux widths.

typedef uint32_t UINT32;
typedef int32_t LONG;  // 32 bits as on Windows, not the platform's long
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef char CHAR;
typedef int BOOL;
typedef uint64_t ULONG_PTR;
typedef uint64_t SIZE_T;
typedef int errno_t;
typedef uint16_t FILEOP_FLAGS;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef uint32_t UINT;

typedef void* LPVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef wchar_t* PTSTR;
typedef wchar_t* LPTSTR;
typedef BOOL* LPBOOL;
typedef DWORD* LPDWORD;

typedef void* (*LPTHREAD_START_ROUTINE)(void*);

typedef struct _GUID {
    uint64_t Data1;  // 64 bits on Linux
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// The code page numbers the code-page calls accept; both mean UTF-8.
constexpr UINT CP_UTF8 = 65001;
constexpr UINT CP_UTF8_ALIAS = 1;
// Count argument of the bounded copies and formatting: copy or format as
// much as fits.
constexpr size_t _TRUNCATE = static_cast<size_t>(-1);
// Modes of _configthreadlocale.
constexpr int _ENABLE_PER_THREAD_LOCALE = 1;
constexpr int _DISABLE_PER_THREAD_LOCALE = 2;

// ---------------------------------------------------------------------------
// Text conversion. Wide strings hold one code point per wchar_t; narrow
// strings are UTF-8.

// Wide text from UTF-8 and back; "" for input without a valid form (after an
// internal error report). Both stop at the first 0 element.
std::wstring Utf8ToUtf16(std::string s);
std::wstring FixUtf8ToUtf16(std::string s);
std::string Utf16ToUtf8(std::wstring ws);

// Serialises the library's switches of a thread's locale.
extern CMyMutex g_LocaleMutex;

// Always UTF-8, whatever locale is in force; the locale argument is unused.
// Converted (or, with a null buffer, needed) elements without the
// terminator; (size_t)-1 for input without a valid form.
size_t mbstowcs_l(wchar_t* dest, const char* src, size_t count, locale_t locale);
size_t wcstombs_l(char* dest, const wchar_t* src, size_t count, locale_t locale);

// Code page 65001 or 1 (both UTF-8), flags 0, terminated sources (length -1)
// only. Result: the converted size including the terminator, also when the
// buffer is missing or too small (then nothing is written); 0 on failure.
int WideCharToMultiByte(UINT codePage, DWORD dwFlags, const wchar_t* lpWideCharStr, int widecharlen,
                        LPSTR lpMultiByteStr, int multibytelen, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);
int MultiByteToWideChar(int codePage, int dwFlags, LPCSTR lpMultiByteStr, int multibytelen, wchar_t* lpWideCharStr,
                        int sizeInCharsOfLpWideCharStr);

// Mode 2 only records itself; any other mode gives the calling thread its
// own "en_US.UTF-8" locale and records 1. Returns the mode recorded.
int _configthreadlocale(int mode);

// ---------------------------------------------------------------------------
// Bounded copies and case.

errno_t wcsncpy_s(wchar_t* dest, size_t n, const wchar_t* src, size_t count);
errno_t wcscpy_s(wchar_t* dest, int destSize, const wchar_t* src);
errno_t wcscat_s(wchar_t* dst, int dstSizeInTermsOfNumOfWchars, const wchar_t* src);
errno_t _wcslwr_s(wchar_t* str, size_t numberOfElements);

// ---------------------------------------------------------------------------
// Numbers and time.

int _wtoi(const wchar_t* str);
double _wtof(const wchar_t* str);
// Bases 10 and 16 (and 2, printed in octal); str must be large enough.
char* itoa(int value, char* str, int base);
errno_t gmtime_s(struct tm* result, const time_t* time);
int _finite(double value);

// ---------------------------------------------------------------------------
// Formatting into caller buffers. In wide formats "%s" takes a narrow
// string and "%S" a wide one.

int _vsnwprintf_s(wchar_t* buffer, size_t sizeOfBuffer, size_t count, const wchar_t* format, va_list args);
int vsnprintf_s(char* buffer, size_t sizeOfBuffer, size_t count, const char* format, va_list args);
int sprintf_s(char* buffer, size_t sizeOfBuffer, const char* format, ...);
// count must be _TRUNCATE; -1 when the text fills the buffer exactly.
int _snwprintf_s(wchar_t* buffer, size_t sizeOfBuffer, size_t count, const wchar_t* format, ...);
// The Windows form without a size: the text must be shorter than 1000
// characters and string large enough for it.
int swprintf(wchar_t* string, const wchar_t* format, ...);
void wsprintf(wchar_t* dst, const wchar_t* fmt, int arg1, int arg2);
int swscanf_s(const wchar_t* buffer, const wchar_t* format, ...);

void OutputDebugStringW(const wchar_t* text);
void OutputDebugStringA(const char* text);

// ---------------------------------------------------------------------------
// Path names. Resolution goes through the file system (links resolved);
// the editing calls read "\" as "/".

wchar_t* _wfullpath(wchar_t* absPath, const wchar_t* relPath, int absPathSize);
std::wstring RealPath(std::wstring pathThatMayBeSymLink);
DWORD GetFullPathName(const wchar_t* lpFileName, DWORD nBufferLength, wchar_t* lpBuffer, wchar_t** lpFilePart);
BOOL PathIsUNC(const wchar_t* pszPath);
wchar_t* PathFindFileName(const wchar_t* pPath);
void PathRemoveExtension(wchar_t* pszPath);
BOOL PathRemoveFileSpec(wchar_t* pszPath);
wchar_t* PathRemoveBackslashW(wchar_t* pszPath);

#include "PlatformAbstractionLayer/PAL_nonwin_file.h"
#include "PlatformAbstractionLayer/PAL_nonwin_module.h"
#include "PlatformAbstractionLayer/PAL_nonwin_thread.h"
