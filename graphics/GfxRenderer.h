// CGfxRenderer: the engine-facing renderer of the 2D graphics layer, the
// one object behind IGfxRenderer. The engine start-up makes exactly one
// (CreateGfxRenderer) over the low-level back end its renderer type asks
// for, falling back to the null back end when that cannot be brought up.
// It owns the back end, the graphics file system, the image cache and the
// vertex and index pools, and publishes them to the graphics layer
// (GfxContext, the pools' and file system's own instances) while it lives.
// It makes the drawables, scenes, viewports and render targets and draws
// each frame: the registered scene passes into their targets, render
// textures first and the window last, in draw-key order; in full screen
// the frame is drawn at the design size into "__FS_TEX__" and shown
// letterboxed. It carries the debugging aids drawn in its overlay scene
// (screen texts for one frame, debug lines, the statistics panel, the
// frame-rate chart, the overdraw legend; GfxRendererDebug.cpp) and changes
// the display mode and the back end while the game runs, releasing and
// recreating every renderer resource (GfxRendererDisplay.cpp).
// Main thread only.
#pragma once

#include "Source/LowLevel/IRenderer.h"
#include "graphics/IGfxRenderer.h"
#include "scene/hierarchy/Matrix4.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGfxImage2D;
class CGfxImageManager;
class CGfxFontManager;
class CGfxIndexBufferManager;
class CGfxFileSystem;
class CGfxObject;
class CGfxCustom2D;
class CGfxText2D;
class CGfxRenderTarget;
class CGfxRenderTexture;
class CGfxRenderWindow;
class CGfxScene2D;
class CGfxVertexBufferManager;
class CGfxViewport;
class CLorqImageParser;
class IFileSystem;
class IHost;
class ILorq;
class ILorqAtlasManager;
struct SGfxRenderTargetList;

class CGfxRenderer : public IGfxRenderer, public IRendererCallback {
public:
    static constexpr uint32_t kTextureCacheBudget = 0x3F00000;
    static constexpr const char* kFullScreenTextureName = "__FS_TEX__";
    static constexpr const char* kMissingTextureName = "__NO_TEX__";
    static constexpr int kFrameTimeCount = 200;

    CGfxRenderer();
    ~CGfxRenderer() override;
    CGfxRenderer(const CGfxRenderer&) = delete;
    CGfxRenderer& operator=(const CGfxRenderer&) = delete;

    // The living renderer; empty when none lives.
    static std::shared_ptr<CGfxRenderer> GetInstance();

    // The back-end request of a renderer type code.
    static int32_t MapRendererType(int32_t type);

    // Brings the renderer up over the back end of the type code; false when
    // neither that back end nor the null one can be brought up.
    bool Init(const std::shared_ptr<CGfxRenderer>& self, IHost* host, ILorq* root, int32_t type);
    // The same over a given back end (tools and tests).
    bool InitWith(const std::shared_ptr<CGfxRenderer>& self, IHost* host, ILorq* root, int32_t type,
                  std::shared_ptr<IRenderer> backEnd);

