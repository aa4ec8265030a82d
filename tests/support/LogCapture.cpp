/*
 * Collects log messages in one process-wide list that the plain function Observe fills under a
 * mutex. A LogCapture empties the list before it registers the observer, and its destructor only
 * unregisters it, so the records stay until the next capture starts. ScopedEnv separately saves an
 * environment variable and puts it back.
 */
#include "tests/support/LogCapture.h"

#include <stdlib.h>

#include <algorithm>

#include "PlatformAbstractionLayer/LogSink.h"

namespace vordal::test {
namespace {

std::mutex g_recordsMutex;
std::vector<LogRecord> g_records;

void Observe(int nId, const wchar_t* msg, const wchar_t* fileName, long nLine, int nLogType)
{
    std::lock_guard<std::mutex> lock(g_recordsMutex);
    // A null pointer is stored as an empty string, because building a std::wstring from null is
    // undefined.
    g_records.push_back({nId, msg != nullptr ? msg : L"", fileName != nullptr ? fileName : L"", nLine, nLogType});
}

}  // namespace

LogCapture::LogCapture()
{
    {
        std::lock_guard<std::mutex> lock(g_recordsMutex);
        g_records.clear();
    }
    pal::SetLogObserver(&Observe);
}

LogCapture::~LogCapture() { pal::SetLogObserver(nullptr); }

std::vector<LogRecord> LogCapture::Records() const
{
    std::lock_guard<std::mutex> lock(g_recordsMutex);
    return g_records;
}

bool LogCapture::Contains(const std::wstring& text) const { return Count(text) > 0; }

size_t LogCapture::Count(const std::wstring& text) const
{
    std::lock_guard<std::mutex> lock(g_recordsMutex);
    return static_cast<size_t>(std::count_if(g_records.begin(), g_records.end(),
                                             [&](const LogRecord& r) { return r.message == text; }));
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    // The old value is copied before setenv runs, since that call may invalidate the pointer
    // getenv returned.
    if (const char* old = getenv(name)) {
        hadValue_ = true;
        oldValue_ = old;
    }
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv()
{
    if (hadValue_) {
        setenv(name_.c_str(), oldValue_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

}  // namespace vordal::test
