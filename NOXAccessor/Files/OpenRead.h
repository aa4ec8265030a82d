#pragma once
// The openers _AC_Open hands write and append modes to.
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

AC_Result _AC_OpenWriteMode(const wchar_t* fileName, AC_HFILE* phFile);
AC_Result _AC_OpenAppendMode(const wchar_t* fileName, AC_HFILE* phFile);

// Opens the Nox set at path for the record with the mode as reader flags:
// reader, first block, and the image-properties text, or for read-write
// modes the editable metainfo. The record is not published; on failure
// what it holds is for the caller to discard.
AC_Result OpenNoxForReading(tagFILE_HANDLE* file, const std::wstring& path, int mode);
