/*
 * Starts and stops the graphics layer, makes its drawables and targets, and draws frames. Init
 * publishes the renderer and its managers, brings up a low-level back end with a fallback, then
 * creates the main window and overlay scene. During a frame callers queue passes of target,
 * viewport and scenes; RenderFrame updates the overlays, prepares the drawables, renders the
 * scheduled targets and then the main window, and empties the queues. In full-screen picture mode
 * the main window's passes go to a texture instead, which is then shown as a picture in the
 * window. Shutdown takes things down with the back end after the managers and pools.
 */
#include "graphics/GfxRenderer.h"

#include "core/engine/ILorq.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/ObjectPool.h"
#include "graphics/GfxBufferPools.h"
#include "graphics/GfxChart2D.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxParticleEmitter2D.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/GfxScene.h"
#include "graphics/GfxText2D.h"
#include "graphics/GfxWideImage2D.h"
#include "graphics/PictureFit.h"
#include "graphics/resources/GfxFont.h"
#include "graphics/resources/GfxImage.h"
#include "graphics/resources/GfxStream.h"
#include "platform/windows/IHost.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <shared_mutex>

namespace Orvex {

namespace GfxRendererLocal {
namespace {

// The renderer is published on the main thread while loading jobs look it
// up: both hold this lock (the readers shared).
std::shared_mutex g_gfxRendererLock;
// Weak, so lookups do not prolong the renderer's life; GetInstance gives null once it is gone.
std::weak_ptr<CGfxRenderer> g_gfxRenderer;

// Takes the lock exclusively, so no reader sees the pointer half replaced. Null withdraws the
// renderer.
void PublishRenderer(const std::shared_ptr<CGfxRenderer>& renderer) {
    std::unique_lock<std::shared_mutex> lock(g_gfxRendererLock);
    g_gfxRenderer = renderer;
}
// Kept outside the class, so the flags carry over from one renderer object to the next.
uint32_t g_debugFlags = 0;

// The performance counter: nanoseconds of the steady clock.
constexpr int64_t kCounterFrequency = 1000000000;
// Counter reading at the last RecordFrameTime, or at the end of InitWith before the first frame.
int64_t g_previousFrameCounter = 0;

int64_t ReadCounter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The "NO TEX" glyphs, repeated every seven rows.
const char* const kGlyphRows[7] = {
    "................................", "..#...#..##....#####.###.#...#..", "..##..#.#..#.....#...#....#.#...",
    "..#.#.#.#..#.....#...##....#....", "..#..##.#..#.....#...#....#.#...", "..#...#..##......#...###.#...#..",
    "................................",
};

// value + 0.5 truncated, kept within the int32 range (NaN gives 0).
int32_t RoundToInt(float value) { return ClampToInt32(value + 0.5f); }

} // namespace
} // namespace GfxRendererLocal

using namespace GfxRendererLocal;

CGfxRenderer::CGfxRenderer() = default;

CGfxRenderer::~CGfxRenderer() {
    m_passes.clear();
    m_screenTexts.clear();
    m_debugLines.clear();
    m_overdrawLegend.reset();
    m_debugLineDrawable.reset();
    m_fpsChart.reset();
    m_overlayScene.reset();
    m_mainWindow.reset();
    m_mainViewport.reset();
    m_cursorCopy.reset();
}

std::shared_ptr<CGfxRenderer> CGfxRenderer::GetInstance() {
    // The caller gets an owning pointer, so the renderer cannot be destroyed while it is in use,
    // even after the lock is released.
    std::shared_lock<std::shared_mutex> lock(g_gfxRendererLock);
    return g_gfxRenderer.lock();
}

// Keeps the types listed and turns the rest into 0, so 3 becomes 0. The value -1 passes because it
// is the fallback type InitWith asks for.
int32_t CGfxRenderer::MapRendererType(int32_t type) {
    switch (type) {
    case 1:
    case 5:
    case 6:
    case 7:
    case -1:
        return type;
    default:
        return 0;
    }
}

std::shared_ptr<IGfxRenderer> CreateGfxRenderer(IHost* host, ILorq* root, int32_t type) {
    auto renderer = std::make_shared<CGfxRenderer>();
    // The shared pointer is passed in because Init publishes it. On failure the only owner goes
    // out of scope and GetInstance gives null again.
    if (!renderer->Init(renderer, host, root, type))
        return nullptr;
    return renderer;
}

// --- start and end ----------------------------------------------------------------------------

bool CGfxRenderer::Init(const std::shared_ptr<CGfxRenderer>& self, IHost* host, ILorq* root, int32_t type) {
    return InitWith(self, host, root, type, nullptr);
}

bool CGfxRenderer::InitWith(const std::shared_ptr<CGfxRenderer>& self, IHost* host, ILorq* root, int32_t type,
                            std::shared_ptr<IRenderer> backEnd) {
    // Must come before BringUp, which gets the callback pointer from GetInstance.
    PublishRenderer(self);
    m_host = host;
    m_root = root;
    m_requestedType = type;
    m_lastActiveType = type;

    m_fileSystem = CGfxFileSystem::Create(root);
    m_images = std::make_shared<CGfxImageManager>();
    // The managers, pools and target list are published before the back end comes up; BringUp
    // already registers an image with m_images.
    GfxContext::SetImageManager(m_images);
    m_fonts = std::make_shared<CGfxFontManager>();
    GfxContext::SetFontManager(m_fonts);
    m_vertexPools = std::make_shared<CGfxVertexBufferManager>();
    CGfxVertexBufferManager::Publish(m_vertexPools);
    m_indexPools = std::make_shared<CGfxIndexBufferManager>();
    CGfxIndexBufferManager::Publish(m_indexPools);
    m_scheduled = std::make_shared<SGfxRenderTargetList>();
    GfxContext::SetRenderTargetList(m_scheduled);
    GfxContext::SetShuttingDown(false);

    // A build without the requested back end answers none: that counts as
    // a back end that cannot be brought up.
    m_lowLevel = backEnd ? std::move(backEnd) : CreateLowLevelRenderer(MapRendererType(type));
    // A failed BringUp has already dropped the back end. One more try is made with type -1, and if
    // that fails too the start fails.
    if (!m_lowLevel || !BringUp()) {
        m_lowLevel = CreateLowLevelRenderer(-1);
        if (!m_lowLevel || !BringUp())
            return false;
    }

    // Made only after BringUp, because a render window takes its low-level target from the
    // published back end in its constructor.
    m_mainWindow = std::dynamic_pointer_cast<CGfxRenderWindow>(CreateRenderWindow());
    // The overlay flag makes DrawPass add the overlay scene to passes drawn into this window.
    if (m_mainWindow)
        m_mainWindow->SetOverlay(true);
    m_mainViewport = std::dynamic_pointer_cast<CGfxViewport>(CreateViewport());
    m_overlayScene = std::dynamic_pointer_cast<CGfxScene2D>(CreateScene2D());
    if (m_overlayScene)
        m_overlayScene->SetPrimary(false);
    // Start-up time is kept out of the first frame's measurement.
    g_previousFrameCounter = ReadCounter();
    MakeFpsChart();
    return true;
}

bool CGfxRenderer::BringUp() {
    m_lowLevel->SetCallback(std::static_pointer_cast<IRendererCallback>(GetInstance()));
    SNativeWindow window;
    // Without a host the handle keeps its default value.
    if (m_host)
        window.handle = reinterpret_cast<uintptr_t>(m_host->GetWindowHandle());
    if (!m_lowLevel->Init(window, m_windowWidth, m_windowHeight)) {
        // Cleared so that the caller can create another back end in its place.
        m_lowLevel.reset();
        return false;
    }
    // Published only after a successful Init, so other code does not find a back end that failed
    // to start.
    GfxContext::SetLowLevelRenderer(m_lowLevel);
    m_lowLevel->SetTextureCacheBudget(kTextureCacheBudget);
    m_lowLevel->EnableVSync(m_vsync);
    // A texture belongs to the back end that made it. Without this reset GetMissingTexture would
    // hand back the previous one instead of building its own.
    m_missingTexture.reset();
    std::shared_ptr<ITexture> missing = GetMissingTexture();
    GfxContext::SetDefaultTexture(missing);
    // Also registered by name, so the placeholder can be looked up like an ordinary image.
    if (missing)
        m_images->RegisterImage(kMissingTextureName, CGfxImage::CreateFromTexture(missing, 32, 32));
    m_initialised = true;
    return true;
}

// The order matters: the shutting-down flag is raised first, then the objects that hold textures
// or buffers go, then the back end. The renderer is withdrawn last, so GetInstance still finds it
// during the steps before.
bool CGfxRenderer::Shutdown() {
    GfxContext::SetShuttingDown(true);
    DropFullScreenSet();
    if (m_cursorCopy)
        m_cursorCopy->Detach();
    m_missingTexture.reset();
    // The overlay scene outlives Shutdown and would keep the chart alive if it were not removed.
    if (m_fpsChart && m_overlayScene)
        m_overlayScene->RemoveObject(m_fpsChart);
    m_fpsChart.reset();
    GfxContext::SetDefaultTexture(nullptr);
    // The context's pointer is cleared before the renderer's own, so the manager can no longer be
    // found there while it is being destroyed.
    GfxContext::SetFontManager(nullptr);
    m_fonts.reset();
    GfxContext::SetImageManager(nullptr);
    m_images.reset();
    m_fileSystem.reset();
    m_indexPools.reset();
    m_vertexPools.reset();
    DropBackEnd();
    GfxContext::SetRenderTargetList(nullptr);
    m_initialised = false;
    PublishRenderer(nullptr);
    return true;
}

// Clears the context even when there is no back end, so no old pointer is left published.
void CGfxRenderer::DropBackEnd() {
    if (m_lowLevel) {
        m_lowLevel->Shutdown();
        m_lowLevel.reset();
    }
    GfxContext::SetLowLevelRenderer(nullptr);
}

std::shared_ptr<ILorqAtlasManager> CGfxRenderer::GetAtlasManager() const {
    return m_root ? m_root->GetAtlasManager() : nullptr;
}

std::shared_ptr<IFileSystem> CGfxRenderer::GetEngineFileSystem() const {
    return m_root ? m_root->GetFileSystem() : nullptr;
}

std::shared_ptr<CLorqImageParser> CGfxRenderer::CreateImageParser() const {
    return m_root ? m_root->CreateImageParser() : nullptr;
}

// --- factories ------------------------------------------------------------------------------------

std::shared_ptr<IGfxViewport> CGfxRenderer::CreateViewport() {
    auto viewport = std::make_shared<CGfxViewport>();
    // The rectangle is in fractions of the target, which DrawPass multiplies by its size, so this
    // covers all of it.
    viewport->SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    viewport->SetClear(true);
    const color black{0.0f, 0.0f, 0.0f, 1.0f};
    viewport->SetClearColor(&black);
    return viewport;
}

std::shared_ptr<IGfxScene2D> CGfxRenderer::CreateScene2D() { return std::make_shared<CGfxScene2D>(); }

std::shared_ptr<IGfxRenderWindow> CGfxRenderer::CreateRenderWindow() { return CGfxRenderWindow::Make(); }

std::shared_ptr<IGfxRenderTexture> CGfxRenderer::CreateRenderTexture(const std::string& name, uint32_t width,
                                                                     uint32_t height, bool preserve) {
    // Only describes the texture: no low-level texture exists until Create is called on the
    // result.
    return CGfxRenderTexture::Make(name, width, height, preserve);
}

// Image and text drawables come and go by the thousand with every location:
// they take pooled blocks (object and counts in one), which the next load
// reuses without asking the heap.
namespace GfxRendererLocal {
namespace {
std::shared_ptr<CGfxImage2D> MakePooledImage2D() {
    return std::allocate_shared<CGfxImage2D>(PooledAllocator<CGfxImage2D>());
}
} // namespace
} // namespace GfxRendererLocal

std::shared_ptr<IGfxImage2D> CGfxRenderer::CreateImage2D() { return GfxRendererLocal::MakePooledImage2D(); }

std::shared_ptr<IGfxObject2D> CGfxRenderer::CreateImageItem2D() { return GfxRendererLocal::MakePooledImage2D(); }

std::shared_ptr<IGfxObject2D> CGfxRenderer::CreateText2D() {
    return std::allocate_shared<CGfxText2D>(PooledAllocator<CGfxText2D>());
}

std::shared_ptr<IGfxObject2D> CGfxRenderer::CreateWideImage2D() { return std::make_shared<CGfxWideImage2D>(); }

std::shared_ptr<IGfxObject2D> CGfxRenderer::CreateCustom2D() { return std::make_shared<CGfxCustom2D>(); }

std::shared_ptr<IGfxObject2D> CGfxRenderer::CreateAnimatedCustom2D() {
    return std::make_shared<CGfxAnimatedCustom2D>();
}

std::shared_ptr<IGfxObject2D> CGfxRenderer::CreateParticleEmitter2D() {
    return std::make_shared<CGfxParticleEmitter2D>();
}

std::shared_ptr<IGfxObject2D> CGfxRenderer::CreateChart2D() { return std::make_shared<CGfxChart2D>(); }

// --- images ---------------------------------------------------------------------------------------

std::shared_ptr<IGfxImage> CGfxRenderer::GetImage(const std::string& name) {
    return m_images ? m_images->GetResource(name) : nullptr;
}

std::shared_ptr<CGfxImage> CGfxRenderer::AcquireImage(const std::string& name) {
    return m_images ? m_images->AcquireResource(name) : nullptr;
}

std::shared_ptr<ITexture> CGfxRenderer::FindTexture(const std::string& name) {
    if (!m_images)
        return nullptr;
    // An image that has no texture of its own gives null, just as an unknown name does.
    std::shared_ptr<CGfxImage> image = m_images->Find(name);
    return image && image->HasOwnTexture() ? image->GetTexture() : nullptr;
}

bool CGfxRenderer::CreateImage(const std::string& name, const void* pixels, uint32_t width, uint32_t height) {
    if (!m_images || !m_lowLevel)
        return false;
    std::shared_ptr<ITexture> texture;
    // Failure shows as a null texture, and then nothing is registered under the name.
    m_lowLevel->CreateTexture(texture, static_cast<uint16_t>(width), static_cast<uint16_t>(height), pixels);
    if (!texture)
        return false;
    return m_images->RegisterImage(name, CGfxImage::CreateFromTexture(texture, width, height));
}

// Images made by CreateImage leave the cache by the same call as published render textures.
bool CGfxRenderer::WithdrawImage(const std::string& name) { return m_images && m_images->DetachRenderTexture(name); }

bool CGfxRenderer::PurgeImages() {
    if (m_images)
        m_images->DropUnused();
    return true;
}

bool CGfxRenderer::FlushCaches(bool textures) {
    if (m_vertexPools)
        m_vertexPools->Trim();
    if (m_indexPools)
        m_indexPools->Trim();
    if (textures && m_lowLevel) {
        // A budget of 0 empties the released-texture cache.
        const uint32_t budget = m_lowLevel->GetTextureCacheBudget();
        m_lowLevel->SetTextureCacheBudget(0);
        // The old budget is put back at once, so the cache can fill again as before.
        m_lowLevel->SetTextureCacheBudget(budget);
    }
    return true;
}

// Built on first use from a 32 by 32 pattern and then kept. If creation fails the pointer stays
// null and the next call tries again.
std::shared_ptr<ITexture> CGfxRenderer::GetMissingTexture() {
    if (!m_missingTexture && m_lowLevel) {
        const uint32_t purple = color{0.5f, 0.0f, 0.8f, 1.0f}.ToARGB();
        const uint32_t reddish = color{1.0f, 0.3f, 0.3f, 1.0f}.ToARGB();
        const uint32_t greenish = color{0.3f, 1.0f, 0.3f, 1.0f}.ToARGB();
        const uint32_t clear = color{0.0f, 0.0f, 0.0f, 0.0f}.ToARGB();
        std::vector<uint32_t> pixels(32 * 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                uint32_t value;
                const int s = x + y;
                // Rows 2 to 29 hold four repeats of the seven glyph rows, and the rest is diagonal
                // stripes by x + y. Pixel (2, 3) is on a letter and purple; (0, 0) is clear, (1,
                // 1) reddish and (0, 3) greenish.
                if (y >= 2 && y <= 29 && kGlyphRows[(y - 2) % 7][x] == '#')
                    value = purple;
                else if (s % 5 == 0)
                    value = clear;
                else
                    value = s % 2 == 0 ? reddish : greenish;
                pixels[static_cast<size_t>(y * 32 + x)] = value;
            }
        }
        m_lowLevel->CreateTexture(m_missingTexture, 32, 32, pixels.data());
    }
    return m_missingTexture;
}

