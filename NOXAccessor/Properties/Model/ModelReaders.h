#pragma once
// The readers the model-value dispatcher hands whole requests to, with the
// value entry point's own arguments: experiment dyeing, work and ids.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/XmlGenerator/Model/ExperimentInfo.h"

AC_Result GetPropertyValueUsingDOM_GetBIO_ExperimentInfo(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                                         AC_VALUE* values, int capacity, int* count);
AC_Result GetPropertyValueUsingDOM_GetBIO_FluorescentProteinParam(tagAREA_PROPERTY_HANDLE* handle,
                                                                  const wchar_t* name, AC_VALUE* values,
                                                                  int capacity, int* count);
AC_Result GetPropertyValueUsingDOM_GetBIO_ImmunostainingParam(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                                              AC_VALUE* values, int capacity, int* count);
AC_Result GetPropertyValueUsingDOM_GetBIO_OtherParam(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                                     AC_VALUE* values, int capacity, int* count);
// True when the experiment has a channel and the dyeing method of its first
// one is name, each wide character of name taken as one byte.
bool CheckDyeingMethod(const CQDExperimentInfo& info, const wchar_t* name);

AC_Result GetPropertyValueUsingDOM_GetWorkTagList(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                                  AC_VALUE* values, int capacity, int* count);
AC_Result GetPropertyValueUsingDOM_GetWorkInfo(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                               AC_VALUE* values, int capacity, int* count);
AC_Result GetPropertyValueUsingDOM_GetIdInfo(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name,
                                             AC_VALUE* values, int capacity, int* count);
