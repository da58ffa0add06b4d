/*
 * Writes finished lines to a stream the log doesn't own: the node and format variants build their
 * text first and end in WriteLine, which adds the line end.
 */
#include "audio/SoundDebugLog.h"

#include "core/files/Streams.h"

#include <cstdarg>

namespace Orvex {

void CSoundDebugLog::WriteLine(const std::string& line) {
    // One lock covers both writes, so the stream can't go away between the text and its line end.
    std::shared_ptr<IStreamWriter> stream = m_stream.lock();
    if (!stream)
        return;
    stream->WriteRaw(line);
    stream->WriteText("\r\n");
}

void CSoundDebugLog::WriteFormat(const char* format, ...) {
    if (!IsOpen())
        return;
    va_list args;
    va_start(args, format);
    const std::string line = OrvexFormatV(format, args);
    va_end(args);
    WriteLine(line);
}

void CSoundDebugLog::WriteNodeLine(const char* prefix, int32_t playId, int32_t depth, const std::string& message) {
    if (!IsOpen())
        return;
    WriteLine(std::string(prefix) + FormatSoundNodePrefix(playId, depth) + message);
}

void CSoundDebugLog::WriteNodeLineV(const char* prefix, int32_t playId, int32_t depth, const char* format,
                                    va_list args) {
    if (IsOpen())
        WriteNodeLine(prefix, playId, depth, OrvexFormatV(format, args));
}

CSoundDebugLog& GetSoundDebugLog() {
    static CSoundDebugLog log;
    return log;
}

std::string FormatSoundNodePrefix(int32_t playId, int32_t depth) {
    // The width counts the blank itself: depth 2 gives four blanks plus the fixed one, depth 0
    // still gives two.
    return OrvexFormat("[%d,%d]%*c ", playId, depth, 2 * depth, ' ');
}

} // namespace Orvex
