#pragma once
// Records every message that reaches the platform log sink while it lives.
// Header-only: it binds to the log sink of the core library the test links.
#include <mutex>
#include <string>
#include <vector>

#include "PlatformAbstractionLayer/LogSink.h"

namespace vordal::test {

struct LoggedMessage {
    int id;  // the level or kind
    std::wstring text;
    int logType;  // 1 information, 0 error
};

class LogRecorder {
public:
    LogRecorder() : previous_(vordal::pal::SetLogObserver(Observe)) { Clear(); }
    ~LogRecorder() { vordal::pal::SetLogObserver(previous_); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<LoggedMessage> Messages() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Store();
    }
    // True when a message with exactly this text, kind and level was logged.
    bool Saw(const std::wstring& text, int logType, int id) const
    {
        for (const LoggedMessage& m : Messages()) {
            if (m.text == text && m.logType == logType && m.id == id) return true;
        }
        return false;
    }
    bool SawText(const std::wstring& text) const
    {
        for (const LoggedMessage& m : Messages()) {
            if (m.text == text) return true;
        }
        return false;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Store().clear();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<LoggedMessage>& Store()
    {
        static std::vector<LoggedMessage> messages;
        return messages;
    }
    static void Observe(int nId, const wchar_t* msg, const wchar_t*, long, int nLogType)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Store().push_back({nId, msg != nullptr ? msg : L"", nLogType});
    }

    vordal::pal::LogObserver previous_;
};

constexpr int kLogTypeError = 0;
constexpr int kLogTypeInfo = 1;

}  // namespace vordal::test
