#pragma once
// The one translation of the plug-in's errno causes into accessor results.
#include "Accessor/AccessorInterface.h"

// The table applied to the calling thread's errno: 0 gives success, an
// unmapped value AC_RESULT_FAILURE. Reads errno only.
AC_Result CiaResultToAC_ResultArr();
// The result of a failure path: errno must name a mapped cause; 0 or an
// unmapped value is an assertion.
AC_Result CiaResultToAC_Result();