// --- settings -------------------------------------------------------------------------------------

uint32_t CGfxRenderer::GetTextureMemory() {
    // Both the back end and its statistics may be absent; the answer is then 0.
    const SRendererStatistics* statistics = m_lowLevel ? m_lowLevel->GetStatistics() : nullptr;
    return statistics ? static_cast<uint32_t>(statistics->frameTextureBytes) : 0;
}

bool CGfxRenderer::EnableVSync(bool enable) {
    // False also means that nothing had to change. The setting is remembered because BringUp
    // applies it to each back end it starts.
    if (enable == m_vsync || !m_lowLevel)
        return false;
    m_vsync = enable;
    m_lowLevel->EnableVSync(enable);
    return true;
}

void CGfxRenderer::CopyFrameToWindow() {
    if (m_lowLevel)
        m_lowLevel->CopyToWindowDC();
}

bool CGfxRenderer::CaptureFrameForGdi() {
    return m_lowLevel && m_lowLevel->CaptureFrameForGdi(m_windowWidth, m_windowHeight);
}

void CGfxRenderer::ClearWindow(bool clearColor, bool clearDepth) {
    if (!m_lowLevel)
        return;
    // Clearing here happens outside a pass, so it needs a begin and end of its own.
    m_lowLevel->BeginScene();
    m_lowLevel->Clear(clearColor, clearDepth);
    m_lowLevel->EndScene();
}

