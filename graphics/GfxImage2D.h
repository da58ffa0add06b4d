// CGfxImage2D: one named image drawn as a textured quad of two triangles.
// The quad is the unit square (y growing downwards) scaled at draw time to
// the drawable's size in pixels, so moving or resizing never rewrites its
// six vertices (a range of the shared vertex pool, format 21: position,
// packed colour, one texture coordinate). The corners carry free texture
// coordinates, mapped through the image's atlas rectangle; an "_alpha" mask
// texture, when the image has one, multiplies the image's alpha on stage 1.
// When the name denotes a movie or a stop-motion sequence the drawable hosts
// an animated element instead and forwards colour, texture rectangle, time
// source, updates and drawing to it. Honours blend modes 0 to 4.
// Main thread only.
#pragma once

#include "graphics/GfxBufferPools.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxImage2D.h"

#include <memory>
#include <string>

namespace Orvex {

class CGfxAnimatedElement;
class CGfxImage;

class CGfxImage2D : public CGfxObject2D, public IGfxImage2D {
public:
    static constexpr int32_t kVertexFormat = 21;
    static constexpr int32_t kVertexCount = 6;

    CGfxImage2D();
    ~CGfxImage2D() override;

    IGfxImage2D* AsImage2D() override { return this; }

    // IGfxImage2D: one-line forwarders.
    bool SetImage(const std::string& name) override { return DoSetImage(name); }
    const std::string& GetImageName() override { return m_name; }
    bool SetTextureCoords(const vec2& topLeft, const vec2& topRight, const vec2& bottomLeft,
                          const vec2& bottomRight) override {
        return DoSetTextureCoords(topLeft, topRight, bottomLeft, bottomRight);
    }
    bool SetTextureRect(float left, float top, float right, float bottom) override {
        return DoSetTextureRect(left, top, right, bottom);
    }
    bool SetTiled(bool tiled) override {
        m_tiled = tiled;
        return true;
    }
    bool IsTiled() override { return m_tiled; }
    float GetImageWidth() override { return DoGetImageWidth(); }
    float GetImageHeight() override { return DoGetImageHeight(); }
    float GetWidth() override { return m_width; }
    float GetHeight() override { return m_height; }
    bool SetSize(float width, float height) override;
    bool HasContent() override;
    std::shared_ptr<IGfxImage> GetImageInterface() override;
    bool PlayAnimation(bool looped) override;
    bool StopAnimation() override;
    bool PauseAnimation() override;
    bool ResumeAnimation() override;
    bool IsAnimationPlaying() override;
    bool IsAnimationPaused() override;
    bool HasAnimationWrapped() override;
    bool HasAnimationFinished() override;
    bool IsAnimationLooped() override;
    bool SetAnimationLooped(bool looped) override;
    int32_t GetAnimationFrameCount() override;
    int32_t GetAnimationFrame() override;
    bool SetAnimationFrame(int32_t frame) override;
    float FrameToTime(int32_t frame) override;
    int32_t TimeToFrame(float seconds) override;

    // Drawable hooks.
    bool PrepareRender(std::shared_ptr<IRenderer> renderer) override;
    bool Render(std::shared_ptr<IRenderer> renderer) override;
    bool OnAttach() override;
    bool OnDetach() override;
    void ReleaseRenderResources() override;
    void RecreateRenderResources() override;
    bool OnRendererSwitched() override;
    bool DoSetTimeSource(const std::shared_ptr<IGfxTimeSource>& source) override;
    bool DoSetColor(const color& value) override;
    void DoUpdate(float timeStep) override;

    virtual bool DoSetImage(const std::string& name);
    virtual bool DoSetTextureCoords(const vec2& topLeft, const vec2& topRight, const vec2& bottomLeft,
                                    const vec2& bottomRight);
    virtual bool DoSetTextureRect(float left, float top, float right, float bottom);
    virtual float DoGetImageWidth();
    virtual float DoGetImageHeight();

    const VertexRangeHandle& GetVertexRange() const { return m_range; }
    const std::shared_ptr<CGfxImage>& GetHeldImage() const { return m_image; }
    const std::shared_ptr<CGfxAnimatedElement>& GetAnimatedElement() const { return m_element; }

private:
    void AcquireImageResources();
    void BuildImageVertices();
    // The element's source rectangle from the top-left and bottom-right
    // texture coordinates.
    void PassSourceRect();

    std::string m_name;
    vec2 m_uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    float m_width = 100.0f;
    float m_height = 100.0f;
    std::shared_ptr<CGfxImage> m_image;
    VertexRangeHandle m_range;
    std::shared_ptr<CGfxAnimatedElement> m_element;
    bool m_tiled = false;
};

} // namespace Orvex
