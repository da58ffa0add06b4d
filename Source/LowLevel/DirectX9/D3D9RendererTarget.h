// Render targets of the fixed-function device back end: windows (the
// device's own swap chain, or an additional one) and render textures (a
// texture whose top level is drawn into), with the backup copy that keeps a
// render texture's content over a device reset.
#pragma once

#include "Source/LowLevel/RendererResources.h"

#include <memory>

namespace Orvex::D3D9 {
class Surface;
class SwapChain;
struct LockedRect;
} // namespace Orvex::D3D9

namespace Orvex {

class cD3D9Texture;

class cD3D9RenderTarget : public cRenderTarget {
public:
    ~cD3D9RenderTarget() override = default;
    bool BeginScene() override;
    bool EndScene() override;
    bool ReadPixels(void* buffer, uint32_t length) override;
    bool CopyDataToMemTexture(D3D9::Surface* memorySurface);
    D3D9::Surface* GetColorSurface() const { return m_colorSurface; }
    D3D9::Surface* GetDepthSurface() const { return m_depthSurface; }

protected:
    // The colour surface copied into the renderer's memory surface, locked
    // for reading (unlock it when done); null on any failure.
    D3D9::Surface* LockedCopy(D3D9::LockedRect& locked);

    D3D9::Surface* m_colorSurface = nullptr;
    D3D9::Surface* m_depthSurface = nullptr;
};

class cD3D9RenderWindow : public cD3D9RenderTarget {
public:
    cD3D9RenderWindow(bool isDefault, void* window) : m_default(isDefault), m_window(window) {}
    ~cD3D9RenderWindow() override;

    void Release() override;
    int32_t GetResourceType() override { return RES_WINDOW_TARGET; }
    std::shared_ptr<ITexture> GetTexture() override { return nullptr; }
    bool Resize(uint16_t width, uint16_t height) override;
    bool EnableBackupCopy(bool enable) override { return false; }
    bool FlipBuffer() override;
    bool Recreate();
    bool Create(uint16_t width, uint16_t height);
    bool IsDefault() const { return m_default; }

private:
    bool m_default;
    D3D9::SwapChain* m_swapChain = nullptr;
    void* m_window;
};

class cD3D9RenderTexture : public cD3D9RenderTarget {
public:
    ~cD3D9RenderTexture() override;

    void Release() override;
    int32_t GetResourceType() override { return RES_RENDER_TEXTURE; }
    std::shared_ptr<ITexture> GetTexture() override;
    bool Resize(uint16_t width, uint16_t height) override;
    bool EnableBackupCopy(bool enable) override;
    bool EndScene() override;
    bool FlipBuffer() override { return true; }
    bool Create(uint16_t width, uint16_t height, const std::shared_ptr<cD3D9Texture>& texture);
    bool Recreate();
    bool CopyToBackup();

private:
    std::shared_ptr<cD3D9Texture> m_texture;
    std::shared_ptr<cD3D9Texture> m_backup;
    bool m_backupEnabled = false;
};

} // namespace Orvex
