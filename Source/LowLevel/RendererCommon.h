// cRendererCommon: everything of IRenderer that does not touch a device:
// the render-state cache, transforms, viewport and targets, the resource
// registry, the named textures, the released-texture cache, statistics and
// capability flags. Back ends derive from it.
//
// The registry, the named-texture map and the released-texture cache are
// changed from any thread (background loading creates and drops resources):
// every access holds the back end's lock (Lock) and then the registry's own
// re-entrant lock, always in that order.
#pragma once

#include "Source/LowLevel/IRenderer.h"
#include "Source/LowLevel/RendererResources.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class cRendererCommon;

// The back end that completed initialisation last; null before and after.
cRendererCommon* GetCurrentRenderer();
void SetCurrentRenderer(cRendererCommon* renderer);

// Deleters of the shared handles the renderers hand out.
void ReleaseRendererResource(IRendererRes* resource);
void ReleaseCachedTexture(ITexture* texture);

class cRendererCommon : public IRenderer {
public:
    static constexpr int kMaxStages = 8;
    static constexpr uint32_t kDefaultTextureCacheBudget = 33554432;
    static constexpr const char* kDynamicNamePrefix = "##DYN##RES##";

    cRendererCommon();
    ~cRendererCommon() override;
    cRendererCommon(const cRendererCommon&) = delete;
    cRendererCommon& operator=(const cRendererCommon&) = delete;

