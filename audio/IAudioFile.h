// How the decoders read audio files and how the audio system opens them.
//
// Positions and sizes are bytes. Seek origins: 0 from the start, 1 from the
// current position, 2 from the end. What a seek answers depends on the file
// kind (see AudioFiles.h); a decoder that must know where it stands asks
// Tell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IAudioFile {
public:
    virtual ~IAudioFile() = default;
    virtual bool IsOpen() = 0;
    virtual uint32_t GetSize() = 0;
    virtual int32_t Tell() = 0;
    virtual std::string GetName() = 0;
    // The bytes read (at most count; 0 at the end or without a file).
    virtual int32_t Read(void* buffer, uint32_t count) = 0;
    // Moves forward; false when that would pass the end of the file.
    virtual bool Skip(uint32_t count) = 0;
    virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
    virtual int32_t SeekAbsolute(int32_t position) = 0;
};

class IAudioFileSystem {
public:
    virtual ~IAudioFileSystem() = default;
    // Empty when the file cannot be opened.
    virtual std::shared_ptr<IAudioFile> Open(const std::string& name) = 0;
};

} // namespace Orvex
