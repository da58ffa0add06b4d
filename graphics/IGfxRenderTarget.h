// Render targets of the graphics layer as their users see them: the game
// window or an off-screen texture the frame draws into.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

struct Matrix4;

class IGfxRenderTarget {
public:
    virtual ~IGfxRenderTarget() = default;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    // Enters the target into the list of targets drawn every frame.
    virtual bool AddToRenderer() = 0;
    // Whether the renderer's overlay (screen texts, charts) is drawn here.
    virtual bool GetOverlay() = 0;
    virtual bool SetOverlay(bool overlay) = 0;
};

class IGfxRenderTexture : public virtual IGfxRenderTarget {
public:
    virtual const std::string* GetName() = 0;
    virtual bool SetViewTransform(const Matrix4* matrix) = 0;
    virtual bool Create() = 0;
    virtual bool Release() = 0;
    virtual bool IsCreated() = 0;
};

} // namespace Orvex
