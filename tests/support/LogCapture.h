#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace vordal::test {

// What reached the platform log sink while a LogCapture was alive.
struct LogRecord {
    int id;
    std::wstring message;
    std::wstring fileName;
    long line;
    int logType;  // 1 information, 0 error
};

// Observes the log sink for its lifetime (one at a time per process).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> Records() const;
    // Whether some message equals text.
    bool Contains(const std::wstring& text) const;
    size_t Count(const std::wstring& text) const;
};

// Sets (or, with null, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool hadValue_ = false;
    std::string oldValue_;
};

}  // namespace vordal::test
