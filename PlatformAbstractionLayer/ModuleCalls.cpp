/*
 * Finds the running program's own file and the handle of the current module. Neither call can
 * answer for another module: the first ignores its handle, the second accepts only a null name.
 */
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_module.h"

namespace {

constexpr char kOwnProgramLink[] = "/proc/self/exe";
// Bytes of a program path, terminator included.
constexpr size_t kProgramPathBytes = 1000;

}  // namespace

int GetModuleFileNameW(void* /*hmodule*/, wchar_t* fileName, int pathSize)
{
    char target[kProgramPathBytes] = {};
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    const ssize_t length = readlink(kOwnProgramLink, target, sizeof(target) - 1);
    if (length <= 0) {
        return 0;
    }
    target[length] = '\0';
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&free)> resolved(realpath(target, nullptr), &free);
    if (!resolved || std::char_traits<char>::length(resolved.get()) >= kProgramPathBytes) {
        return 0;
    }
    int needed = 0;
    // needed includes the terminator: a path of 10 characters requires a pathSize of 11.
    if (PAL_ConvertToUnicode(resolved.get(), fileName, pathSize, &needed) != PAL_RESULT_SUCCESS ||
        needed > pathSize) {
        VORDAL_ASSERT_FAIL();
    }
    return 1;
}

PAL_HMODULE GetModuleHandle(const wchar_t* lpModuleName)
{
    if (lpModuleName != nullptr) {
        VORDAL_INTERNAL_ERROR();
        return nullptr;
    }
    return PAL_GetCurrentModule();
}
