// cNullRenderer: the whole renderer contract without a graphics device. It
// keeps the state cache, creates resources that know their sizes, reads
// texture files only as far as their sizes, and draws nothing.
#pragma once

#include "Source/LowLevel/RendererCommon.h"
#include "core/engine/EngineStartup.h"

namespace Orvex {

class cNullRenderer : public cRendererCommon {
public:
    cNullRenderer() = default;
    ~cNullRenderer() override = default;

    bool Init(const SNativeWindow& window, int32_t width, int32_t height) override;
    bool Shutdown() override { return cRendererCommon::Shutdown(); }
    bool GetDisplayModes(std::vector<SDisplayMode>& modes) override { return true; }
    bool EnableHalfPixelOffset(bool enable) override { return true; }
    bool SetFullScreenMode(bool fullScreen, int32_t width, int32_t height) override { return true; }
    bool SetFullScreen(bool fullScreen) override { return true; }
    bool EnableVSync(bool enable) override { return true; }
    int32_t GetRendererType() override { return RENDERER_TYPE_NULL; }
    bool IsFullScreen() override { return false; }
    void Clear(bool target, bool depth) override {}
    bool BeginScene() override;
    bool EndScene() override;
    void RenderIndexed(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void RenderIndexed(int32_t, int32_t, int32_t) override {}
    void Render(int32_t, int32_t, int32_t) override {}
    void Render(int32_t) override {}
    void CreateVertexDef(std::shared_ptr<IVertexDef>& out, uint32_t format) override;
    void CreateVertexBuffer(std::shared_ptr<IVertexBuffer>& out, const std::shared_ptr<IVertexDef>& definition,
                            int32_t count) override;
    void CreateIndexBuffer(std::shared_ptr<IIndexBuffer>& out, int32_t count, bool indices32) override;
    void CreateRenderWindow(std::shared_ptr<IRenderTarget>& out, const SNativeWindow& window) override;
    void CreateRenderTexture(std::shared_ptr<IRenderTarget>& out, uint16_t width, uint16_t height,
                             const char* name) override;
    void LoadTexture(std::shared_ptr<ITexture>& out, const std::string& fileName) override;
    void CreateTexture(std::shared_ptr<ITexture>& out, uint16_t width, uint16_t height, const void* pixels,
                       int32_t format) override;
    using cRendererCommon::CreateTexture;
    void Lock() override {}
    void Unlock() override {}
    bool SetResolution(int32_t width, int32_t height) override;

protected:
    // Whether loaded textures go through the released-texture cache; the
    // null back end never caches.
    virtual bool UsesTextureCache() const { return false; }
};

} // namespace Orvex