void CGfxRenderer::SetCursorImage(const std::shared_ptr<IGfxImage2D>& cursor) {
    // Held weakly: the renderer does not own the cursor. An object of another class gives null
    // here and so unsets the cursor.
    m_cursorImage = std::dynamic_pointer_cast<CGfxImage2D>(cursor);
}

std::shared_ptr<IGfxRenderWindow> CGfxRenderer::GetRenderWindow() { return m_renderWindow.lock(); }

bool CGfxRenderer::SetRenderWindow(const std::shared_ptr<IGfxRenderWindow>& window) {
    m_renderWindow = window;
    return true;
}

std::shared_ptr<IGfxScene2D> CGfxRenderer::GetOverlayScene() { return m_overlayScene; }

std::shared_ptr<IGfxRenderWindow> CGfxRenderer::GetMainWindow() { return m_mainWindow; }

bool CGfxRenderer::SetKeepAspect(bool keep) {
    m_keepAspect = keep;
    return true;
}

// --- debugging flags ---------------------------------------------------------------------------

uint32_t CGfxRenderer::GetDebugFlags() const { return g_debugFlags; }

bool CGfxRenderer::SetDebugFlags(uint32_t bits, bool on) { return on ? AddDebugFlags(bits) : RemoveDebugFlags(bits); }

