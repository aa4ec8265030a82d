#pragma once
// Shared libraries: loading plug-ins by name, binding their functions, and
// the file of the library that holds the platform layer itself.
#include "CommonDefinitions/Export.h"
#include "PlatformAbstractionLayer/PAL.h"

// Handle of a loaded library (the dynamic loader's handle); null is none.
typedef void* PAL_HMODULE;

// Loads a library by path or name. A name without ".so" gets it appended;
// when no file exists at the name and its base name lacks the "lib" prefix,
// the prefix is added (Foo -> Foo.so if present, else libFoo.so). A name
// without "/" is searched on the loader's path. Null on failure (logged).
VORDAL_API PAL_HMODULE PAL_LoadLibrary(const wchar_t* pszFileName);
// Address of an exported symbol, looked up by its exact name; null when absent.
VORDAL_API void* PAL_GetProcAddress(PAL_HMODULE hModule, const char* pszProcName);
VORDAL_API PAL_Result PAL_ReleaseLibrary(PAL_HMODULE hModule);
// Handle of the library that holds the platform layer (the core library);
// the same handle on every call.
VORDAL_API PAL_HMODULE PAL_GetCurrentModule(void);
// Absolute path of the real file of a loaded library (links resolved, "/"
// separators). pnSize receives the length plus one; the path is copied only
// when pBuffer holds that many characters. Call with no buffer and size 0 to
// learn the size; a reported size above nBufferSize means the buffer was short.
VORDAL_API PAL_Result PAL_GetModulePath(PAL_HMODULE hModule, wchar_t* pBuffer, int nBufferSize, int* pnSize);
