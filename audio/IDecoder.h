// Audio decoders: each turns one audio file into PCM in the layout its
// format record reports. A decoder is made by NewInstance of a prototype,
// opened once on one file, read and sought, and closed by Close or its
// destruction.
#pragma once

#include "audio/IAudioFile.h"

#include <cstdint>
#include <memory>

namespace Orvex {

// The PCM layout a decoder delivers, field for field the record the sound
// device takes (18 bytes in its stored form, little-endian, in this order).
struct SPcmFormat {
    uint16_t formatTag = 0; // 1: PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0; // bytes per frame
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;

    static constexpr uint32_t kStoredSize = 18;
    // The first 16 bytes carry everything up to the bits per sample (the
    // form of a WAV file's format chunk).
    static constexpr uint32_t kBaseSize = 16;

    bool operator==(const SPcmFormat&) const = default;
};

// Field by field; ReadPcmFormat takes kBaseSize or kStoredSize bytes (the
// extra size stays as it was when only the base is given).
void WritePcmFormat(const SPcmFormat& format, uint8_t out[SPcmFormat::kStoredSize]);
void ReadPcmFormat(const uint8_t* bytes, uint32_t count, SPcmFormat& format);

class IDecoder {
public:
    virtual ~IDecoder() = default;
    // A new, unopened decoder of the same kind.
    virtual std::shared_ptr<IDecoder> NewInstance() = 0;
    // Whether this decoder can open the file; the file's position is the
    // same afterwards.
    virtual bool Probe(const std::shared_ptr<IAudioFile>& file) = 0;
    // Keeps the file on success.
    virtual bool Open(const std::shared_ptr<IAudioFile>& file) = 0;
    virtual void Close() = 0;
    // Copies up to count bytes of PCM into destination; delivered is what
    // was copied.
    virtual bool Read(void* destination, uint32_t count, uint32_t& delivered) = 0;
    // Moves to a byte offset in the decoded PCM.
    virtual bool Seek(uint32_t offset) = 0;
    // Bytes of PCM of the whole file.
    virtual uint32_t GetLength() = 0;
    virtual const SPcmFormat* GetFormat() = 0;
    virtual const char* GetName() = 0;
};

} // namespace Orvex
