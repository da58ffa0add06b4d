// Apple Lossless: a decoder of one packet at a time into interleaved PCM,
// configured by the stream's magic cookie.
//
// The cookie is the 24-byte configuration (frame length, bit depth, the
// three parameters of the adaptive Golomb-Rice coder, channels, ...), all
// big-endian, optionally wrapped in a 'frma' atom and an 'alac' atom. A
// packet is a run of elements (single channels, channel pairs, LFE, fill
// and data stream elements) closed by an end element; each audio element
// holds either compressed residuals with the coefficients of an adaptive
// predictor, or its samples stored as they are.
//
// Output samples are little-endian, interleaved by channel: 16-bit samples
// in 2 bytes, 20-bit samples left-justified in 3 bytes (a 24-bit
// container), 24-bit in 3 bytes, 32-bit in 4.
#pragma once

#include <cstdint>

namespace Orvex::Shim {

constexpr int32_t kAlacNoError = 0;
constexpr int32_t kAlacParamError = -50;

constexpr uint32_t kAlacConfigSize = 24;
constexpr uint32_t kAlacMaxChannels = 8;
// The longest packet a configuration may announce, in frames (encoders
// write 4,096).
constexpr uint32_t kAlacMaxFrameLength = 65536;

struct SAlacConfig {
    uint32_t frameLength = 0;
    uint8_t compatibleVersion = 0;
    uint8_t bitDepth = 0;
    uint8_t pb = 0; // history multiplier of the Rice coder
    uint8_t mb = 0; // its initial history
    uint8_t kb = 0; // its parameter limit
    uint8_t numChannels = 0;
    uint16_t maxRun = 0;
    uint32_t maxFrameBytes = 0;
    uint32_t avgBitRate = 0;
    uint32_t sampleRate = 0;
};

// One packet's bytes, as the caller hands them over.
struct SAlacBitReader {
    const uint8_t* cur = nullptr;
    const uint8_t* end = nullptr;
    uint32_t bitIndex = 0;
    uint32_t byteSize = 0;
};

// Reads and checks the configuration from a magic cookie: kAlacNoError when
// it is usable (version 0, bit depth 16, 20, 24 or 32, 1 to 8 channels, a
// frame length of 1 to kAlacMaxFrameLength), else kAlacParamError.
int32_t ReadAlacConfig(const uint8_t* cookie, uint32_t size, SAlacConfig& config);

// Bytes a PCM sample of the bit depth takes in the output.
uint32_t AlacSampleBytes(uint32_t bitDepth);

class CAlacDecoder {
public:
    // kAlacNoError when the cookie's configuration is usable.
    int32_t Init(const void* cookie, uint32_t size);
    const SAlacConfig& GetConfig() const { return m_config; }
    // The scratch memory Decode needs: frame length × 12 bytes.
    uint32_t GetScratchSize() const;

    // Decodes the packet into output, which holds frames × channels samples
    // (frames at most the configured frame length, 1 to 8 channels).
    // framesOut is what the packet held; a packet that holds more frames
    // than that, or names more channels, or runs past its bytes, answers
    // kAlacParamError. Channels the packet does not carry are silent.
    int32_t Decode(SAlacBitReader& bits, uint8_t* output, uint32_t frames, uint32_t channels, uint32_t& framesOut,
                   void* scratch);

private:
    SAlacConfig m_config;
    bool m_ready = false;
};

} // namespace Orvex::Shim
