// CGfxMoviePanel: the animated element that plays a movie decoder into one
// texture drawn as a quad of the unit square (the owner's transform maps
// it onto the image). Its position is the movie time in hundredths of a
// second. With a sync timer (an IAVSyncTimer) it follows the timer's time,
// a tenth of a second behind, instead of its own steps, for as long as the
// timer stays valid.
//
// CreateMoviePanel picks the decoder from the name: an ".ogv" name plays
// its ".webm" twin when that exists and loads, else the Ogg file; a
// ".webm" name plays through the WebM decoder; other names give nothing.
// Main thread only.
#pragma once

#include "graphics/GfxBufferPools.h"
#include "video/IGfxAnimatedElement.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CMovieDecoder;
class IAVSyncTimer;
class ITexture;

class CGfxMoviePanel : public CGfxAnimatedElement {
public:
    // The vertex format and count of the panel's quad.
    static constexpr int32_t kVertexFormat = 21;
    static constexpr int32_t kVertexCount = 6;
    // The texture format asked for when the renderer refuses the packed
    // Y'CbCrA format (kTextureFormatPackedYuva): 32-bit colour.
    static constexpr int32_t kFallbackFormat = 0;
    // The movie runs this far behind its sync timer; inside this band it
    // keeps its own steps.
    static constexpr float kSyncLag = 0.1f;
    static constexpr float kSyncDeadBand = 0.1f;
    // Ahead of the timer by up to this it holds; further it jumps.
    static constexpr float kSyncHoldLimit = 0.5f;

    explicit CGfxMoviePanel(std::shared_ptr<CMovieDecoder> decoder);
    ~CGfxMoviePanel() override;
    CGfxMoviePanel(const CGfxMoviePanel&) = delete;
    CGfxMoviePanel& operator=(const CGfxMoviePanel&) = delete;

    bool SetSyncTimer(const std::shared_ptr<IGfxTimeSource>& timer) override;
    float IndexToTime(uint32_t position) override;
    uint32_t TimeToIndex(float seconds) override;
    bool Load(const std::string& name) override;
    bool Rewind() override;
    bool SetPosition(uint32_t position) override;
    bool OnColorChanged(const color& value) override;
    bool Open() override;
    bool Close() override;
    void ReleaseGraphics() override;
    void RestoreGraphics() override;
    bool Advance(float seconds) override;
    bool PrepareFrame(std::shared_ptr<IRenderer> renderer) override;
    bool Draw(std::shared_ptr<IRenderer> renderer) override;

    // Moves the followed time f towards the timer's time s (seconds) by a
    // step dt: 0 while s is at most the lag; else the target is s minus the
    // lag, and f + dt is kept within the dead band of it, f holds (never
    // below the target) while up to the hold limit ahead, and f jumps to
    // the target otherwise.
    void FollowSyncTime(float dt, float timerTime);

    float GetFollowedTime() const { return m_followedTime; }
    void SetFollowedTime(float seconds) { m_followedTime = seconds; }
    const std::shared_ptr<ITexture>& GetTexture() const { return m_texture; }
    const VertexRangeHandle& GetVertexRange() const { return m_range; }
    const std::shared_ptr<CMovieDecoder>& GetDecoder() const { return m_decoder; }
    bool HoldsSyncTimer() const { return m_syncTimer != nullptr; }
    // The texture coordinates of the quad's far corner: the picture's share
    // of the texture.
    float GetMaxU() const { return m_maxU; }
    float GetMaxV() const { return m_maxV; }

private:
    // The vertex range and the texture for the frame size, when a renderer
    // exists and the frame has a size.
    void MakeGraphics();
    void BuildQuad();
    void UploadFrame();
    // The position from the decoder's time.
    void TakeDecoderPosition();
    // Writes the decoder's frame into the texture and notes its serial.
    void CopyFrame();

    std::shared_ptr<CMovieDecoder> m_decoder;
    bool m_geometryDirty = true;
    bool m_newFrame = true;
    VertexRangeHandle m_range;
    std::shared_ptr<ITexture> m_texture;
    std::shared_ptr<IAVSyncTimer> m_syncTimer;
    float m_followedTime = 0.0f;
    int32_t m_frameHeightTexels = 0;
    int32_t m_frameWidthTexels = 0;
    bool m_firstDecodeDone = false;
    bool m_uploadedOnce = false;
    // The decoder's frame serial when the texture was last written: a
    // frame already in the texture is not converted again.
    uint32_t m_uploadedSerial = 0;
    float m_maxU = 1.0f;
    float m_maxV = 1.0f;
};

// A panel bound to the named movie; empty when the name is no movie or no
// decoder can load it.
std::shared_ptr<CGfxMoviePanel> CreateMoviePanel(const std::string& name);

} // namespace Orvex
