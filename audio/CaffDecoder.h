// The Core Audio Format decoder ("CAFF Decoder"): "caff" version 1 files
// whose packets are Apple IMA4 ADPCM ('ima4', decoded here) or Apple
// Lossless ('alac', decoded by the ALAC kit of the platform layer). Output
// is little-endian PCM, interleaved by channel: 16-bit for IMA4, the
// stream's bit depth for Apple Lossless (20-bit samples left-justified in
// 24-bit containers, which the format record then states).
//
// Every size the file states is checked against the bytes it holds: chunks
// that run past the end, tables that claim more entries than they hold,
// packets larger than the blocks that receive them are refused.
#pragma once

#include "audio/DecoderBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

namespace Shim {
class CAlacDecoder;
}

// What the chunk walk finds in a file.
struct SCaffChunks {
    bool hasDesc = false, hasCookie = false, hasPacketTable = false, hasData = false;
    // "desc"
    double sampleRate = 0;
    uint32_t formatId = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
    // "pakt"
    uint64_t packets = 0;
    int64_t validFrames = 0;
    int32_t primingFrames = 0;
    int32_t remainderFrames = 0;
    uint32_t tablePosition = 0;
    uint32_t tableSize = 0;
    // One entry per packet, filled when tables are loaded.
    std::vector<uint32_t> packetSizes, packetOffsets;
    // "kuki"; its bytes when tables are loaded.
    uint32_t cookiePosition = 0;
    uint32_t cookieSize = 0;
    std::vector<uint8_t> cookie;
    // "data": where the packets start and their bytes.
    uint32_t dataStart = 0;
    uint32_t dataSize = 0;
};

class cCaffDecoder final : public cDecoderBase {
public:
    cCaffDecoder();
    ~cCaffDecoder() override;

    std::shared_ptr<IDecoder> NewInstance() override;
    bool Probe(const std::shared_ptr<IAudioFile>& file) override;
    bool Open(const std::shared_ptr<IAudioFile>& file) override;
    void Close() override;
    // From the packet the last Open, Seek or Read left; the next read goes on
    // after the frames delivered. IMA4 fails when the
    // packets run out before count bytes came; Apple Lossless succeeds with
    // fewer bytes once the last packet is decoded. delivered says what came
    // either way.
    bool Read(void* destination, uint32_t count, uint32_t& delivered) override;
    // To the packet holding the frame of the offset; false past the length.
    bool Seek(uint32_t offset) override;
    uint32_t GetLength() override { return m_length; }
    const SPcmFormat* GetFormat() override { return &m_format; }
    const char* GetName() override { return "CAFF Decoder"; }

    static constexpr uint32_t kFormatIma4 = 0x696d6134; // 'ima4'
    static constexpr uint32_t kFormatAlac = 0x616c6163; // 'alac'
    // The bytes of one channel's IMA4 packet and the frames it holds.
    static constexpr uint32_t kIma4PacketBytes = 34;
    static constexpr uint32_t kIma4PacketFrames = 64;
    // The PCM and packet blocks of an IMA4 read.
    static constexpr uint32_t kIma4BlockSize = 32768;

    // The header check and chunk walk from the file's position; with
    // loadTables the packet table and the cookie are read into memory.
    // report: log why a damaged file is refused. The file is left where the
    // walk ended.
    static bool ReadChunks(IAudioFile& file, bool loadTables, bool report, SCaffChunks& chunks);

    // Where the decoder stands, for tests: the packet the next read starts
    // with, the frame within it, and the packets of the file.
    uint32_t GetPacketIndex() const { return m_packetIndex; }
    uint32_t GetOffsetInPacket() const { return m_offsetInPacket; }
    uint32_t GetPacketCount() const { return m_packetCount; }

    // An IMA4 channel's decoding state.
    struct SIma4State {
        int32_t predictor = 0;
        int32_t index = 0;
    };

private:
    bool OpenAlac(IAudioFile& file);
    bool OpenIma4(IAudioFile& file);
    uint32_t FramesPerPacket() const;
    // The packet holding the frame and the frame within it; false past the
    // packets or when the file does not move there.
    bool MoveToFrame(uint64_t frame);
    bool ReadIma4(uint8_t* destination, uint32_t count, uint32_t& delivered);
    bool ReadAlac(uint8_t* destination, uint32_t count, uint32_t& delivered);

    std::shared_ptr<IAudioFile> m_file;
    SPcmFormat m_format;
    SCaffChunks m_chunks;
    std::unique_ptr<Shim::CAlacDecoder> m_alac;
    uint32_t m_length = 0;
    uint32_t m_offsetInPacket = 0;
    uint32_t m_packetIndex = 0;
    uint32_t m_packetCount = 0;
    // Bytes of a frame the last read delivered in part.
    uint32_t m_partialBytes = 0;
    // IMA4 packet headers hold their channel's state rounded: a read that
    // goes on from the packet where the last one stopped starts from the
    // state that read reached (one per channel, empty when there is none),
    // as reading through does.
    std::vector<SIma4State> m_ima4Carry;
    uint32_t m_ima4CarryPacket = 0;
    std::vector<SIma4State> m_ima4LastStart, m_ima4End;
    bool m_opened = false;
};

} // namespace Orvex
