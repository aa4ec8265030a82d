#pragma once
// The accessor manager: which accessor serves which file. It registers the
// built-in accessor and the plug-ins listed in AccessorManager.ini by file
// extension, and creates and disposes accessors for files.
#include <string>

#include "Accessor/AccessorInterface.h"

VORDAL_API ACM_Result ACM_Initialize(void);
VORDAL_API ACM_Result ACM_Terminate(void);
// For an existing file to be read: checks the file, its extension and the
// accessor's consent.
VORDAL_API ACM_Result ACM_GetAccessor(const wchar_t* fileName, AC_ACCESSOR** ppAccessor);
// By extension alone: for files to be written and unit-file queries.
VORDAL_API ACM_Result ACM_GetAccessorEx(const wchar_t* fileName, AC_ACCESSOR** ppAccessor);
// Disposes of the record's accessor; the record itself is the caller's.
VORDAL_API ACM_Result ACM_ReleaseAccessor(VORDA_Info* pInfo);

// The definition that serves the file name, or null.
AC_ACCESSOR_DEF* ACM_GetAccessorDef(const wchar_t* fileName);

// ACM_Initialize with AccessorManager.ini and relative plug-in paths taken
// from the given folder instead of the core library's.
ACM_Result ACM_InitializeFrom(const std::wstring& moduleFolder);