bool CGfxRenderer::AddDebugFlags(uint32_t bits) {
    g_debugFlags |= bits;
    return true;
}

bool CGfxRenderer::RemoveDebugFlags(uint32_t bits) {
    g_debugFlags &= ~bits;
    return true;
}

// Clears all the given bits if one of them is set, otherwise sets them all. With flags 1, toggling
// 5 gives 0; toggling 5 again gives 5.
bool CGfxRenderer::ToggleDebugFlags(uint32_t bits) { return SetDebugFlags(bits, !HasDebugFlags(bits)); }

// True when at least one of the bits is set, not only when all are.
bool CGfxRenderer::HasDebugFlags(uint32_t bits) { return (g_debugFlags & bits) != 0; }

// --- frame ----------------------------------------------------------------------------------------

bool CGfxRenderer::AddPass(const std::shared_ptr<IGfxRenderTarget>& target,
                           const std::shared_ptr<IGfxViewport>& viewport,
                           const std::vector<std::shared_ptr<IGfxScene>>& scenes) {
    // A pass without scenes is refused, so not even its viewport is cleared.
    if (scenes.empty())
        return false;
    SPass pass;
    // No target means the main window, and no viewport the one covering the whole target.
    // RenderFrame drops the passes after drawing, so they are added anew for each frame.
    pass.target = target ? target : std::static_pointer_cast<IGfxRenderTarget>(m_mainWindow);
    pass.viewport = viewport ? viewport : std::static_pointer_cast<IGfxViewport>(m_mainViewport);
    pass.scenes = scenes;
    m_passes.push_back(std::move(pass));
    return true;
}

