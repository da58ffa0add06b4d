// The engine-facing 2D renderer, as far as the engine root and the scene
// objects call it.
//
// The drawable creators other than CreateImage2D and the draw-order counter
// have defaults (no drawable, order 0) for renderers that draw nothing. The
// image drawable made by CreateImage2D is also an IGfxObject2D.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IGfxImage2D;
class IGfxObject2D;
class IGfxRenderWindow;
class ITexture;

class IGfxRenderer {
public:
    virtual ~IGfxRenderer() = default;

    // A new render target for a native window (not yet bound).
    virtual std::shared_ptr<IGfxRenderWindow> CreateRenderWindow() = 0;
    // A new detached image drawable.
    virtual std::shared_ptr<IGfxImage2D> CreateImage2D() = 0;
    // Drops cached resources; with true the texture cache as well.
    virtual bool FlushCaches(bool textures) = 0;
    // Releases the renderer's resources at engine teardown.
    virtual bool Shutdown() = 0;
    // The loaded texture of an image name; empty when none is loaded.
    virtual std::shared_ptr<ITexture> FindTexture(const std::string& name) = 0;

    // New detached drawables of the other kinds; empty when the renderer
    // cannot make one.
    virtual std::shared_ptr<IGfxObject2D> CreateText2D() { return nullptr; }
    virtual std::shared_ptr<IGfxObject2D> CreateWideImage2D() { return nullptr; }
    virtual std::shared_ptr<IGfxObject2D> CreateCustom2D() { return nullptr; }
    virtual std::shared_ptr<IGfxObject2D> CreateAnimatedCustom2D() { return nullptr; }
    virtual std::shared_ptr<IGfxObject2D> CreateParticleEmitter2D() { return nullptr; }
    // The running draw-order counter: answers its value, then increments it.
    virtual uint32_t NextDrawOrder() { return 0; }
    virtual void SetDrawOrderCounter(uint32_t value) {}
};

} // namespace Orvex
