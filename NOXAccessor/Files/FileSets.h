#pragma once
// File sets of Nox files by path: names, copies and the raw metainfo.
#include <cstdint>
#include <string>

#include "Accessor/AccessorInterface.h"

// Name index 0 (the Nox path) or 1 (the companion) under either naming;
// sizes in bytes, the terminator included.
AC_Result GetFileNameNoxHdf5(const std::wstring& path, uint32_t index, wchar_t* buffer, uint32_t* size);
AC_Result GetFileNameMapNoxHdf5(const std::wstring& path, uint32_t index, wchar_t* buffer, uint32_t* size);

// The accessor's own read open of path; a file that exists but is reported
// as not found is in use (35).
AC_Result OpenForReading(const wchar_t* path, AC_HFILE& file);

// The body of the metainfo block of the file's last unit in a new[] array
// the caller frees, and its size.
AC_Result ReadLastImageSetMetainfoBlockBody(const wchar_t* fileName, unsigned char** body, uint64_t* size);

// The path of the copy of source in folder: folder + "/" + its file name.
std::wstring GetDstFileName(const std::wstring& source, const std::wstring& folder);
// Copies every file into folder (see FileCopy.cpp).
AC_Result CopySingleFile(const std::wstring& source, const std::wstring& folder);
