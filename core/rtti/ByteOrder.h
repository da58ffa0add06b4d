// Loads and stores of fixed-width integers in byte buffers, whatever the
// machine: every binary form of the engine is little-endian; the big-endian
// loads serve the foreign formats it reads (texture and audio files).
#pragma once

#include <cstdint>

namespace Orvex {

inline void StoreUInt16LE(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

inline void StoreUInt32LE(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

inline uint16_t LoadUInt16LE(const uint8_t* in) { return static_cast<uint16_t>(in[0] | in[1] << 8); }

inline uint32_t LoadUInt32LE(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

inline uint16_t LoadUInt16BE(const uint8_t* in) { return static_cast<uint16_t>(in[0] << 8 | in[1]); }

inline uint32_t LoadUInt32BE(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) << 24 | static_cast<uint32_t>(in[1]) << 16 | static_cast<uint32_t>(in[2]) << 8 |
           static_cast<uint32_t>(in[3]);
}

inline uint64_t LoadUInt64BE(const uint8_t* in) {
    return static_cast<uint64_t>(LoadUInt32BE(in)) << 32 | LoadUInt32BE(in + 4);
}

} // namespace Orvex
