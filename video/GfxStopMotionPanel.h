// CGfxStopMotionPanel: the animated element that plays an animated-image
// descriptor (".lorqimage"): frames cut from one or more images, shown one
// after another at the descriptor's frame rate, optionally cross-faded into
// the next frame and optionally starting at a random frame. Its position is
// the current frame index. It draws one quad for the current frame and,
// while cross-fading, a second quad for the next frame, both through the
// shared vertex pool, normalised to the target rectangle (the window of the
// descriptor's 1 x 1 canvas that is shown).
//
// Every frame duration is a positive finite number (a descriptor whose
// frame rate gives none is refused; durations under a millisecond count as
// one), so an advance always ends. Main thread only.
#pragma once

#include "core/files/AnimatedImage.h"
#include "graphics/GfxBufferPools.h"
#include "graphics/GfxDrawHelpers.h"
#include "video/IGfxAnimatedElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGfxImage;

class CGfxStopMotionPanel : public CGfxAnimatedElement {
public:
    static constexpr int32_t kVertexFormat = 21;
    // One quad, or two while frames cross-fade.
    static constexpr int32_t kQuadVertices = 6;
    // The shortest frame a descriptor may ask for.
    static constexpr float kMinFrameDuration = 0.001f;

    CGfxStopMotionPanel() = default;
    ~CGfxStopMotionPanel() override;
    CGfxStopMotionPanel(const CGfxStopMotionPanel&) = delete;
    CGfxStopMotionPanel& operator=(const CGfxStopMotionPanel&) = delete;

    float IndexToTime(uint32_t position) override;
    uint32_t TimeToIndex(float seconds) override;
    std::shared_ptr<CGfxImage> GetCurrentImage() override;
    const float* GetFrameUV() override;
    bool Load(const std::string& name) override;
    bool SetPosition(uint32_t position) override;
    bool OnRectChanged(const float* rect) override;
    bool OnColorChanged(const color& value) override;
    bool Open() override;
    bool Close() override;
    bool Advance(float seconds) override;
    bool PrepareFrame(std::shared_ptr<IRenderer> renderer) override;
    bool Draw(std::shared_ptr<IRenderer> renderer) override;

    // Writes the quads of the current (and next) frame into the range.
    void BuildQuads();

    const std::vector<std::string>& GetImageNames() const { return m_imageNames; }
    const std::vector<SImageFrame>& GetFrames() const { return m_frames; }
    bool GetBlendFrames() const { return m_blendFrames; }
    bool IsBlendActive() const { return m_blendActive; }
    bool IsHidden() const { return m_hidden; }
    float GetTimeInFrame() const { return m_timeInFrame; }
    float GetFraction() const { return m_fraction; }
    const VertexRangeHandle& GetVertexRange() const { return m_range; }
    const std::vector<std::shared_ptr<CGfxImage>>& GetImages() const { return m_images; }
    // The vertices last written (6, or 12 while cross-fading).
    const SGfxVertex21* GetVertices() const { return m_vertices; }
    int32_t GetVertexCount() const { return m_vertexCount; }

private:
    std::shared_ptr<CGfxImage> FrameImage(size_t frame) const;

    std::vector<std::string> m_imageNames;
    std::vector<SImageFrame> m_frames;
    bool m_blendFrames = false;
    bool m_geometryDirty = true;
    bool m_blendActive = false;
    float m_timeInFrame = 0.0f;
    float m_fraction = 0.0f;
    bool m_hidden = false;
    VertexRangeHandle m_range;
    std::vector<std::shared_ptr<CGfxImage>> m_images;
    float m_frameUV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    SGfxVertex21 m_vertices[2 * kQuadVertices] = {};
    int32_t m_vertexCount = 0;
};

// A panel loaded from the named descriptor; empty when the name has no
// ".lorqimage" or the descriptor cannot be played.
std::shared_ptr<CGfxStopMotionPanel> CreateStopMotionPanel(const std::string& name);

} // namespace Orvex
