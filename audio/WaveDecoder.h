// The WAV decoder ("Wave Decoder"): RIFF "WAVE" files with an uncompressed
// PCM format chunk (format tag 1). It passes the file's samples through as
// they are; the data chunk must follow the format chunk.
#pragma once

#include "audio/DecoderBase.h"

namespace Orvex {

class cWaveDecoder final : public cDecoderBase {
public:
    ~cWaveDecoder() override = default;

    std::shared_ptr<IDecoder> NewInstance() override;
    bool Probe(const std::shared_ptr<IAudioFile>& file) override;
    bool Open(const std::shared_ptr<IAudioFile>& file) override;
    void Close() override;
    // Delivers the bytes the file really gave, at most what is left of the
    // data chunk; false at the end of the data or on a failed read.
    bool Read(void* destination, uint32_t count, uint32_t& delivered) override;
    // False for an offset at or past the data size.
    bool Seek(uint32_t offset) override;
    uint32_t GetLength() override { return m_dataSize; }
    const SPcmFormat* GetFormat() override { return &m_format; }
    const char* GetName() override { return "Wave Decoder"; }

    // Chunk headers a search may pass, as byte budgets (8 per header).
    static constexpr int32_t kFormatSearchBudget = 0x800;
    static constexpr int32_t kDataSearchBudget = 0x400;

private:
    // Reads the headers from the file's position: the format into format,
    // the data chunk's size (cut to the bytes the file holds after it) and
    // where its bytes start. report: log why a damaged file is refused.
    static bool ReadHeaders(IAudioFile& file, bool report, SPcmFormat& format, uint32_t& dataSize, uint32_t& dataStart);

    std::shared_ptr<IAudioFile> m_file;
    SPcmFormat m_format;
    uint32_t m_dataSize = 0;
    uint32_t m_dataStart = 0;
    uint32_t m_position = 0;
};

} // namespace Orvex
