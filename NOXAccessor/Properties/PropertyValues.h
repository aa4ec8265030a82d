#pragma once
// The value side of the property road: values of one parameter handed out
// from a property handle, the plain constructor of a frame-property handle,
// and the date-time normalisation applied to handed-out texts.
// _AC_GetPropertyValue and _AC_ReleaseProperty are declared with the other
// entry points (NOXAccessor/NoxAccessorEntryPoints.h).
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"

// A new, unregistered handle of the image for key, carrying no rule result;
// the caller registers it under g_AreaPropMutex. Null for a null image or
// key, or for a parameter element with a null key or value.
tagAREA_PROPERTY_HANDLE* CreateAREA_PROPERTY_HANDLE(tagIMAGE_HANDLE* image, const wchar_t* key,
                                                    const AC_PARAM* params);

// For the keys "CreationDateTime" and "UpdateDateTime": a text ending in
// "Z" is replaced by a copy ending in "+00:00" instead, owned by the handle.
void ConvertDateTimeFromZ(tagAREA_PROPERTY_HANDLE* handle, AC_VALUE* value);

// The answer of a handle that carries a rule result, over the result's
// element list (null when the result has none). The two-call protocol of
// _AC_GetPropertyValue; the arguments are already validated.
AC_Result GetResultPropertyValue(tagAREA_PROPERTY_HANDLE& handle, const CObjectList* elements, const wchar_t* name,
                                 AC_VALUE* values, int capacity, int* needed);