    // IRenderer: the common parts.
    bool Shutdown() override;
    void SetCallback(const std::shared_ptr<IRendererCallback>& callback) override;
    bool IsAdapterChanged() override { return m_adapterChanged; }
    bool EnableAlphaBlend(bool enable) override;
    bool EnableAlphaTest(bool enable) override;
    bool EnableZBuffer(bool enable) override;
    bool EnableZWrite(bool enable) override;
    bool EnableLighting(bool enable) override;
    bool EnableOverdrawView(bool enable) override;
    int32_t SetDrawMode(int32_t mode) override;
    int32_t SetCullMode(int32_t mode) override;
    int32_t SetAlphaCmpFunc(int32_t func) override;
    float SetAlphaRefVal(float value) override;
    int32_t SetTextureWrapU(uint8_t stage, int32_t mode) override;
    int32_t SetTextureWrapV(uint8_t stage, int32_t mode) override;
    int32_t SetMinFilter(uint8_t stage, int32_t filter) override;
    int32_t SetMagFilter(uint8_t stage, int32_t filter) override;
    int32_t SetColorArg(uint8_t stage, int32_t which, int32_t arg) override;
    int32_t SetAlphaArg(uint8_t stage, int32_t which, int32_t arg) override;
    const color* SetStageConstColor(uint8_t stage, const color& value) override;
    bool EnableStage(uint8_t stage, bool enable) override;
    int32_t SetColorOp(uint8_t stage, int32_t op) override;
    int32_t SetAlphaOp(uint8_t stage, int32_t op) override;
    uint8_t SetTexCoordsIndex(uint8_t stage, uint8_t index) override;
    const Matrix4* SetViewTransform(const Matrix4& matrix) override;
    const Matrix4* SetProjTransform(const Matrix4& matrix) override;
    const Matrix4* SetWorldTransform(const Matrix4& matrix) override;
    const color* SetBlendColor(const color& value) override;
    const color* SetClearColor(const color& value) override;
    void SetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture) override;
    std::shared_ptr<IRenderTarget> SetRenderWindow(const std::shared_ptr<IRenderTarget>& window) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t SetSrcBlend(int32_t factor) override;
    int32_t SetDstBlend(int32_t factor) override;
    int32_t SetBlendOp(int32_t op) override;
    void SetTextureCacheBudget(uint32_t bytes) override;
    const color* SetAmbientColor(const color& value) override;
    float SetOverdrawFactor(float factor) override;
    const color* GetBlendColor() override { return &m_blendColor; }
    const color* GetAmbientColor() override { return &m_ambientColor; }
    const Matrix4* GetViewTransform() override { return &m_view; }
    const Matrix4* GetProjTransform() override { return &m_projection; }
    const Matrix4* GetWorldTransform() override { return &m_world; }
    int32_t GetDrawMode() override { return m_drawMode; }
    int32_t GetCullMode() override { return m_cullMode; }
    int32_t GetMaxTextureSize() override { return m_maxTextureSize; }
    float GetAlphaRefVal() override { return m_alphaRef; }
    void GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) override;
    int32_t GetSrcBlend() override { return m_srcBlend; }
    int32_t GetDstBlend() override { return m_dstBlend; }
    int32_t GetBlendOp() override { return m_blendOp; }
    std::shared_ptr<IRenderTarget> GetDefaultWindow() override { return m_defaultWindow; }
    std::shared_ptr<IRenderTarget> GetRenderWindow() override { return m_currentWindow; }
    float GetOverdrawFactor() override { return m_overdrawFactor; }
    bool IsVSyncEnabled() override { return m_vsync; }
    bool IsFullScreen() override { return m_fullScreen; }
    bool IsReady() override { return m_ready; }
    bool QueryPlaceholder() override { return false; }
    bool IsAlphaBlendEnabled() override { return m_alphaBlend; }
    bool IsAlphaTestEnabled() override { return m_alphaTest; }
    bool IsZBufferEnabled() override { return m_depthTest; }
    bool IsZWriteEnabled() override { return m_depthWrite; }
    bool IsOverdrawViewEnabled() override { return m_overdrawView; }
    bool IsStageEnabled(uint8_t stage) override { return m_stageEnabled[stage]; }
    int32_t GetAlphaCmpFunc() override { return m_alphaCmp; }
    int32_t GetTextureWrapU(uint8_t stage) override { return m_wrapU[stage]; }
    int32_t GetTextureWrapV(uint8_t stage) override { return m_wrapV[stage]; }
    int32_t GetColorOp(uint8_t stage) override { return m_colorOp[stage]; }
    int32_t GetAlphaOp(uint8_t stage) override { return m_alphaOp[stage]; }
    uint8_t GetTexCoordsIndex(uint8_t stage) override { return m_texCoordIndex[stage]; }
    const color* GetStageConstColor(uint8_t stage) override { return &m_stageConst[stage]; }
    int32_t GetColorArg(uint8_t stage, int32_t which) override { return m_colorArg[stage][which]; }
    int32_t GetAlphaArg(uint8_t stage, int32_t which) override { return m_alphaArg[stage][which]; }
    const color* GetClearColor() override { return &m_clearColor; }
    const SRendererStatistics* GetStatistics() override { return &m_statistics; }
    uint32_t GetTextureCacheBudget() override { return m_cacheBudget; }
    bool SupportsNonPowerOfTwo() override { return m_nonPowerOfTwo; }
    void ClearTextureCache() override;
    bool SetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer) override;
    bool SetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer) override;
    void CreateVertexBufferForFormat(std::shared_ptr<IVertexBuffer>& out, uint32_t format, int32_t count) override;
    void CreateTexture(std::shared_ptr<ITexture>& out, uint16_t width, uint16_t height, const void* pixels,
                       int32_t format) override = 0;
    void CreateTexture(std::shared_ptr<ITexture>& out, uint16_t width, uint16_t height, const void* pixels) override;
    void CreatePlaceholderResource(std::shared_ptr<IRendererRes>& out) override { out.reset(); }
    bool CaptureFrameForGdi(int32_t width, int32_t height) override { return false; }
    bool CopyToWindowDC() override { return false; }
    void DebugHook() override {}

    // Added by the common layer.
    virtual void SetRenderTarget(const std::shared_ptr<IRenderTarget>& target);
    virtual bool SupportsHardwareTnL() { return m_hardwareTnL; }
    virtual bool SupportsVSync() { return m_vsyncSupported; }
    virtual bool SupportsCursorLowRes() { return m_cursorLowRes; }
    virtual bool SupportsCursorColor() { return m_cursorColor; }
    virtual bool HasSpareCapability() { return m_spareCapability; }
    virtual void CreatePlaceholderResource2(std::shared_ptr<IRendererRes>& out) { out.reset(); }
    virtual void CreatePlaceholderResource2b(std::shared_ptr<IRendererRes>& out) { out.reset(); }
    virtual void CreatePlaceholderResource4(std::shared_ptr<IRendererRes>& out, std::shared_ptr<IRendererRes>& a,
                                            std::shared_ptr<IRendererRes>& b);
    // Drops expired entries from the resource list and the named textures.
    virtual void EndFrameCleanup();
    // Back ends: resize the back buffer / create the default window.
    virtual bool SetResolution(int32_t width, int32_t height) = 0;

    // Shared helpers of the back ends.
    std::string MakeDynamicResourceName();
    std::shared_ptr<ITexture> FindNamedResource(const std::string& name);
    std::shared_ptr<ITexture> TakeFromTextureCache(const std::string& name);
    void AddToTextureCache(cTexture* texture);
    void TrimTextureCache(uint32_t extra);
    void CountTexture(ITexture* texture, bool removing);
    void CountVertexBuffer(IVertexBuffer* buffer, bool removing);
    void CountIndexBuffer(IIndexBuffer* buffer, bool removing);
    void SetDefaultView();

    // The common creation protocol. Wraps a new texture in a shared handle,
    // runs `create` on it, names it (the given name, else the next dynamic
    // name) and registers it; empty on failure.
    std::shared_ptr<ITexture> CreateNamedTexture(cTexture* texture, const std::function<bool(cTexture&)>& create,
                                                 const std::string& name);
    // LoadTexture: the live texture of that name, else (with useCache) the
    // released-texture cache, else a new texture loaded by `load`; a texture
    // loaded with useCache is cacheable.
    std::shared_ptr<ITexture> LoadNamedTexture(const std::string& name, const std::function<cTexture*()>& make,
                                               bool useCache);
    // Calls `visit` on every live registered resource, in registration
    // order, holding the locks (device reset and reload walk them so).
    void ForEachLiveResource(const std::function<void(const std::shared_ptr<IRendererRes>&)>& visit);
    // Registers a resource in the resource list (and a texture by name).
    void RegisterResource(const std::shared_ptr<IRendererRes>& resource);
    void RegisterNamedTexture(const std::shared_ptr<ITexture>& texture);
    // The vertex definition of a code from the cache, or `make` built and
    // cached.
    std::shared_ptr<IVertexDef> FindOrAddVertexDef(uint32_t format, const std::function<cVertexDef*()>& make);

    // Live counts kept by the resource bases.
    std::atomic<int32_t> m_liveTextures{0};
    std::atomic<int32_t> m_liveVertexBuffers{0};
    std::atomic<int32_t> m_liveIndexBuffers{0};
    std::atomic<int32_t> m_liveRenderTargets{0};

    // Read-only views for diagnostics and tests.
    uint32_t GetTextureCacheBytes() const { return m_cacheBytes; }
    uint32_t GetTextureCacheCount() const { return m_cacheCount; }
    // Tells this back end from every other one made in the process.
    uint32_t GetSerial() const { return m_serial; }
    bool AreStatesDirty() const { return m_statesDirty; }
    bool AreTransformsDirty() const { return m_transformsDirty; }
    int32_t GetStageCount() const { return m_stageCount; }
    int32_t GetFrameCounter() const { return m_frameCounter; }
    bool IsSceneInProgress() const { return m_sceneInProgress; }
    size_t GetRegisteredResourceCount();
    std::shared_ptr<ITexture> GetStageTexture(uint8_t stage) const;
    std::shared_ptr<IVertexBuffer> GetCurrentVertexBuffer() const { return m_currentVertexBuffer.lock(); }
    std::shared_ptr<IIndexBuffer> GetCurrentIndexBuffer() const { return m_currentIndexBuffer.lock(); }
    std::shared_ptr<IRenderTarget> GetCurrentRenderTarget() const { return m_currentTarget.lock(); }
    std::shared_ptr<IRendererCallback> GetCallback() const { return m_callback.lock(); }

