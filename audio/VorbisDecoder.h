// The Ogg Vorbis decoder ("OGG Vorbis Decoder"), over vorbisfile: it
// delivers 16-bit signed little-endian samples, interleaved by channel.
//
// Streaming refills open a fresh decoder for every buffer and seek it to
// where the buffer starts. Opening a Vorbis stream (its headers, its end) and
// seeking in it costs more than decoding the buffer, so a decoder that closes
// in good order parks its stream, and the next decoder opened on the same
// file (same name, kind of file, size and first bytes) takes the stream over
// instead of opening it anew. Seeks are applied at the next read, where a
// stream already standing at the target costs nothing.
#pragma once

#include "audio/DecoderBase.h"

#include <cstddef>
#include <memory>

namespace Orvex {

class cVorbisDecoder final : public cDecoderBase {
public:
    cVorbisDecoder();
    ~cVorbisDecoder() override;

    std::shared_ptr<IDecoder> NewInstance() override;
    bool Probe(const std::shared_ptr<IAudioFile>& file) override;
    bool Open(const std::shared_ptr<IAudioFile>& file) override;
    void Close() override;
    // At most the bytes left after the current position; true when all of
    // those came, false at the end of the stream or when decoding fails
    // (delivered then says what came before).
    bool Read(void* destination, uint32_t count, uint32_t& delivered) override;
    // To the sample frame holding the offset; false past the end. The move
    // itself happens at the next read.
    bool Seek(uint32_t offset) override;
    uint32_t GetLength() override { return m_length; }
    const SPcmFormat* GetFormat() override { return &m_format; }
    const char* GetName() override { return "OGG Vorbis Decoder"; }

    // The stream's information as vorbisfile reports it.
    struct SStreamInfo {
        int32_t version = 0;
        int32_t channels = 0;
        int64_t rate = 0;
        int64_t bitrateUpper = 0;
        int64_t bitrateNominal = 0;
        int64_t bitrateLower = 0;
    };
    const SStreamInfo& GetStreamInfo() const { return m_info; }

    // Closes every parked stream; the parked streams count.
    static void ReleaseParkedStreams();
    static size_t GetParkedStreamCount();

    struct SStream; // vorbisfile's state and the callbacks handed to it

private:
    bool Describe();
    bool ApplyPendingSeek();

    std::shared_ptr<IAudioFile> m_file;
    std::unique_ptr<SStream> m_stream;
    SStreamInfo m_info;
    SPcmFormat m_format;
    int32_t m_bigEndian = 0;
    bool m_opened = false;
    bool m_failed = false;       // a read or seek failed: the stream is not parked
    int64_t m_pendingFrame = -1; // where the next read starts, when it is not where the stream stands
    uint32_t m_length = 0;
};

} // namespace Orvex
