#pragma once
// The other sources a property handle answers from, and the rule lookup.
// Until the area-property side lands they are stand-ins
// (PropertySourcesStandIn.cpp).
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"

// Values of one parameter read from the metadata DOM for the handle's key;
// the two-call protocol of _AC_GetPropertyValue.
AC_Result GetPropertyValueUsingDOM(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name, AC_VALUE* values,
                                   int capacity, int* needed);
// The area's image size read from its HDF5 pyramid level, as one point.
AC_Result GetAreaImageSizeAtHdf5(tagAREA_PROPERTY_HANDLE* handle, AC_VALUE* values, int capacity, int* needed);
// The rule text of that name as a new zero-terminated buffer the caller
// frees with delete[]; null when there is no such rule.
char* AC_GetResource(const wchar_t* ruleName);
