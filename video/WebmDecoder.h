// CWebmDecoder: WebM movies (".webm") with a VP8 picture, and transparency
// from an alpha companion: a second WebM file of the same frame size, named
// with "_alpha" before the last '.', whose luma is the movie's alpha.
//
// Start runs libwebm's callback parser once over each file to index the
// first video track: for every block of it, its time in milliseconds
// (cluster time code plus the block's, scaled by the segment's time-code
// scale) and where its first frame lies in the file. DecodeTo then reads
// frames by their position and decodes them with libvpx on the calling
// thread. A frame is due at its block's time. A key frame names its own
// size, which libvpx decodes at: one that differs from its track's (at
// most kMaxMovieFramePixels) is refused, the movie at Start when it is the
// first, else the movie ends there. Main thread only.
#pragma once

#include "video/MovieDecoder.h"

#include <vpx/vpx_decoder.h>
#include <webm/reader.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGfxStream;

class CWebmDecoder : public CMovieDecoder {
public:
    // A file of the graphics file system read on demand: by position for
    // the frames, and in order for the parser.
    class MkvReader : public webm::Reader {
    public:
        MkvReader() = default;
        ~MkvReader() override;
        MkvReader(const MkvReader&) = delete;
        MkvReader& operator=(const MkvReader&) = delete;

        // True when the file could be opened (not copied into memory).
        bool Open(const std::string& name);
        // length bytes from position into buffer: 0 when all came, -1
        // without a stream, for a negative position or length, a position
        // at or past the end, or a short read.
        int Read(int64_t position, long length, uint8_t* buffer);
        // Both get the file size; -1 without a stream.
        int Length(int64_t* total, int64_t* available);
        void Release();
        bool HasStream() const { return m_stream != nullptr; }
        // The name given to Open (for log lines).
        const std::string& GetName() const { return m_name; }
        // The parser's next read starts here.
        void SetPosition(uint64_t position) { m_position = position; }

        webm::Status Read(std::size_t count, std::uint8_t* buffer, std::uint64_t* read) override;
        webm::Status Skip(std::uint64_t count, std::uint64_t* skipped) override;
        std::uint64_t Position() const override { return m_position; }

    private:
        std::shared_ptr<CGfxStream> m_stream;
        uint64_t m_position = 0;
        std::string m_name;
    };

    // One block of the video track: its time and its first frame.
    struct SFrameEntry {
        uint32_t timeMs = 0;
        uint64_t position = 0;
        uint64_t size = 0;
    };

    // What the parser learned of one file.
    struct STrackIndex {
        bool found = false;
        uint64_t trackNumber = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint64_t timecodeScale = 1000000;
        std::vector<SFrameEntry> frames;
    };

    CWebmDecoder();
    ~CWebmDecoder() override;
    CWebmDecoder(const CWebmDecoder&) = delete;
    CWebmDecoder& operator=(const CWebmDecoder&) = delete;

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

    // "clip" → "clip_alpha", "a.b.webm" → "a.b_alpha.webm".
    static std::string CompanionName(const std::string& name);
    // Alpha from companion luma: 0 up to 15, (v - 16) * 255 / 224, 255 from 240.
    static const uint8_t* AlphaTable();
    // Indexes the first video track of a file (from its start). Damage
    // (elements claiming more than the file holds, a parse error, a frame
    // size out of range) gets one log line; the blocks read before it stay.
    static STrackIndex IndexFile(MkvReader& reader);

    bool HasAlpha() const { return m_hasAlpha; }
    const std::vector<SFrameEntry>& GetFrameIndex() const { return m_frameIndex; }
    // Blocks decoded since Start, main track and companion (for tests).
    uint32_t GetDecodedBlockCount() const { return m_decodedBlocks; }
    uint32_t GetDecodedAlphaBlockCount() const { return m_decodedAlphaBlocks; }
    int32_t GetLastDecodedIndex() const { return m_lastDecoded; }

private:
    bool DecodeBlock(const SFrameEntry& entry);
    // True for an inter frame and for a key frame of the track's size. Any
    // other key frame is refused, with one log line a Start: libvpx would
    // decode it at whatever size it names.
    bool FrameFitsTrack(const MkvReader& reader, const std::vector<uint8_t>& frame);
    bool FirstFrameFitsTrack(MkvReader& reader, std::vector<uint8_t>& buffer, const std::vector<SFrameEntry>& index);
    // Releases what a failing Start made and leaves the sizes at 0, so that
    // no texture is made for the movie; false.
    bool RefuseStart();
    bool DecodeAlphaBlock(const SFrameEntry& entry);
    // Decodes the entries after *last up to the first due at or after ms.
    bool DecodeIndexTo(uint32_t ms, bool alpha);
    void ReleaseCodec(vpx_codec_ctx_t& codec, bool& ready);
    void DropAlpha();

    MkvReader m_mainReader;
    MkvReader m_alphaReader;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_hasAlpha = false;
    float m_currentTime = 0.0f;
    std::vector<uint8_t> m_frameBuffer;
    std::vector<uint8_t> m_alphaFrameBuffer;
    vpx_codec_ctx_t m_codec{};
    vpx_codec_ctx_t m_alphaCodec{};
    bool m_codecReady = false;
    bool m_alphaCodecReady = false;
    vpx_image_t* m_image = nullptr;
    vpx_image_t* m_alphaImage = nullptr;
    uint64_t m_mainStart = 0;
    uint64_t m_alphaStart = 0;
    std::vector<SFrameEntry> m_frameIndex;
    std::vector<SFrameEntry> m_alphaFrameIndex;
    int32_t m_lastDecoded = -1;
    int32_t m_lastDecodedAlpha = -1;
    uint32_t m_decodedBlocks = 0;
    uint32_t m_decodedAlphaBlocks = 0;
    bool m_frameSizeReported = false;
};

} // namespace Orvex
