#pragma once
// Results of the Nox reader and writer as accessor results.
#include "Accessor/AccessorInterface.h"

AC_Result NOXL_ResultToAC_Result(int readerResult);
AC_Result NOXW_ResultToAC_Result(int writerResult);