bool CGfxRenderer::AddScenePass(const std::shared_ptr<IGfxRenderTarget>& target,
                                const std::shared_ptr<IGfxViewport>& viewport,
                                const std::shared_ptr<IGfxScene>& scene) {
    return AddPass(target, viewport, std::vector<std::shared_ptr<IGfxScene>>{scene});
}

// Scheduled targets are rendered before the main window, in the order they were added.
void CGfxRenderer::ScheduleTarget(const std::weak_ptr<CGfxRenderTarget>& target) {
    if (m_scheduled)
        m_scheduled->targets.push_back(target);
}

// Returns the milliseconds RenderScene has summed up around EndScene since the last call, and
// starts again from 0.
uint32_t CGfxRenderer::TakeFrameCount() {
    const uint32_t taken = m_presentTime;
    m_presentTime = 0;
    return taken;
}

// The namespace is spelled out to reach the free function; the bare name would call this method
// again.
void CGfxRenderer::SortDrawList(std::vector<std::shared_ptr<CGfxObject>>& list) { Orvex::SortDrawList(list); }

bool CGfxRenderer::RenderFrame() {
    // A renderer that is not ready draws nothing and still reports success.
    if (!m_ready)
        return true;
    DrawFpsChart();
    // A back end whose display adapter changed under a lost device is
    // replaced by a new one of its type.
    if (m_lowLevel && m_lowLevel->IsAdapterChanged())
        SwitchRenderer(m_lowLevel->GetRendererType());
    // Tested after the switch above, which may leave no back end. The queues are emptied and the
    // frame time recorded in that case too.
    const bool result = m_lowLevel != nullptr;
    if (result) {
        // Starts each frame at unit scale; only PlaceFullScreenImage sets another placement.
        m_picturePlacement = Matrix4::FromScale(vec3{1.0f, 1.0f, 1.0f});
        if (m_fullScreen && m_fullScreenTexture) {
            const IGfxRenderTarget* window = m_mainWindow.get();
            const std::shared_ptr<IGfxRenderTarget> texture = m_fullScreenTexture;
            // Passes meant for the window now draw into the picture texture. This has to run
            // before the picture's own pass is added below, or that pass would be redirected as
            // well and the window would stay without one.
            for (SPass& pass : m_passes)
                if (pass.target.get() == window)
                    pass.target = texture;
            // Puts the texture on the scheduled list, so it is finished before the main window
            // shows it.
            m_fullScreenTexture->AddToRenderer();
            AddScenePass(m_mainWindow, m_mainViewport, std::static_pointer_cast<IGfxScene2D>(m_fullScreenScene));
            PlaceFullScreenImage();
        }
        LayoutScreenTexts();
        UpdateOverlays();
        if (HasDebugFlags(1))
            ReportStatistics();
        DrawFpsAverage();
        UpdateOverdrawLegend();
        // Runs after the steps that move or change drawables and before any target is rendered, so
        // that Render finds buffers matching the frame.
        PrepareDrawables();
        // Iterates over a copy, so a target scheduled while drawing cannot invalidate the loop.
        const std::vector<std::weak_ptr<CGfxRenderTarget>> scheduled =
            m_scheduled ? m_scheduled->targets : std::vector<std::weak_ptr<CGfxRenderTarget>>{};
        for (const auto& entry : scheduled)
            if (std::shared_ptr<CGfxRenderTarget> target = entry.lock())
                RenderScene(std::dynamic_pointer_cast<IGfxRenderTarget>(target));
        // Last, because its scenes may show the textures rendered just before.
        RenderScene(m_mainWindow);
        if (m_fullScreen)
            RestoreCursor();
    }
    if (m_scheduled)
        m_scheduled->targets.clear();
    m_passes.clear();
    RecordFrameTime();
    return result;
}

