// COggDecoder: Ogg Theora movies (".ogv") through the engine file system.
// libogg splits the file into pages and packets; the Theora stream of lowest
// serial number is decoded with libtheora, every other logical stream (the
// sound, for one) is dropped once the headers are read. A frame is due at
// its end time (th_granule_time of its granule position).
#pragma once

#include "video/MovieDecoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Orvex {

class IStreamReader;

// libtheora's state of one stream: header information, comments, the setup
// the header decoder fills and the decoder context made from them.
struct STheoraDecoder {
    STheoraDecoder();
    ~STheoraDecoder();
    STheoraDecoder(const STheoraDecoder&) = delete;
    STheoraDecoder& operator=(const STheoraDecoder&) = delete;

    // Makes the decoder context with post-processing off; false when the
    // headers were incomplete or refused.
    bool Setup();

    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* context = nullptr;
};

// One logical stream of the file.
class COggStream {
public:
    static constexpr int32_t kKindTheora = 1;
    static constexpr int32_t kKindOther = 2;

    explicit COggStream(int32_t serial);
    ~COggStream();
    COggStream(const COggStream&) = delete;
    COggStream& operator=(const COggStream&) = delete;

    // Made on first use.
    std::shared_ptr<STheoraDecoder> GetTheora();

    int32_t m_serial = -1;
    ogg_stream_state m_state;
    int32_t m_kind = kKindOther;
    bool m_active = true;
    std::shared_ptr<STheoraDecoder> m_theora;
};

class COggDecoder : public CMovieDecoder {
public:
    COggDecoder();
    ~COggDecoder() override;
    COggDecoder(const COggDecoder&) = delete;
    COggDecoder& operator=(const COggDecoder&) = delete;

    bool Open(const std::string& name) override;
    bool Start() override;
    bool Stop() override;
    bool DecodeTo(float seconds, bool absolute) override;
    bool CopyFrameToTexture(std::shared_ptr<ITexture> texture) override;
    bool Rewind() override;
    bool GetPictureSize(int32_t* width, int32_t* height) override;
    bool GetFrameSize(int32_t* width, int32_t* height) override;
    bool GetFrameCount(int32_t* count) override;
    float GetTime() override;

    // The packets decoded since Start (for tests).
    uint32_t GetDecodedPacketCount() const { return m_decodedPackets; }
    // The chosen stream's serial, -1 without one (for tests).
    int32_t GetVideoSerial() const { return m_videoStream ? m_videoStream->m_serial : -1; }

private:
    bool ReadPage(IStreamReader& file, ogg_page& page);
    void ReadHeaders(IStreamReader& file);
    bool ReadPacket(COggStream& stream, ogg_packet& packet);
    bool OnHeaderPacket(COggStream& stream, ogg_packet& packet);
    // Picks the Theora stream of lowest serial and makes the others
    // inactive; false when there is none to play. With report, says in the
    // log why a file has none (Rewind chooses again without a word, so a
    // looped panel over such a file does not repeat it every frame).
    bool ChooseVideoStream(bool report);
    // One log line per Start for data libogg had to skip.
    void ReportDamage();
    void DropStreams();

    std::map<int32_t, std::shared_ptr<COggStream>> m_streams;
    float m_currentTime = 0.0f;
    std::shared_ptr<COggStream> m_videoStream;
    ogg_sync_state m_sync;
    std::string m_fileName;
    ogg_int64_t m_granulePosition = 0;
    std::shared_ptr<IStreamReader> m_file;
    std::unique_ptr<uint8_t[]> m_frameBuffer;
    uint8_t m_frameDecoded = 0;
    uint32_t m_decodedPackets = 0;
    bool m_damageReported = false;
};

} // namespace Orvex
