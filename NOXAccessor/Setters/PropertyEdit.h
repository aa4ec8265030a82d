#pragma once
// The edit side of property handles: the dispatcher that sends an edit of a
// write-mode area into its metadata model, one of an area opened READ_WRITE
// to its stored sections, and refuses areas opened for reading only.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"

// The edit action word of a set.
extern const wchar_t* const kEditActionUpdate;  // "Update"
extern const wchar_t* const kEditActionDelete;  // "Delete"

// 1 for a null handle or name and for a handle that is not registered or
// has no area; an area of a file opened for writing goes to the model
// setters; one opened neither for writing nor READ_WRITE gives 6.
AC_Result AC_EditPropertyXml(AC_HPROPERTY handle, const wchar_t* name, const AC_VALUE* values, int count,
                             const wchar_t* action);
// The "LUTInfo" form of the update; the same edit.
AC_Result CopyLutInfoParam(AC_HPROPERTY handle, const wchar_t* name, const AC_VALUE* values, int count);

// Edits of areas opened READ_WRITE (and of areas without group or file):
// frame documents, the metadata model, DOM edits or the key's rule change
// the stored sections (Edits/EditDispatch.cpp).
AC_Result EditStoredPropertyXml(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name, const AC_VALUE* values,
                                int count, const wchar_t* action);
