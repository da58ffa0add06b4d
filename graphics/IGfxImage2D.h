// The 2D image drawable's own operations: a named image (or movie, or
// stop-motion sequence) drawn as a textured quad of a size in pixels.
// The drawable is also an IGfxObject2D (cast the pointer) for its colour,
// blend mode, placement and attachment.
//
// The operations after the first three have defaults (nothing held, false,
// 0) for drawables that show no image.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "graphics/IGfxObject2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IGfxImage;

class IGfxImage2D {
public:
    virtual ~IGfxImage2D() = default;
    // Takes the image of that name (loading it when the drawable needs it).
    // Answers false whether or not the image loads.
    virtual bool SetImage(const std::string& name) = 0;
    // The size of the held image (or the animation's frame) in pixels; 0
    // when there is none.
    virtual float GetImageWidth() = 0;
    virtual float GetImageHeight() = 0;

    virtual const std::string& GetImageName() {
        static const std::string kNone;
        return kNone;
    }
    // Texture coordinates of the corners in the image's unit square, in the
    // order top-left, top-right, bottom-left, bottom-right.
    virtual bool SetTextureCoords(const vec2& topLeft, const vec2& topRight, const vec2& bottomLeft,
                                  const vec2& bottomRight) {
        return false;
    }
    // Corners (left, top), (right, top), (left, bottom), (right, bottom).
    virtual bool SetTextureRect(float left, float top, float right, float bottom) { return false; }
    // Tiled: texture addressing repeats instead of clamping.
    virtual bool SetTiled(bool tiled) { return false; }
    virtual bool IsTiled() { return false; }
    // The quad's size in pixels (applied at draw time).
    virtual bool SetSize(float width, float height) { return false; }
    virtual float GetWidth() { return 0.0f; }
    virtual float GetHeight() { return 0.0f; }
    // An image or an animation is held.
    virtual bool HasContent() { return false; }
    virtual std::shared_ptr<IGfxImage> GetImageInterface() { return nullptr; }

    // Movies and stop-motion sequences; false or 0 without one.
    virtual bool PlayAnimation(bool looped) { return false; }
    virtual bool StopAnimation() { return false; }
    virtual bool PauseAnimation() { return false; }
    virtual bool ResumeAnimation() { return false; }
    virtual bool IsAnimationPlaying() { return false; }
    virtual bool IsAnimationPaused() { return false; }
    virtual bool HasAnimationWrapped() { return false; }
    virtual bool HasAnimationFinished() { return false; }
    virtual bool IsAnimationLooped() { return false; }
    virtual bool SetAnimationLooped(bool looped) { return false; }
    virtual int32_t GetAnimationFrameCount() { return 0; }
    virtual int32_t GetAnimationFrame() { return 0; }
    virtual bool SetAnimationFrame(int32_t frame) { return false; }
    virtual float FrameToTime(int32_t frame) { return 0.0f; }
    virtual int32_t TimeToFrame(float seconds) { return 0; }
};

// The IGfxImage2D view of a drawable (see DrawableView).
inline std::shared_ptr<IGfxImage2D> ImageView(const std::shared_ptr<IGfxObject2D>& item) {
    return DrawableView(item, &IGfxObject2D::AsImage2D);
}

} // namespace Orvex
