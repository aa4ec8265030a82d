#pragma once
// The openers _AC_Open hands write and append modes to.
#include "Accessor/AccessorInterface.h"

AC_Result _AC_OpenWriteMode(const wchar_t* fileName, AC_HFILE* phFile);
AC_Result _AC_OpenAppendMode(const wchar_t* fileName, AC_HFILE* phFile);
