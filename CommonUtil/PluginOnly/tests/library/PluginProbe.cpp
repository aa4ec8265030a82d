// Test-only exports of a second build of the plug-in library: they tell the
// cross-library test where the plug-in's copy of the shared code and its
// state live, and what its assertions write.
#include <cstddef>
#include <cstring>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"

#define VORDAL_PROBE extern "C" __attribute__((visibility("default")))

VORDAL_PROBE const void* VordalProbe_PlatformCode() { return reinterpret_cast<const void*>(&PAL_OpenFile); }

VORDAL_PROBE const void* VordalProbe_PrintFlagAddress() { return &EnablePrintfOntoScreen; }

VORDAL_PROBE bool VordalProbe_PrintFlag() { return EnablePrintfOntoScreen; }

// Fires an internal assertion inside the plug-in and copies the thrown text.
VORDAL_PROBE void VordalProbe_Assert(char* thrown, size_t capacity)
{
    try {
        VORDAL_ASSERT_FAIL();
    } catch (const char* text) {
        std::strncpy(thrown, text, capacity - 1);
        thrown[capacity - 1] = '\0';
    }
}