void CGfxRenderer::RecordFrameTime() {
    const int64_t now = ReadCounter();
    // Stored in microseconds: 16,666,667 ns become 16666.
    const int64_t elapsed = (now - g_previousFrameCounter) * 1000000 / kCounterFrequency;
    g_previousFrameCounter = now;
    m_frameTimes[m_frameTimeIndex] = static_cast<float>(elapsed);
    // The times form a ring: after the last slot the index returns to 0 and the oldest value is
    // overwritten.
    m_frameTimeIndex = (m_frameTimeIndex + 1) % kFrameTimeCount;
}

void CGfxRenderer::PrepareDrawables() {
    std::set<CGfxScene2D*> seen;
    std::vector<std::shared_ptr<CGfxObject>> list;
    for (const SPass& pass : m_passes) {
        for (const std::shared_ptr<IGfxScene>& scene : pass.scenes) {
            auto* scene2D = dynamic_cast<CGfxScene2D*>(scene.get());
            // A scene used by several passes is collected once, so its drawables are not prepared
            // again for each pass.
            if (scene2D && seen.insert(scene2D).second)
                scene2D->CollectOwnDrawables(list);
        }
    }
    if (m_overlayScene)
        m_overlayScene->CollectOwnDrawables(list);
    for (const std::shared_ptr<CGfxObject>& drawable : list)
        drawable->PrepareRender(m_lowLevel);
}

