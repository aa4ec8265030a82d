#pragma once
// Marks the symbols that form the exported interface of a shared library.
// Everything else is hidden (the libraries build with hidden visibility).

#ifdef VORDAL_BUILDING_PLUGIN
// The plug-in compiles its own copy of the shared code; that copy exports
// nothing, so it never clashes with the core library's.
#define VORDAL_EXPORT
#else
#define VORDAL_EXPORT __attribute__((visibility("default")))
#endif

// What the core library shares with the plug-in instead of letting it keep a
// copy: exported by the core library, imported by the plug-in.
#define VORDAL_CORE_SHARED __attribute__((visibility("default")))

#ifdef __cplusplus
#define VORDAL_EXTERN_C extern "C"
#else
#define VORDAL_EXTERN_C
#endif

// An exported function with a plain, unmangled name.
#define VORDAL_API VORDAL_EXTERN_C VORDAL_EXPORT

// An accessor entry point of a plug-in: the one thing a plug-in exports, so
// it leaves the library whatever the build's export setting.
#define VORDAL_ACCESSOR_ENTRY VORDAL_EXTERN_C __attribute__((visibility("default")))
