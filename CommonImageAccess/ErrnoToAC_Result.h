#pragma once
// The one translation of the plug-in's errno causes into accessor results.
#include "Accessor/AccessorInterface.h"

// The table applied to the calling thread's errno: 0 gives success, an
// unmapped value AC_RESULT_FAILURE. Reads errno only.
AC_Result CiaResultToAC_ResultArr();
// The result of a failure path: errno must name a mapped cause; 0 or an
// unmapped value is an assertion.
AC_Result CiaResultToAC_Result();

// The handlers of the one guard every entry point runs its body in; the
// place (file, function, line) is the entry point's. Neither throws.
// A thrown text (an assertion's message): errno 0 gives AC_RESULT_FAILURE;
// otherwise "Error: <text>" is logged and errno is mapped by the table.
AC_Result ResultOfThrownText(const char* text, const char* file, const char* func, int line) noexcept;
// Anything else thrown: errno mapped by the table, 0 giving AC_RESULT_FAILURE.
AC_Result ResultOfOtherThrow() noexcept;

// Runs body (returning AC_Result) so that nothing it throws leaves the
// caller: the scope objects of the body unwind, then a handler maps errno.
template <typename Body>
AC_Result RunGuarded(const char* file, const char* func, int line, Body&& body) noexcept
{
    try {
        return body();
    } catch (const char* text) {
        return ResultOfThrownText(text, file, func, line);
    } catch (...) {
        return ResultOfOtherThrow();
    }
}

// The guard at an entry point, logging with the entry point's place (the
// body may hold unbracketed commas).
#define CIA_RUN_GUARDED(...) RunGuarded(__FILE__, __func__, __LINE__, __VA_ARGS__)
