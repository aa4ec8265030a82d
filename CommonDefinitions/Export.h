#pragma once
// Marks the symbols that form the exported interface of a shared library.
// Everything else is hidden (the libraries build with hidden visibility).

#define VORDAL_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define VORDAL_EXTERN_C extern "C"
#else
#define VORDAL_EXTERN_C
#endif

// An exported function with a plain, unmangled name.
#define VORDAL_API VORDAL_EXTERN_C VORDAL_EXPORT
