// The debug log of the sound system: one writer for the whole process that
// the sample files, the sound-script nodes and the sound manager write
// through. It holds its stream weakly (the sound manager hands it the
// stream, and takes it away when it goes); each line is written followed by
// "\r\n", and a line is dropped while no stream can be had.
//
// Node lines carry a prefix: "I:" (information) or "E:" (error), then
// "[%d,%d]%*c " with the node's play id, its depth, twice its depth and a
// blank, then the node's message, which is written as it is.
#pragma once

#include "core/rtti/NumberText.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IStreamWriter;

class CSoundDebugLog {
public:
    // Held weakly; empty stops the log.
    void SetStream(const std::shared_ptr<IStreamWriter>& stream) { m_stream = stream; }
    bool IsOpen() const { return !m_stream.expired(); }

    void WriteLine(const std::string& line);
    // The line formatted printf-style (locale-free).
    void WriteFormat(const char* format, ...) ORVEX_PRINTF_LIKE(2, 3);
    // prefix + "[playId,depth]" + blanks + " " + message.
    void WriteNodeLine(const char* prefix, int32_t playId, int32_t depth, const std::string& message);
    // The same with the message formatted printf-style (only while a stream
    // is there).
    void WriteNodeLineV(const char* prefix, int32_t playId, int32_t depth, const char* format, va_list args);

private:
    std::weak_ptr<IStreamWriter> m_stream;
};

// The process's writer.
CSoundDebugLog& GetSoundDebugLog();

// The node prefix "[%d,%d]%*c " for a play id and depth.
std::string FormatSoundNodePrefix(int32_t playId, int32_t depth);

} // namespace Orvex
