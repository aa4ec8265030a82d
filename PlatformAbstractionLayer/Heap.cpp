#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin_thread.h"

// The heap handle is a one-byte token; blocks are plain arrays of their own.

HANDLE HeapCreate(int /*flOptions*/, int /*dwInitialSize*/, int /*dwMaximumSize*/) { return new char(0); }

LPVOID HeapAlloc(HANDLE h, DWORD d, SIZE_T size)
{
    if (d != HEAP_ZERO_MEMORY) {
        VORDAL_INTERNAL_ERROR();
        return nullptr;
    }
    if (h == nullptr) {
        return nullptr;
    }
    // Value-initialised: every byte 0. Exhausted memory throws std::bad_alloc.
    return new char[size]();
}

BOOL HeapFree(HANDLE h, DWORD /*d*/, LPVOID buffer)
{
    if (h == nullptr) {
        return FALSE;
    }
    delete[] static_cast<char*>(buffer);
    return TRUE;
}

BOOL HeapDestroy(HANDLE h)
{
    if (h == nullptr) {
        return FALSE;
    }
    delete static_cast<char*>(h);
    return TRUE;
}
