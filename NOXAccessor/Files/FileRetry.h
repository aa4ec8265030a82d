#pragma once
// Renames and deletions that another process may briefly block: each is
// retried with a pause after every failure.
#include <string>

#include "Accessor/AccessorInterface.h"

// 0 at the first successful rename, 1 after 50 failures.
int RenameWithRetry(const wchar_t* from, const wchar_t* to);
// True at the first successful deletion, false after 60 failures.
bool DeleteFileWithRetry(const wchar_t* path);
// 0 when the file was removed or there was none to remove (it does not
// open for reading), AC_RESULT_WRITE_OPEN_FAIL after 60 failures.
AC_Result RemoveFile(const wchar_t* path);
// prefix + the file name of path, in the folder of path (the name alone
// when the full path cannot be had).
std::wstring GetInsertPrefixFileName(const std::wstring& prefix, const std::wstring& path);

namespace vordal::nox {

// The pause between two attempts, in milliseconds; replaceable by tests.
using RetryPause = void (*)(unsigned milliseconds);
// Installs pause (null restores the sleeping one); returns the previous one.
RetryPause SetRetryPause(RetryPause pause);

}  // namespace vordal::nox
