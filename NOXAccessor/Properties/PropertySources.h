#pragma once
// The other sources a property handle answers from and the rule lookup.
#include <string>

#include "Accessor/AccessorInterface.h"
// The reference-image XML merge, AC_GetRefrenceXML, and its clean-up.
#include "NOXAccessor/Images/ReferenceXml.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"

// Values of one parameter read from the metadata DOM for the handle's key;
// the two-call protocol of _AC_GetPropertyValue.
AC_Result GetPropertyValueUsingDOM(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name, AC_VALUE* values,
                                   int capacity, int* needed);
// The area's image size read from its HDF5 pyramid level, as one point:
// *needed 1 and success for a null array; 10 for capacity 0 or less; 1 when
// the area has no level linker; else the level-size call's result.
AC_Result GetAreaImageSizeAtHdf5(tagAREA_PROPERTY_HANDLE* handle, AC_VALUE* values, int capacity, int* needed);

// The model gate: fills the area's metadata model for key and makes a
// registered model handle (0), or answers 3 when the key is left to its rule.
AC_Result GetAreaPropertyHandleUsingDOM(const wchar_t* key, const std::wstring& paramName,
                                        const tagImagePropertyAdditionalInfo& request, CTnsResult* result,
                                        tagAREA_HANDLE* area, AC_HPROPERTY* handle);