void CGfxRenderer::PlaceFullScreenImage() {
    std::shared_ptr<IRenderTarget> window = m_lowLevel->GetDefaultWindow();
    if (!window || !m_fullScreenImage)
        return;
    const float W = static_cast<float>(static_cast<uint16_t>(window->GetWidth()));
    const float H = static_cast<float>(static_cast<uint16_t>(window->GetHeight()));
    const SPictureRect picture =
        FitPictureRect(W, H, static_cast<float>(m_windowWidth), static_cast<float>(m_windowHeight), m_keepAspect);
    const float w = picture.width, h = picture.height, x = picture.x, y = picture.y;
    m_fullScreenImage->SetSize(w, h);
    const Matrix4 placement = Matrix4().Translation(vec3{x, y, 0.0f});
    m_fullScreenImage->SetAbsoluteTransform(&placement);
    // Guards the divisions below; with an empty window size the placement stays at unit scale.
    if (m_windowWidth > 0 && m_windowHeight > 0) {
        const Matrix4 scale = Matrix4::FromScale(
            vec3{w / static_cast<float>(m_windowWidth), h / static_cast<float>(m_windowHeight), 1.0f});
        // Scales first and then moves, so the offset is not scaled. For a picture of 1600 by 1200
        // at (160, 0) and a window of 800 by 600, the point (100, 50) lands at (360, 100).
        scale.Multiply(placement, m_picturePlacement);
    }
    // Needs the finished m_picturePlacement, so it comes last.
    PlaceCursorCopy();
}

void CGfxRenderer::PlaceCursorCopy() {
    std::shared_ptr<CGfxImage2D> cursor = m_cursorImage.lock();
    if (!cursor || !cursor->GetVisible() || !m_cursorCopy)
        return;
    // The real cursor is hidden so that it does not also appear inside the picture. RestoreCursor
    // swaps the two back after the frame.
    cursor->SetVisible(false);
    m_cursorCopy->SetVisible(true);
    // The cursor stands in its scene like any drawable (its hot spot on the
    // pointer's scene position); the copy goes where the picture shows that
    // part of the scene, scaled as the picture is, but drawn at the screen's
    // resolution.
    const Matrix4 placement = *cursor->GetWorldTransform() * m_picturePlacement;
    m_cursorCopy->SetAbsoluteTransform(&placement);
    m_cursorCopy->SetBlendMode(CGfxObject2D::kBlendAlpha);
    m_cursorCopy->SetColor(*cursor->GetColor());
    m_cursorCopy->SetImage(cursor->GetImageName());
    // The unscaled size is right here, since the transform set above already contains the
    // picture's scale.
    m_cursorCopy->SetSize(cursor->GetWidth(), cursor->GetHeight());
    m_cursorCopy->SetAnimationFrame(cursor->GetAnimationFrame());
}

void CGfxRenderer::RestoreCursor() {
    std::shared_ptr<CGfxImage2D> cursor = m_cursorImage.lock();
    // The copy being visible shows that the swap took place. A cursor hidden by its owner was not
    // swapped and stays hidden.
    if (!cursor || !m_cursorCopy || !m_cursorCopy->GetVisible())
        return;
    cursor->SetVisible(true);
    m_cursorCopy->SetVisible(false);
}

