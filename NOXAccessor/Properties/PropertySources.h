#pragma once
// The other sources a property handle answers from, the rule lookup, and the
// reference-XML seam of the area-property road whose own issue has not
// landed (its stand-in is in ReferenceXmlSeam.cpp).
#include <functional>
#include <string>

#include "Accessor/AccessorInterface.h"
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
// The merged reference-image XML of a reference-information section body,
// as a new zero-terminated text the caller frees with delete[]; 1 when a text
// was made, else 0 with *text null. handle is the area handle as the host
// passed it; the intermediate files made are registered for it.
int AC_GetRefrenceXML(const unsigned char* body, int bodySize, char** text, int* length, void* handle);
// Until the merge lands, tests install what AC_GetRefrenceXML answers (with
// the same arguments and contract); the previous merger is returned.
using ReferenceXmlMerger = std::function<int(const unsigned char*, int, char**, int*, void*)>;
ReferenceXmlMerger SetReferenceXmlMergerForTesting(ReferenceXmlMerger merger);
// Deletes the intermediate reference XML files registered for the handle and
// drops its entry; the result of the last deletion (0 when none). The caller
// holds g_RefXmlMutex.
int AC_DeleteIntermediateReferenceXmls(void* handle);