    // --- IGfxRenderer ---------------------------------------------------------------------
    std::shared_ptr<IGfxViewport> CreateViewport() override;
    std::shared_ptr<IGfxScene2D> CreateScene2D() override;
    std::shared_ptr<IGfxRenderWindow> CreateRenderWindow() override;
    std::shared_ptr<IGfxRenderTexture> CreateRenderTexture(const std::string& name, uint32_t width, uint32_t height,
                                                           bool preserve) override;
    std::shared_ptr<IGfxImage2D> CreateImage2D() override;
    std::shared_ptr<IGfxObject2D> CreateImageItem2D() override;
    std::shared_ptr<IGfxObject2D> CreateText2D() override;
    std::shared_ptr<IGfxObject2D> CreateWideImage2D() override;
    std::shared_ptr<IGfxObject2D> CreateCustom2D() override;
    std::shared_ptr<IGfxObject2D> CreateAnimatedCustom2D() override;
    std::shared_ptr<IGfxObject2D> CreateParticleEmitter2D() override;
    std::shared_ptr<IGfxObject2D> CreateChart2D() override;
    uint32_t GetTextureMemory() override;
    bool FlushCaches(bool textures) override;
    void CopyFrameToWindow() override;
    void RequestWindowCopy() override { m_windowCopyRequested = true; }
    void RequestScreenshot() override { m_screenshotRequested = true; }
    void SetCursorImage(const std::shared_ptr<IGfxImage2D>& cursor) override;
    bool RenderFrame() override;
    int32_t GetRendererType() override { return m_requestedType; }
    bool IsVSyncEnabled() override { return m_vsync; }
    bool EnableVSync(bool enable) override;
    std::shared_ptr<IGfxImage> GetImage(const std::string& name) override;
    bool IsFullScreen() override { return m_fullScreen; }
    bool SetFullScreen(bool on) override;
    std::shared_ptr<IGfxRenderWindow> GetRenderWindow() override;
    bool SetRenderWindow(const std::shared_ptr<IGfxRenderWindow>& window) override;
    bool SetResolution(int32_t fullScreenWidth, int32_t fullScreenHeight, int32_t windowWidth,
                       int32_t windowHeight) override;
    bool GetDisplayModes(std::vector<SDisplayMode>& modes) override;
    bool FindDisplayMode(int32_t maxWidth, int32_t maxHeight, int32_t adapter, int32_t& width,
                         int32_t& height) override;
    bool SwitchRendererType(int32_t type) override;
    bool DisableRendering() override { return SwitchRendererType(-1); }
    bool ReinitCurrent() override { return SwitchRendererType(m_lastActiveType); }
    bool RefreshFonts() override;
    void DrawDebugText(const std::string& text, const color& colour, uint16_t x, uint16_t y) override;
    void DrawDebugTextAuto(const std::string& text, const color& colour) override;
    void DrawDebugItem(const vec2& position, const std::string& text, const color& colour) override;
    void AddDebugLine(const vec2& from, const vec2& to, const color& colour) override;
    bool ClearDebugOverlay() override;
    bool HandleConsoleCommand(const std::string& line) override;
    bool GetKeepAspect() override { return m_keepAspect; }
    bool SetKeepAspect(bool keep) override;
    bool GetBackBufferSize(int32_t& width, int32_t& height) override;
    void SetExtraValue(int32_t value) override { m_extraValue = value; }
    bool Shutdown() override;
    bool AddScenePass(const std::shared_ptr<IGfxRenderTarget>& target, const std::shared_ptr<IGfxViewport>& viewport,
                      const std::shared_ptr<IGfxScene>& scene) override;
    bool AddPass(const std::shared_ptr<IGfxRenderTarget>& target, const std::shared_ptr<IGfxViewport>& viewport,
                 const std::vector<std::shared_ptr<IGfxScene>>& scenes) override;
    std::shared_ptr<IGfxScene2D> GetOverlayScene() override;
    std::shared_ptr<IGfxRenderWindow> GetMainWindow() override;
    bool CreateImage(const std::string& name, const void* pixels, uint32_t width, uint32_t height) override;
    bool WithdrawImage(const std::string& name) override;
    bool SetDebugFlags(uint32_t bits, bool on) override;
    bool AddDebugFlags(uint32_t bits) override;
    bool RemoveDebugFlags(uint32_t bits) override;
    bool ToggleDebugFlags(uint32_t bits) override;
    bool HasDebugFlags(uint32_t bits) override;
    bool PurgeImages() override;
    void ClearWindow(bool clearColor, bool clearDepth) override;
    uint32_t TakeFrameCount() override;
    uint32_t NextDrawOrder() override { return m_drawOrder++; }
    void SetDrawOrderCounter(uint32_t value) override { m_drawOrder = value; }
    bool CaptureFrameForGdi() override;
    bool TakeScreenshot(uint32_t width, uint32_t height) override { return true; }
    std::shared_ptr<ITexture> GetMissingTexture() override;
    std::shared_ptr<CGfxImage> AcquireImage(const std::string& name) override;
    void RenderScene(const std::shared_ptr<IGfxRenderTarget>& target) override;
    std::shared_ptr<ITexture> FindTexture(const std::string& name) override;

