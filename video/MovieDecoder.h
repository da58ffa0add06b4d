// CMovieDecoder: what every movie decoder offers the movie panels. A decoder
// is bound to a file of the engine file system by Open, prepared by Start and
// then driven by time: DecodeTo decodes every frame up to the first one due
// at or after the target time, CopyFrameToTexture writes the last decoded
// frame into a texture. Only the picture is decoded; a movie's sound is
// never read. Main thread only.
//
// Clock: a decoder keeps one current time in seconds, 0 after Open, Start,
// Stop and Rewind, else the target of the last DecodeTo. A target earlier
// than the current time rewinds first. DecodeTo answers false at the end of
// the movie (no frame due at or after the target) and when decoding fails;
// the panels take false as the end.
//
// Textures: format 0 (32-bit colour) gets converted pixels, blue first when
// the texture says so (ITexture::IsBgra); format 11 gets packed Y, Cb, Cr,
// alpha bytes, each 2 x 2 block sharing its chroma. Every other format is
// refused with nothing written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class ITexture;

// The packed Y'CbCrA texture format the decoders write unconverted (no
// renderer of ours creates it).
constexpr int32_t kTextureFormatPackedYuva = 11;

// A movie frame larger than this on either side, or of more pixels than
// kMaxMovieFramePixels, is not played: decoding one costs what its size
// claims, whatever the file holds.
constexpr uint32_t kMaxMovieFrameSide = 16384;
constexpr uint64_t kMaxMovieFramePixels = uint64_t(4096) * 4096;

// True when a frame of width x height may be played: each side from 1 to
// kMaxMovieFrameSide, the area at most kMaxMovieFramePixels.
constexpr bool MovieFrameSizeFits(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= int64_t(kMaxMovieFrameSide) && height <= int64_t(kMaxMovieFrameSide) &&
           uint64_t(width) * uint64_t(height) <= kMaxMovieFramePixels;
}

class CMovieDecoder {
public:
    virtual ~CMovieDecoder() {}

    // Binds the decoder to a file; true when Start may follow.
    virtual bool Open(const std::string& name) = 0;
    // Reads the headers and prepares the video; false when there is none
    // that can be played.
    virtual bool Start() = 0;
    // Releases what Start made; Start may follow again.
    virtual bool Stop() = 0;
    // Decodes up to the first frame due at or after the target (seconds;
    // relative to the current time unless absolute).
    virtual bool DecodeTo(float seconds, bool absolute) = 0;
    // Writes the last decoded frame; false, writing nothing, without a
    // texture, for a refused format or before the first decoded frame.
    virtual bool CopyFrameToTexture(std::shared_ptr<ITexture> texture) = 0;
    // Back to the first frame, current time 0.
    virtual bool Rewind() = 0;
    virtual bool GetPictureSize(int32_t* width, int32_t* height) = 0;
    virtual bool GetFrameSize(int32_t* width, int32_t* height) = 0;
    // Decoders do not count frames: the count is -1.
    virtual bool GetFrameCount(int32_t* count) = 0;
    virtual float GetTime() = 0;

    // Moves on whenever a picture is decoded: a caller that copied the
    // frame at one serial need not copy it again until the serial moves.
    uint32_t GetFrameSerial() const { return m_frameSerial; }

protected:
    void CountDecodedPicture() { ++m_frameSerial; }

private:
    uint32_t m_frameSerial = 0;
};

} // namespace Orvex
