// The graphics renderer's display modes, full screen and back-end switch.
#include "graphics/GfxRenderer.h"

#include "graphics/GfxBufferPools.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/GfxScene.h"
#include "graphics/GfxText2D.h"
#include "graphics/resources/GfxFont.h"
#include "graphics/resources/GfxImage.h"

#include <algorithm>
#include <functional>

namespace Orvex {

namespace GfxRendererDisplayLocal {
namespace {

// Visits every drawable that is attached at the moment it is reached.
void ForEachAttached(const std::function<void(CGfxObject&)>& visit) {
    CGfxObject::ForEachDrawable([&](CGfxObject& drawable) {
        if (drawable.IsAttached())
            visit(drawable);
    });
}

} // namespace
} // namespace GfxRendererDisplayLocal

using namespace GfxRendererDisplayLocal;

// Succeeds only in full screen. On false the two outputs are left as they were.
bool CGfxRenderer::GetBackBufferSize(int32_t& width, int32_t& height) {
    if (!m_fullScreen || !m_lowLevel)
        return false;
    std::shared_ptr<IRenderTarget> window = m_lowLevel->GetDefaultWindow();
    if (!window)
        return false;
    width = static_cast<int32_t>(window->GetWidth());
    height = static_cast<int32_t>(window->GetHeight());
    return true;
}

// Changes the back end's mode first and then makes or drops the off-screen set: a texture of the
// window's size, an image showing it and a cursor image, in a scene of their own. Asking for the
// current state succeeds without doing anything.
bool CGfxRenderer::SetFullScreen(bool on) {
    if (on == m_fullScreen)
        return true;
    m_fullScreen = on;
    if (!m_lowLevel)
        return false;
    // Lowered while the mode and the set are changing. Each return from here on raises it again,
    // and a new way out has to do the same.
    m_ready = false;
    const int32_t width = on ? m_fullScreenWidth : m_windowWidth;
    const int32_t height = on ? m_fullScreenHeight : m_windowHeight;
    m_lowLevel->SetFullScreenMode(on, width, height);
    // Success is judged by the mode the back end reports afterwards.
    if (m_lowLevel->IsFullScreen() != on) {
        // A back end whose display adapter changed is made again once.
        if (m_lowLevel->IsAdapterChanged()) {
            // SwitchRenderer leaves and re-enters full screen itself when this flag is set.
            // Clearing it first keeps it from calling back into this method.
            m_fullScreen = false;
            if (SwitchRenderer(0) && m_lowLevel) {
                // SwitchRenderer has cleared the flag, so the wanted state is set again before the
                // second attempt.
                m_fullScreen = on;
                m_ready = false;
                m_lowLevel->SetFullScreenMode(on, width, height);
            }
        }
        // The back end is checked again because a failed SwitchRenderer leaves none. The flag then
        // takes the state that really holds, not the one asked for.
        if (!m_lowLevel || m_lowLevel->IsFullScreen() != on) {
            m_fullScreen = m_lowLevel && m_lowLevel->IsFullScreen();
            m_ready = true;
            return false;
        }
    }
    if (!on) {
        DropFullScreenSet();
        if (m_mainWindow)
            m_mainWindow->Resize(static_cast<uint16_t>(m_windowWidth), static_cast<uint16_t>(m_windowHeight));
        m_ready = true;
        return true;
    }
    if (m_mainWindow)
        m_mainWindow->Resize(static_cast<uint16_t>(m_fullScreenWidth), static_cast<uint16_t>(m_fullScreenHeight));
    // The texture has the window's size, not the screen's: with a 1280 x 720 window and a 1920 x
    // 1080 screen it is 1280 x 720. The image below refers to it by name.
    m_fullScreenTexture = CGfxRenderTexture::Make(kFullScreenTextureName, static_cast<uint32_t>(m_windowWidth),
                                                  static_cast<uint32_t>(m_windowHeight), false);
    m_fullScreenTexture->Create();
    m_fullScreenScene = std::make_shared<CGfxScene2D>();
    m_fullScreenImage = std::make_shared<CGfxImage2D>();
    m_fullScreenImage->SetImage(kFullScreenTextureName);
    m_fullScreenImage->Attach();
    m_fullScreenImage->SetLayer(0);
    m_fullScreenImage->SetBlendMode(CGfxObject2D::kBlendOpaque);
    // Layer 15 sets the cursor image apart from the picture on layer 0. It has no image yet and
    // starts hidden.
    m_cursorCopy = std::make_shared<CGfxImage2D>();
    m_cursorCopy->Attach();
    m_cursorCopy->SetLayer(15);
    m_cursorCopy->SetVisible(false);
    // The scene holds only weak references, so the two members have to keep the drawables alive.
    m_fullScreenScene->AddObject(m_fullScreenImage);
    m_fullScreenScene->AddObject(m_cursorCopy);
    m_fullScreenScene->SetPrimary(false);
    m_ready = true;
    return true;
}

// Every part is checked, so this may run when no set was made. The image is detached before the
// texture it shows is released.
void CGfxRenderer::DropFullScreenSet() {
    if (m_fullScreenImage)
        m_fullScreenImage->Detach();
    if (m_fullScreenTexture)
        m_fullScreenTexture->Release();
    m_fullScreenTexture.reset();
    m_fullScreenScene.reset();
    m_fullScreenImage.reset();
}

// Stores the sizes and resizes what depends on the window size. A new full-screen size is not sent
// to the back end here; SetFullScreen uses it at the next change of mode.
bool CGfxRenderer::SetResolution(int32_t fullScreenWidth, int32_t fullScreenHeight, int32_t windowWidth,
                                 int32_t windowHeight) {
    // Compared before the members are overwritten below. The off-screen texture depends on the
    // window size alone, so a new full-screen size does not remake it.
    const bool changed = windowWidth != m_windowWidth || windowHeight != m_windowHeight;
    m_fullScreenWidth = fullScreenWidth;
    m_fullScreenHeight = fullScreenHeight;
    m_windowWidth = windowWidth;
    m_windowHeight = windowHeight;
    if (m_mainWindow)
        m_mainWindow->Resize(static_cast<uint16_t>(windowWidth), static_cast<uint16_t>(windowHeight));
    if (m_fullScreenTexture && changed) {
        m_fullScreenTexture->Release();
        m_fullScreenTexture = CGfxRenderTexture::Make(kFullScreenTextureName, static_cast<uint32_t>(windowWidth),
                                                      static_cast<uint32_t>(windowHeight), false);
        m_fullScreenTexture->Create();
    }
    return true;
}

bool CGfxRenderer::GetDisplayModes(std::vector<SDisplayMode>& modes) {
    return m_lowLevel && m_lowLevel->GetDisplayModes(modes);
}

// Finds the widest mode of the adapter within the limits, and the tallest among equally wide ones.
// For a limit of 1600 x 1200, 1600 x 900 wins over 1280 x 1024. On false the outputs stay
// unchanged.
bool CGfxRenderer::FindDisplayMode(int32_t maxWidth, int32_t maxHeight, int32_t adapter, int32_t& width,
                                   int32_t& height) {
    std::vector<SDisplayMode> modes;
    if (!GetDisplayModes(modes) || modes.empty())
        return false;
    std::sort(modes.begin(), modes.end(), [](const SDisplayMode& a, const SDisplayMode& b) {
        const uint32_t aw = static_cast<uint32_t>(a.width), bw = static_cast<uint32_t>(b.width);
        return aw != bw ? aw > bw : static_cast<uint32_t>(a.height) > static_cast<uint32_t>(b.height);
    });
    for (const SDisplayMode& mode : modes) {
        // Compared as unsigned numbers, so a limit of -1 becomes the largest value and does not
        // restrict.
        if (static_cast<uint32_t>(mode.width) <= static_cast<uint32_t>(maxWidth) &&
            static_cast<uint32_t>(mode.height) <= static_cast<uint32_t>(maxHeight) && mode.adapter == adapter) {
            width = mode.width;
            height = mode.height;
            return true;
        }
    }
    return false;
}

// --- back-end switch ------------------------------------------------------------------------------

bool CGfxRenderer::SwitchRendererType(int32_t type) {
    // A failed switch leaves no back end, so asking for the same type again then makes a new
    // attempt.
    if (type == m_requestedType && m_lowLevel)
        return true;
    if (!SwitchRenderer(MapRendererType(type)))
        return false;
    m_requestedType = type;
    // The null type, -1, does not overwrite the last type that was really in use.
    if (type != -1)
        m_lastActiveType = type;
    return true;
}

std::shared_ptr<IRenderer> CGfxRenderer::MakeBackEnd(int32_t request) {
    return m_backEndFactory ? m_backEndFactory(request) : CreateLowLevelRenderer(request);
}

// Replaces the back end in a fixed order: full screen is left and resources are released while the
// old one still exists, and they are recreated once the new one is up. On failure there is no back
// end and the resources stay released.
bool CGfxRenderer::SwitchRenderer(int32_t request) {
    const bool wasFullScreen = m_fullScreen;
    if (wasFullScreen)
        SetFullScreen(false);
    ReleaseAllResources();
    DropBackEnd();
    GfxContext::SetDefaultTexture(nullptr);
    // Set outright, since SetFullScreen(false) can fail and leave the flag on.
    m_fullScreen = false;
    // While this is off, OnRendererEvent ignores events.
    m_initialised = false;

    m_lowLevel = MakeBackEnd(request);
    if (!m_lowLevel || !BringUp()) {
        m_lowLevel.reset();
        return false;
    }
    RecreateAllResources();
    if (wasFullScreen)
        SetFullScreen(true);
    return true;
}

// Shared resources such as pools, fonts and images keep their managers and are filled again by
// RecreateAllResources. The debugging drawables are dropped altogether and made anew.
void CGfxRenderer::ReleaseAllResources() {
    ForEachAttached([](CGfxObject& drawable) { drawable.ReleaseRenderResources(); });
    // Taken out of the scene before the pool is cleared, because RemoveObject finds an entry by
    // its live object.
    for (SScreenText& entry : m_screenTexts)
        if (entry.text && m_overlayScene)
            m_overlayScene->RemoveObject(entry.text);
    m_screenTexts.clear();
    m_screenTextsUsed = 0;
    m_debugLines.clear();
    if (m_overlayScene) {
        if (m_debugLineDrawable)
            m_overlayScene->RemoveObject(m_debugLineDrawable);
        if (m_overdrawLegend)
            m_overlayScene->RemoveObject(m_overdrawLegend);
        if (m_fpsChart)
            m_overlayScene->RemoveObject(m_fpsChart);
    }
    m_debugLineDrawable.reset();
    m_missingTexture.reset();
    m_overdrawLegend.reset();
    m_fpsChart.reset();
    CGfxRenderTarget::ForEachTarget([](CGfxRenderTarget& target) { target.ReleaseRenderResources(); });
    if (m_indexPools)
        m_indexPools->ReleaseBuffers();
    if (m_vertexPools)
        m_vertexPools->ReleaseBuffers();
    if (m_fonts)
        m_fonts->UnloadAll();
    if (m_images)
        m_images->UnloadAll();
}

// Images, fonts, buffer pools and targets come first, so they are in place when the drawables
// recreate their own resources.
void CGfxRenderer::RecreateAllResources() {
    if (m_images)
        m_images->ReloadAll();
    if (m_fonts)
        m_fonts->ReloadAll();
    if (m_vertexPools)
        m_vertexPools->RecreateBuffers();
    if (m_indexPools)
        m_indexPools->RecreateBuffers();
    CGfxRenderTarget::ForEachTarget([](CGfxRenderTarget& target) { target.RecreateRenderResources(); });
    ForEachAttached([](CGfxObject& drawable) { drawable.RecreateRenderResources(); });
    MakeFpsChart();
    // A separate pass, so that a drawable is told of the switch only after the pass above has gone
    // through all of them.
    ForEachAttached([](CGfxObject& drawable) { drawable.OnRendererSwitched(); });
}

// Acts only on code 1 and only once initialised. Used fonts and images are refreshed first; then
// all attached drawables release their resources before any recreates them. Pools and render
// targets are not touched.
void CGfxRenderer::OnRendererEvent(int32_t code) {
    if (!m_initialised || code != 1)
        return;
    if (m_fonts)
        m_fonts->RefreshUsed();
    if (m_images)
        m_images->RefreshUsed();
    ForEachAttached([](CGfxObject& drawable) { drawable.ReleaseRenderResources(); });
    ForEachAttached([](CGfxObject& drawable) { drawable.RecreateRenderResources(); });
}

bool CGfxRenderer::RefreshFonts() {
    if (!m_fonts)
        return false;
    m_fonts->RefreshUsed();
    return true;
}

} // namespace Orvex