    // --- IRendererCallback -----------------------------------------------------------------
    void OnRendererEvent(int32_t code) override;

    // --- the renderer's own ---------------------------------------------------------------
    // Appends a render target to this frame's targets (its AddToRenderer).
    void ScheduleTarget(const std::weak_ptr<CGfxRenderTarget>& target);
    std::shared_ptr<CGfxImageManager> GetImageManager() const { return m_images; }
    // The engine root's services; empty without an engine root.
    std::shared_ptr<ILorqAtlasManager> GetAtlasManager() const;
    std::shared_ptr<IFileSystem> GetEngineFileSystem() const;
    // A new reader of animated-image descriptors at every call.
    std::shared_ptr<CLorqImageParser> CreateImageParser() const;
    std::shared_ptr<IRenderer> GetLowLevelRenderer() const { return m_lowLevel; }
    ILorq* GetEngineRoot() const { return m_root; }
    bool IsReady() const { return m_ready; }
    bool IsInitialised() const { return m_initialised; }
    uint32_t GetDebugFlags() const;
    // Microseconds of the last frames, a ring of kFrameTimeCount.
    const float* GetFrameTimes() const { return m_frameTimes; }
    int32_t GetFrameTimeIndex() const { return m_frameTimeIndex; }
    size_t GetPassCount() const { return m_passes.size(); }

    // Replaces the back end by a new one of the back-end request (the
    // mapped type code), releasing and recreating every renderer resource;
    // false when no new back end came up (drawing then stops until another
    // switch succeeds).
    bool SwitchRenderer(int32_t request);
    int32_t GetLastActiveType() const { return m_lastActiveType; }
    // Makes the back ends of later switches (tools and tests); empty: the
    // renderer factory.
    using BackEndFactory = std::function<std::shared_ptr<IRenderer>(int32_t request)>;
    void SetBackEndFactory(BackEndFactory factory) { m_backEndFactory = std::move(factory); }

    // One pooled screen text: its stored position and its drawable.
    struct SScreenText {
        uint16_t x = 0;
        uint16_t y = 0;
        std::shared_ptr<CGfxText2D> text;
    };
    static constexpr uint32_t kMaxScreenTexts = 80;
    static constexpr uint16_t kNoPosition = 0xFFFF;
    static constexpr size_t kMaxDebugLines = 32767;
    const std::vector<SScreenText>& GetScreenTexts() const { return m_screenTexts; }
    uint32_t GetScreenTextsUsed() const { return m_screenTextsUsed; }
    std::shared_ptr<CGfxCustom2D> GetFpsChart() const { return m_fpsChart; }
    std::shared_ptr<CGfxCustom2D> GetDebugLineDrawable() const { return m_debugLineDrawable; }
    std::shared_ptr<CGfxCustom2D> GetOverdrawLegend() const { return m_overdrawLegend; }
    size_t GetDebugLineCount() const { return m_debugLines.size(); }
    // Frame time ring, for tools and tests.
    void SetFrameTimes(const float* microseconds, int32_t nextIndex);

    // Stable sort by draw key (equal keys keep collection order).
    static void SortDrawList(std::vector<std::shared_ptr<CGfxObject>>& list);

private:
    struct SPass {
        std::shared_ptr<IGfxRenderTarget> target;
        std::shared_ptr<IGfxViewport> viewport;
        std::vector<std::shared_ptr<IGfxScene>> scenes;
    };

    struct SDebugLine {
        vec2 from;
        vec2 to;
        color colour;
    };

