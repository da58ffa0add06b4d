// A read stream of the graphics layer (CGfxStream): a file read from an
// engine stream or from a copy of the whole file in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IGfxStream {
public:
    virtual ~IGfxStream() = default;
    // A memory block or an engine stream is present.
    virtual bool IsValid() const = 0;
    // Bytes delivered (0 at the end or on failure).
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual bool Seek(uint32_t position) = 0;
    virtual uint32_t GetPosition() = 0;
    virtual uint32_t GetSize() = 0;
    // The whole file in memory; null for a stream without a copy.
    virtual const uint8_t* GetData() const = 0;
    // Bytes between the position and the end.
    virtual uint32_t GetRemaining() = 0;
};

// A stream of the named file through the graphics file system; empty when
// the file cannot be opened or there is no graphics file system.
std::shared_ptr<IGfxStream> OpenGfxStream(const std::string& name, bool copyToMemory);

} // namespace Orvex
