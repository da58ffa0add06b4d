// Render targets of the graphics layer: CGfxRenderWindow (the game window or
// another native window) and CGfxRenderTexture (an off-screen texture that
// is published to the image cache under its name while it exists). Both
// wrap a low-level target. Every live target is listed in a process-wide
// registry that the graphics renderer walks around a renderer switch.
// Main thread only.
#pragma once

#include "graphics/IGfxRenderTarget.h"
#include "graphics/IGfxRenderWindow.h"
#include "scene/hierarchy/Matrix4.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace Orvex {

class IRenderTarget;
template <typename T>
class TInstanceRegistry;

class CGfxRenderTarget : public virtual IGfxRenderTarget {
public:
    CGfxRenderTarget();
    ~CGfxRenderTarget() override;
    CGfxRenderTarget(const CGfxRenderTarget&) = delete;
    CGfxRenderTarget& operator=(const CGfxRenderTarget&) = delete;

    uint32_t GetWidth() override { return DoGetWidth(); }
    uint32_t GetHeight() override { return DoGetHeight(); }
    bool AddToRenderer() override { return DoAddToRenderer(); }
    bool GetOverlay() override { return m_overlay; }
    bool SetOverlay(bool overlay) override;

    virtual std::shared_ptr<IRenderTarget> GetLowLevelTarget() = 0;
    virtual const Matrix4* GetViewTransform() = 0;
    virtual void ReleaseRenderResources() {}
    virtual void RecreateRenderResources() {}
    virtual uint32_t DoGetWidth() = 0;
    virtual uint32_t DoGetHeight() = 0;
    virtual bool DoAddToRenderer();

    // Set by the factory right after construction.
    void SetSelf(const std::weak_ptr<CGfxRenderTarget>& self) { m_self = self; }

    static void ForEachTarget(const std::function<void(CGfxRenderTarget&)>& visit);
    static size_t GetTargetCount();

protected:
    std::weak_ptr<CGfxRenderTarget> m_self;
    bool m_overlay = false;

private:
    template <typename T>
    friend class TInstanceRegistry;
    // Its place in the registry of live targets.
    size_t m_registrySlot = 0;
};

class CGfxRenderTexture : public CGfxRenderTarget, public IGfxRenderTexture {
public:
    // A render texture of that name and size; `preserve` keeps its contents
    // over a device reset. Made by Make (which sets the self reference).
    CGfxRenderTexture(const std::string& name, uint32_t width, uint32_t height, bool preserve);
    ~CGfxRenderTexture() override;
    static std::shared_ptr<CGfxRenderTexture> Make(const std::string& name, uint32_t width, uint32_t height,
                                                   bool preserve);

    const std::string* GetName() override { return DoGetName(); }
    bool SetViewTransform(const Matrix4* matrix) override;
    bool Create() override;
    bool Release() override;
    bool IsCreated() override { return m_created; }

    std::shared_ptr<IRenderTarget> GetLowLevelTarget() override { return m_texture; }
    const Matrix4* GetViewTransform() override { return &m_view; }
    // Around a back-end switch a created texture drops its low-level
    // texture (its image withdrawn) and makes a new one with the new back
    // end (its image published again).
    void ReleaseRenderResources() override;
    void RecreateRenderResources() override;
    uint32_t DoGetWidth() override { return m_width; }
    uint32_t DoGetHeight() override { return m_height; }
    virtual const std::string* DoGetName() { return &m_name; }

private:
    bool m_created = false;
    bool m_recreate = false;
    bool m_preserve;
    uint32_t m_width;
    uint32_t m_height;
    std::string m_name;
    std::shared_ptr<IRenderTarget> m_texture;
    Matrix4 m_view;
};

class CGfxRenderWindow : public CGfxRenderTarget, public IGfxRenderWindow {
public:
    CGfxRenderWindow();
    static std::shared_ptr<CGfxRenderWindow> Make();

    int32_t GetWindow() override { return DoGetWindow(); }
    bool SetWindow(int32_t window) override { return DoSetWindow(window); }
    bool Resize(uint16_t width, uint16_t height) override { return DoResize(width, height); }

    std::shared_ptr<IRenderTarget> GetLowLevelTarget() override { return m_target; }
    const Matrix4* GetViewTransform() override;
    void ReleaseRenderResources() override;
    void RecreateRenderResources() override;
    uint32_t DoGetWidth() override;
    uint32_t DoGetHeight() override;
    virtual bool DoSetWindow(int32_t window);
    virtual int32_t DoGetWindow() { return m_window; }
    virtual bool DoResize(uint16_t width, uint16_t height);

private:
    std::shared_ptr<IRenderTarget> m_target;
    int32_t m_window = 0;
};

} // namespace Orvex
