/*
 * Hands log messages to one process-wide observer and drops them while none is installed. Both
 * PAL_ entry points go through PutLog and differ only in the log type they pass; the observer runs
 * on the logging thread.
 */
#include "PlatformAbstractionLayer/LogSink.h"

#include <atomic>

#include "PlatformAbstractionLayer/PAL.h"

namespace vordal::pal {
namespace {

std::atomic<LogObserver> g_observer{nullptr};

constexpr int kLogTypeError = 0;
constexpr int kLogTypeInfo = 1;

// The sink of this system records nothing.
void PutLog(int nId, const wchar_t* msg, const wchar_t* fileName, long nLine, int nLogType)
{
    // Loaded once into a local, so a concurrent SetLogObserver(nullptr) cannot make it null
    // between the test and the call.
    if (const LogObserver observer = g_observer.load(std::memory_order_acquire)) {
        observer(nId, msg, fileName, nLine, nLogType);
    }
}

}  // namespace

LogObserver SetLogObserver(LogObserver observer) { return g_observer.exchange(observer, std::memory_order_acq_rel); }

// Relaxed is enough because the pointer is only compared with null, never called here.
bool LogSinkIsSilent() { return g_observer.load(std::memory_order_relaxed) == nullptr; }

}  // namespace vordal::pal

void PAL_PutLogInfo(PAL_LogInfo nId, const wchar_t* pszValue, const wchar_t* pszFileName, long nLine)
{
    vordal::pal::PutLog(nId, pszValue, pszFileName, nLine, vordal::pal::kLogTypeInfo);
}

void PAL_PutLogError(PAL_LogError nId, const wchar_t* msg, const wchar_t* fileName, long nLine)
{
    vordal::pal::PutLog(nId, msg, fileName, nLine, vordal::pal::kLogTypeError);
}
