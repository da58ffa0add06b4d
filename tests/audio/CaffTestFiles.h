// CAF files for the audio tests: assembled chunk by chunk (big-endian), and
// the committed fixtures (tests/data/audio, written by
// scripts/make-media-fixtures) with the PCM ffmpeg decodes from them.
#pragma once

#include "shim/ShimTestSupport.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace OrvexTest {

inline std::string BE(uint64_t value, int bytes) {
    std::string out(static_cast<size_t>(bytes), '\0');
    for (int i = 0; i < bytes; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
    return out;
}

// A chunk whose size field says claimedSize (the payload's own size unless
// given).
inline std::string CafChunk(const std::string& type, const std::string& payload, int64_t claimedSize = -1) {
    return type + BE(static_cast<uint64_t>(claimedSize < 0 ? static_cast<int64_t>(payload.size()) : claimedSize), 8) +
           payload;
}

inline std::string Caf(const std::string& chunks, uint16_t version = 1, uint16_t flags = 0) {
    return "caff" + BE(version, 2) + BE(flags, 2) + chunks;
}

inline std::string CafDesc(double rate, const std::string& format, uint32_t bytesPerPacket, uint32_t framesPerPacket,
                           uint32_t channels, uint32_t bits) {
    uint64_t rateBits = 0;
    std::memcpy(&rateBits, &rate, sizeof rate);
    return CafChunk("desc", BE(rateBits, 8) + format + BE(0, 4) + BE(bytesPerPacket, 4) + BE(framesPerPacket, 4) +
                                BE(channels, 4) + BE(bits, 4));
}

// The data chunk: an edit count, then the packets.
inline std::string CafData(const std::string& packets) { return CafChunk("data", BE(0, 4) + packets); }

// A packet table of the given sizes, each in 7-bit groups.
inline std::string CafPacketTable(uint64_t packets, int64_t validFrames, const std::string& sizes) {
    return CafChunk("pakt", BE(packets, 8) + BE(static_cast<uint64_t>(validFrames), 8) + BE(0, 4) + BE(0, 4) + sizes);
}

inline std::string PacketSize(uint32_t size) {
    std::string out(1, static_cast<char>(size & 0x7f));
    for (size >>= 7; size; size >>= 7)
        out.insert(out.begin(), static_cast<char>(0x80 | (size & 0x7f)));
    return out;
}

// The configuration of an Apple Lossless magic cookie.
inline std::string AlacCookie(uint32_t frameLength, uint8_t bitDepth, uint8_t channels, uint32_t rate = 22050) {
    return BE(frameLength, 4) +
           std::string{'\0', static_cast<char>(bitDepth), 40, 10, 14, static_cast<char>(channels)} + BE(255, 2) +
           BE(0, 4) + BE(0, 4) + BE(rate, 4);
}

inline std::string ReadFixture(const std::string& name) {
    return OrvexTest::ReadWholeFile(OrvexTest::TestDataFolder() + "/audio/" + name);
}

struct SCafFixture {
    const char* name;
    uint16_t channels;
    uint16_t bitsPerSample;
    // IMA4 packet headers hold the decoding state rounded: decoding from a
    // packet in the middle has its own reference, "<name>-from-packet-20.pcm".
    bool ima4;
};

// Each fixture "<name>.caf" with its reference "<name>.pcm".
inline constexpr SCafFixture kCafFixtures[] = {
    {"ima4-mono", 1, 16, true},      {"ima4-stereo", 2, 16, true},  {"alac16-stereo", 2, 16, false},
    {"alac24-stereo", 2, 24, false}, {"alac16-mono", 1, 16, false},
};

} // namespace OrvexTest