// Draws the passes queued for one target between one BeginScene and one EndScene. A target without
// passes is left untouched and not even cleared.
void CGfxRenderer::RenderScene(const std::shared_ptr<IGfxRenderTarget>& target) {
    if (!target || !m_ready || !m_lowLevel)
        return;
    auto* gfxTarget = dynamic_cast<CGfxRenderTarget*>(target.get());
    if (!gfxTarget)
        return;

    std::vector<SPass> passes;
    for (const SPass& pass : m_passes)
        if (pass.target.get() == target.get())
            passes.push_back(pass);
    if (passes.empty())
        return;
    // Passes sharing a viewport object become one, because DrawPass clears before drawing and a
    // second pass would wipe the first. Viewports A, B, A become A with the scenes of both, then
    // B.
    for (size_t i = 0; i < passes.size(); ++i) {
        for (size_t j = i + 1; j < passes.size();) {
            if (passes[j].viewport == passes[i].viewport) {
                passes[i].scenes.insert(passes[i].scenes.end(), passes[j].scenes.begin(), passes[j].scenes.end());
                // The next pass moves into slot j, so j is not advanced here.
                passes.erase(passes.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
    }

    std::shared_ptr<IRenderTarget> lowTarget = gfxTarget->GetLowLevelTarget();
    if (!lowTarget || !m_lowLevel->SetRenderWindow(lowTarget))
        return;
    if (!m_lowLevel->BeginScene())
        return;

    for (const SPass& pass : passes)
        DrawPass(*gfxTarget, pass);

    // The copy is taken once the picture texture's passes are drawn, with its scene still open.
    // The texture is recognised by name, and a request waits until that target is rendered.
    if (m_windowCopyRequested && m_fullScreenTexture) {
        auto* texture = dynamic_cast<CGfxRenderTexture*>(gfxTarget);
        if (texture && *texture->GetName() == *m_fullScreenTexture->GetName()) {
            CaptureFrameForGdi();
            m_lowLevel->CopyToWindowDC();
            m_windowCopyRequested = false;
        }
    }
    // Served only after the main window's passes and before EndScene, so the picture is complete.
    // Both sides are compared as the same base type.
    if (m_screenshotRequested && gfxTarget == static_cast<CGfxRenderTarget*>(m_mainWindow.get())) {
        TakeScreenshot(gfxTarget->GetWidth(), gfxTarget->GetHeight());
        m_screenshotRequested = false;
    }

    const int64_t before = ReadCounter();
    m_lowLevel->EndScene();
    const int64_t after = ReadCounter();
    // Only EndScene is timed, in whole milliseconds: 16.7 ms add 16. TakeFrameCount collects the
    // sum.
    m_presentTime += static_cast<uint32_t>((after - before) * 1000 / kCounterFrequency);
}

// Draws one viewport in two layers: primary scenes in listA, then the other scenes and the overlay
// in listB. Each list is sorted by itself, so no sort order can put a primary drawable above the
// second layer.
void CGfxRenderer::DrawPass(CGfxRenderTarget& target, const SPass& pass) {
    std::vector<std::shared_ptr<CGfxObject>> listA, listB;
    bool anyScene = false;
    for (const std::shared_ptr<IGfxScene>& scene : pass.scenes) {
        auto* scene2D = dynamic_cast<CGfxScene2D*>(scene.get());
        if (!scene2D)
            continue;
        anyScene = true;
        scene2D->CollectOwnDrawables(scene2D->IsPrimary() ? listA : listB);
    }
    // Without a 2D scene the method returns before the viewport is cleared.
    if (!anyScene || !pass.viewport)
        return;
    // Applies to targets flagged for it, such as the main window. In full-screen picture mode the
    // overlay is therefore drawn over the picture, not into its texture.
    if (target.GetOverlay() && m_overlayScene)
        m_overlayScene->CollectOwnDrawables(listB);
    SortDrawList(listA);
    SortDrawList(listB);
    // The overdraw view covers the primary layer only; the loop below switches it off after the
    // first list.
    if (HasDebugFlags(4) && !listA.empty()) {
        m_lowLevel->EnableOverdrawView(true);
        m_lowLevel->SetOverdrawFactor(0.87f);
    }

    const float W = static_cast<float>(target.GetWidth());
    const float H = static_cast<float>(target.GetHeight());
    IGfxViewport& viewport = *pass.viewport;
    // Fractions become whole pixels by rounding: x of 0.25 on a target 1366 wide is 341.5 and
    // gives 342.
    const int32_t vx = RoundToInt(viewport.GetX() * W);
    const int32_t vy = RoundToInt(viewport.GetY() * H);
    const int32_t vw = RoundToInt(viewport.GetWidth() * W);
    const int32_t vh = RoundToInt(viewport.GetHeight() * H);
    m_lowLevel->SetClearColor(*viewport.GetClearColor());
    m_lowLevel->SetViewport(vx, vy, vw, vh);
    // Depth is cleared in every pass, colour only if the viewport asks for it. The colour and the
    // viewport have to be set before this call.
    m_lowLevel->Clear(viewport.GetClear(), true);

    Matrix4 projection;
    // Built from the rounded pixel size, so the projection matches the viewport set above exactly.
    MakeOrtho2DProjection(projection, static_cast<float>(vw), static_cast<float>(vh), 0.0f, 2.0f);
    m_lowLevel->SetProjTransform(projection);
    m_lowLevel->SetViewTransform(*target.GetViewTransform());
    // This setter and the next return the previous value, which is put back at the end of the
    // pass.
    const int32_t cull = m_lowLevel->SetCullMode(2);
    const bool halfPixel = m_lowLevel->EnableHalfPixelOffset(true);

    for (std::vector<std::shared_ptr<CGfxObject>>* list : {&listA, &listB}) {
        // Results are ignored, so a drawable that fails does not stop those after it.
        for (const std::shared_ptr<CGfxObject>& drawable : *list)
            drawable->Render(m_lowLevel);
        list->clear();
        m_lowLevel->EnableOverdrawView(false);
    }

    // Leaves the back end's cull mode and pixel offset as the pass found them, for the next pass
    // or other drawing code.
    m_lowLevel->SetCullMode(cull);
    m_lowLevel->EnableHalfPixelOffset(halfPixel);
}

} // namespace Orvex
