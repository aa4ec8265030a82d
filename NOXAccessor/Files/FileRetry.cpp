/*
 * Renames and deletes files through one loop that tries, logs the errno and waits 100 ms, and
 * builds prefixed names for files that sit beside an original. The callers differ in the attempt
 * they hand to WithRetry and in how they word the outcome: 0 or 1, a bool, or an AC_Result. The
 * wait goes through one process-wide atomic function pointer, so a replacement installed with
 * SetRetryPause reaches all of them.
 */
#include "NOXAccessor/Files/FileRetry.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"
#include "PlatformAbstractionLayer/PAL_nonwin_thread.h"

namespace {

constexpr int kRenameAttempts = 50;
constexpr int kDeleteAttempts = 60;
constexpr unsigned kRetryPauseMilliseconds = 100;
constexpr DWORD kFullPathCapacity = 1000;

void SleepingPause(unsigned milliseconds)
{
    Sleep(milliseconds);
}

std::atomic<vordal::nox::RetryPause> g_retryPause{SleepingPause};

void Pause()
{
    g_retryPause.load()(kRetryPauseMilliseconds);
}

// Runs attempt up to attempts times, logging and pausing after each failure.
template <typename Attempt>
bool WithRetry(int attempts, const char* what, const wchar_t* name, Attempt attempt)
{
    for (int retry = 0; retry < attempts; ++retry) {
        if (attempt()) {
            return true;
        }
        // errno is read before anything else runs, since converting and logging the text may
        // change it.
        const long error = errno;
        VLOGW(L"%s errno=%ld, nRetry=%d, name=%s", Utf8ToUtf16(what).c_str(), error, retry, name);
        // The last failure is followed by a pause too: 50 failed renames wait 50 x 100 ms = 5 s in
        // total, 60 failed deletions 6 s.
        Pause();
    }
    return false;
}

}  // namespace

namespace vordal::nox {

RetryPause SetRetryPause(RetryPause pause)
{
    // Null is swapped for SleepingPause, so the stored pointer is never null and Pause() can call
    // it unchecked.
    return g_retryPause.exchange(pause != nullptr ? pause : SleepingPause);
}

}  // namespace vordal::nox

int RenameWithRetry(const wchar_t* from, const wchar_t* to)
{
    const bool renamed =
        WithRetry(kRenameAttempts, "RenameWithRetry()", from, [&] { return _wrename(from, to) == 0; });
    return renamed ? 0 : 1;
}

bool DeleteFileWithRetry(const wchar_t* path)
{
    return WithRetry(kDeleteAttempts, "DeleteFileWithRetry()", path, [&] { return DeleteFile(path) != 0; });
}

AC_Result RemoveFile(const wchar_t* path)
{
    FILE* probe = PAL_OpenFile(path, L"rb");
    if (probe == nullptr) {
        return AC_RESULT_SUCCESS;
    }
    PAL_CloseFile(probe);
    const std::string utf8 = Utf16ToUtf8(path);
    const bool removed =
        WithRetry(kDeleteAttempts, "DeleteFileWithRetry()", path, [&] { return std::remove(utf8.c_str()) == 0; });
    return removed ? AC_RESULT_SUCCESS : AC_RESULT_WRITE_OPEN_FAIL;
}

std::wstring GetInsertPrefixFileName(const std::wstring& prefix, const std::wstring& path)
{
    const std::wstring name = prefix + PathFindFileName(path.c_str());
    wchar_t full[kFullPathCapacity] = {};
    const DWORD length = GetFullPathName(path.c_str(), kFullPathCapacity, full, nullptr);
    // 0 means failure; 1000 or more means that the path and its terminator did not fit in full.
    if (length == 0 || length >= kFullPathCapacity) {
        return name;
    }
    std::wstring folder = full;
    for (wchar_t& c : folder) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    const size_t slash = folder.rfind(L'/');
    // For /b.nox the slash is at 0 and folder becomes empty, so the prefix t_ gives /t_b.nox.
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
    return folder + L"/" + name;
}
