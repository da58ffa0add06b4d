// The engine's log: printf-style lines with a level, written to standard
// error by default. Tests can install a sink to capture the lines.
#pragma once

#include <functional>
#include <string>

#if defined(__GNUC__)
#define ORVEX_LOG_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ORVEX_LOG_PRINTF(fmt, args)
#endif

namespace Orvex {

enum class ELogLevel { Info, Warning, Error };

using LogSink = std::function<void(ELogLevel level, const std::string& line)>;

// Replaces the sink (an empty function restores standard error) and answers
// the previous one.
LogSink SetLogSink(LogSink sink);

void LogLine(ELogLevel level, const std::string& line);
void LogInfo(const char* format, ...) ORVEX_LOG_PRINTF(1, 2);
void LogWarning(const char* format, ...) ORVEX_LOG_PRINTF(1, 2);
void LogError(const char* format, ...) ORVEX_LOG_PRINTF(1, 2);

// Captures log lines for the lifetime of the object (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::string& Text() const { return m_text; }
    int Count() const { return m_count; }

private:
    LogSink m_previous;
    std::string m_text;
    int m_count = 0;
};

} // namespace Orvex