protected:
    // Holds the back end's lock and the registry lock together.
    class ResourceGuard {
    public:
        explicit ResourceGuard(cRendererCommon& renderer);
        ~ResourceGuard();
        ResourceGuard(const ResourceGuard&) = delete;
        ResourceGuard& operator=(const ResourceGuard&) = delete;

    private:
        cRendererCommon& m_renderer;
    };

    template <typename T>
    T SetCached(T& slot, T value) {
        if (slot == value)
            return value;
        T previous = slot;
        m_statesDirty = true;
        slot = value;
        return previous;
    }
    const color* SetCachedColor(color& slot, color& kept, const color& value);
    const Matrix4* SetCachedMatrix(Matrix4& slot, Matrix4& kept, const Matrix4& value);
    bool StageInRange(uint8_t stage) const { return stage < m_stageCount; }
    void UnlinkCached(cTexture* texture);

    int32_t m_minFilter[kMaxStages];
    int32_t m_magFilter[kMaxStages];
    uint8_t m_texCoordIndex[kMaxStages];
    int32_t m_colorOp[kMaxStages];
    int32_t m_alphaOp[kMaxStages];
    std::weak_ptr<ITexture> m_stageTexture[kMaxStages];
    int32_t m_wrapU[kMaxStages];
    int32_t m_wrapV[kMaxStages];
    int32_t m_colorArg[kMaxStages][2];
    int32_t m_alphaArg[kMaxStages][2];
    color m_stageConst[kMaxStages];
    bool m_stageEnabled[kMaxStages];
    int32_t m_srcBlend = 4;
    int32_t m_dstBlend = 5;
    int32_t m_drawMode = 2;
    int32_t m_cullMode = 2;
    int32_t m_blendOp = 0;
    bool m_statesDirty = true;
    bool m_transformsDirty = true;
    bool m_alphaBlend = true;
    bool m_alphaTest = false;
    bool m_vsync = false;
    bool m_lighting = false;
    bool m_depthTest = false;
    bool m_depthWrite = true;
    bool m_overdrawView = false;
    color m_blendColor{0.0f, 0.0f, 0.0f, 0.0f};
    color m_clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    color m_ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_alphaRef = 0.0f;
    float m_overdrawFactor = 0.9f;
    int32_t m_alphaCmp = 7;
    std::weak_ptr<IVertexBuffer> m_currentVertexBuffer;
    std::weak_ptr<IIndexBuffer> m_currentIndexBuffer;
    std::weak_ptr<IRenderTarget> m_currentTarget;
    int32_t m_viewport[4] = {0, 0, 0, 0};
    Matrix4 m_projection;
    Matrix4 m_world;
    Matrix4 m_view;
    SRendererStatistics m_statistics;
    uint32_t m_cacheBudget = kDefaultTextureCacheBudget;
    uint32_t m_cacheBytes = 0;
    uint32_t m_cacheCount = 0;
    uint32_t m_serial = 0;
    int32_t m_stageCount = 1;
    int32_t m_maxTextureSize = 1024;
    int32_t m_simultaneousTargets = 1;
    int32_t m_dynamicNameCounter = 0;
    int32_t m_frameCounter = 0;
    bool m_nonPowerOfTwo = false;
    bool m_spareCapability = false;
    bool m_sceneInProgress = false;
    bool m_fullScreen = false;
    bool m_hardwareTnL = true;
    bool m_cursorLowRes = false;
    bool m_cursorColor = false;
    bool m_vsyncSupported = true;
    bool m_ready = true;
    bool m_adapterChanged = false;
    std::shared_ptr<IRenderTarget> m_defaultWindow;
    std::shared_ptr<IRenderTarget> m_currentWindow;
    std::vector<std::weak_ptr<IRendererRes>> m_resources;
    std::map<uint32_t, std::shared_ptr<IVertexDef>> m_vertexDefs;
    std::map<std::string, std::weak_ptr<ITexture>> m_namedResources;
    std::map<std::string, cTexture*> m_cacheMap;
    cTexture* m_cacheOldest = nullptr;
    cTexture* m_cacheNewest = nullptr;
    std::weak_ptr<IRendererCallback> m_callback;

    // Copies of previous values handed out by the colour and matrix setters.
    color m_keptBlendColor, m_keptClearColor, m_keptAmbientColor, m_keptStageConst;
    Matrix4 m_keptView, m_keptProjection, m_keptWorld;

    std::recursive_mutex m_registryLock;
};

} // namespace Orvex
