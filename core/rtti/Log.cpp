/*
 * Turns printf-style messages into lines and delivers each to one process-wide sink, or to stderr
 * while none is set. The three level functions meet in LogLine, which holds the sink mutex during
 * delivery. ScopedLogCapture installs its own sink and restores the previous one at its end.
 */
#include "core/rtti/Log.h"

#include "core/rtti/NumberText.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Orvex {

namespace LogImpl {
namespace {

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

// Touched only with SinkMutex held; an empty sink selects stderr.
LogSink& Sink() {
    static LogSink sink;
    return sink;
}

const char* LevelPrefix(ELogLevel level) {
    switch (level) {
    case ELogLevel::Info:
        return "I: ";
    case ELogLevel::Warning:
        return "W: ";
    case ELogLevel::Error:
        return "E: ";
    }
    return "";
}

void LogFormatted(ELogLevel level, const char* format, va_list args) { LogLine(level, OrvexFormatV(format, args)); }

} // namespace
} // namespace LogImpl

LogSink SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(LogImpl::SinkMutex());
    LogSink previous = std::move(LogImpl::Sink());
    LogImpl::Sink() = std::move(sink);
    return previous;
}

void LogLine(ELogLevel level, const std::string& line) {
    // Held while the sink runs and not recursive: a sink must neither log nor call SetLogSink.
    std::lock_guard<std::mutex> lock(LogImpl::SinkMutex());
    if (LogImpl::Sink()) {
        LogImpl::Sink()(level, line);
        return;
    }
    std::fprintf(stderr, "%s%s\n", LogImpl::LevelPrefix(level), line.c_str());
}

void LogInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogImpl::LogFormatted(ELogLevel::Info, format, args);
    va_end(args);
}

void LogWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogImpl::LogFormatted(ELogLevel::Warning, format, args);
    va_end(args);
}

void LogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogImpl::LogFormatted(ELogLevel::Error, format, args);
    va_end(args);
}

ScopedLogCapture::ScopedLogCapture() {
    // The sink keeps this pointer, so nested captures must end in reverse order of creation.
    m_previous = SetLogSink([this](ELogLevel, const std::string& line) {
        m_text += line;
        m_text += '\n';
        ++m_count;
    });
}

ScopedLogCapture::~ScopedLogCapture() { SetLogSink(std::move(m_previous)); }

} // namespace Orvex