    bool BringUp();
    void MakeFpsChart();
    void ReleaseAllResources();
    // Shuts the back end down and withdraws it from the graphics layer.
    void DropBackEnd();
    // Detaches, releases and drops the full-screen image, texture and scene.
    void DropFullScreenSet();
    void RecreateAllResources();
    std::shared_ptr<IRenderer> MakeBackEnd(int32_t request);
    // Debugging aids of each frame, in frame order.
    void DrawFpsChart();
    void LayoutScreenTexts();
    void UpdateOverlays();
    void ReportStatistics();
    void UpdateOverdrawLegend();
    void DrawFpsAverage();
    // A new custom-geometry drawable of the overlay (CreateCustom2D).
    std::shared_ptr<CGfxCustom2D> MakeOverlayGeometry();
    // The pool entry of the next screen text; null when none may be drawn.
    SScreenText* NextScreenText();
    void PrepareDrawables();
    void PlaceFullScreenImage();
    void PlaceCursorCopy();
    void RestoreCursor();
    void DrawPass(CGfxRenderTarget& target, const SPass& pass);
    void RecordFrameTime();

    IHost* m_host = nullptr;
    ILorq* m_root = nullptr;
    int32_t m_requestedType = -1;
    int32_t m_lastActiveType = -1;
    std::shared_ptr<IRenderer> m_lowLevel;
    std::shared_ptr<CGfxFileSystem> m_fileSystem;
    std::shared_ptr<CGfxImageManager> m_images;
    std::shared_ptr<CGfxFontManager> m_fonts;
    std::shared_ptr<CGfxVertexBufferManager> m_vertexPools;
    std::shared_ptr<CGfxIndexBufferManager> m_indexPools;
    std::shared_ptr<SGfxRenderTargetList> m_scheduled;
    std::weak_ptr<IGfxRenderWindow> m_renderWindow;
    bool m_fullScreen = false;
    bool m_keepAspect = true;
    int32_t m_windowWidth = 1024;
    int32_t m_windowHeight = 768;
    int32_t m_fullScreenWidth = 1024;
    int32_t m_fullScreenHeight = 768;
    int32_t m_extraValue = 0;
    std::weak_ptr<CGfxImage2D> m_cursorImage;
    bool m_windowCopyRequested = false;
    bool m_screenshotRequested = false;
    bool m_ready = true;
    std::shared_ptr<CGfxScene2D> m_overlayScene;
    bool m_vsync = true;
    std::vector<SPass> m_passes;
    std::shared_ptr<CGfxRenderWindow> m_mainWindow;
    std::shared_ptr<CGfxViewport> m_mainViewport;
    std::shared_ptr<ITexture> m_missingTexture;
    std::shared_ptr<CGfxRenderTexture> m_fullScreenTexture;
    std::shared_ptr<CGfxScene2D> m_fullScreenScene;
    std::shared_ptr<CGfxImage2D> m_fullScreenImage;
    std::shared_ptr<CGfxImage2D> m_cursorCopy;
    uint32_t m_drawOrder = 0;
    float m_frameTimes[kFrameTimeCount] = {};
    int32_t m_frameTimeIndex = 0;
    std::vector<SScreenText> m_screenTexts;
    uint32_t m_screenTextsUsed = 0;
    std::vector<SDebugLine> m_debugLines;
    std::shared_ptr<CGfxCustom2D> m_debugLineDrawable;
    // Where the game's picture shows in the window this frame: its scale
    // and offset in full screen, the identity otherwise.
    Matrix4 m_picturePlacement = Matrix4::FromScale(vec3{1.0f, 1.0f, 1.0f});
    std::shared_ptr<CGfxCustom2D> m_overdrawLegend;
    std::shared_ptr<CGfxCustom2D> m_fpsChart;
    // The chart's "Avg Fps" text, drawn after this frame's layout.
    std::string m_fpsAverage;
    bool m_initialised = false;
    uint32_t m_presentTime = 0;
    BackEndFactory m_backEndFactory;
};

// Makes and initialises the graphics renderer; empty when Init fails.
std::shared_ptr<IGfxRenderer> CreateGfxRenderer(IHost* host, ILorq* root, int32_t type);

} // namespace Orvex
