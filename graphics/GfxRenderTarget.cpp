/*
 * Wraps low-level windows and off-screen textures as targets the renderer can draw passes into. A
 * target enters the live registry on construction and leaves it on destruction; the factories then
 * give it a weak reference to itself, which scheduling and image publishing depend on. Around a
 * back-end switch ReleaseRenderResources drops the low-level object but keeps what is needed to
 * make it again, and RecreateRenderResources does so with the new back end.
 */
#include "graphics/GfxRenderTarget.h"

#include "Source/LowLevel/IRenderer.h"
#include "graphics/GfxContext.h"
#include "graphics/InstanceRegistry.h"
#include "graphics/resources/GfxImage.h"


namespace Orvex {

namespace GfxRenderTargetLocal {
namespace {

using RenderTargetRegistry = TInstanceRegistry<CGfxRenderTarget>;

// Shared by the windows, which hand out its address as their view transform.
const Matrix4 kIdentity;

} // namespace
} // namespace GfxRenderTargetLocal

using namespace GfxRenderTargetLocal;

// ---------------------------------------------------------------------------
// Common part

CGfxRenderTarget::CGfxRenderTarget() { RenderTargetRegistry::Add(this); }

CGfxRenderTarget::~CGfxRenderTarget() { RenderTargetRegistry::Remove(this); }

void CGfxRenderTarget::ForEachTarget(const std::function<void(CGfxRenderTarget&)>& visit) {
    RenderTargetRegistry::ForEach(visit);
}

size_t CGfxRenderTarget::GetTargetCount() { return RenderTargetRegistry::Count(); }

bool CGfxRenderTarget::SetOverlay(bool overlay) {
    m_overlay = overlay;
    return true;
}

// Queues a weak reference, so scheduling does not keep a target alive; RenderFrame skips expired
// entries and empties the list after drawing. Fails when no list is published, as after the
// renderer's Shutdown.
bool CGfxRenderTarget::DoAddToRenderer() {
    std::shared_ptr<SGfxRenderTargetList> list = GfxContext::GetRenderTargetList();
    if (!list)
        return false;
    list->targets.push_back(m_self);
    return true;
}

// ---------------------------------------------------------------------------
// Render texture

CGfxRenderTexture::CGfxRenderTexture(const std::string& name, uint32_t width, uint32_t height, bool preserve)
    : m_preserve(preserve), m_width(width), m_height(height), m_name(name) {}

std::shared_ptr<CGfxRenderTexture> CGfxRenderTexture::Make(const std::string& name, uint32_t width, uint32_t height,
                                                           bool preserve) {
    auto target = std::make_shared<CGfxRenderTexture>(name, width, height, preserve);
    // Must follow make_shared, since no shared pointer exists inside the constructor. Without it
    // Create would publish a null target to the image manager.
    target->SetSelf(target);
    return target;
}

CGfxRenderTexture::~CGfxRenderTexture() {
    // The name is withdrawn only if this object published it; a texture that was not created
    // leaves an image of the same name alone.
    if (m_created)
        if (std::shared_ptr<CGfxImageManager> images = GfxContext::GetImageManager())
            images->DetachRenderTexture(m_name);
    m_texture.reset();
}

bool CGfxRenderTexture::SetViewTransform(const Matrix4* matrix) {
    // Null keeps the current matrix and still counts as success.
    if (matrix)
        m_view = *matrix;
    return true;
}

bool CGfxRenderTexture::Create() {
    if (m_created)
        return true;
    std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer();
    if (!renderer)
        return false;
    // The call reports through m_texture: a pointer still null means failure, and the object stays
    // uncreated so that Create can be called again.
    renderer->CreateRenderTexture(m_texture, static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height),
                                  m_name.c_str());
    if (!m_texture)
        return false;
    m_texture->EnableBackupCopy(m_preserve);
    m_created = true;
    // Publishing comes last, once the low-level texture exists and is marked created.
    if (std::shared_ptr<CGfxImageManager> images = GfxContext::GetImageManager())
        images->AttachRenderTexture(std::static_pointer_cast<CGfxRenderTexture>(m_self.lock()));
    return true;
}

bool CGfxRenderTexture::Release() {
    if (std::shared_ptr<CGfxImageManager> images = GfxContext::GetImageManager())
        images->DetachRenderTexture(m_name);
    m_created = false;
    m_texture.reset();
    return true;
}

void CGfxRenderTexture::ReleaseRenderResources() {
    // Noted before Release clears m_created, so that only textures that existed are made again.
    m_recreate = m_created;
    if (m_created)
        Release();
}

void CGfxRenderTexture::RecreateRenderResources() {
    if (m_recreate)
        Create();
    m_recreate = false;
}

// ---------------------------------------------------------------------------
// Window

CGfxRenderWindow::CGfxRenderWindow() {
    // Without a back end the target stays null, and width and height then read as 0.
    if (std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer())
        m_target = renderer->GetDefaultWindow();
}

std::shared_ptr<CGfxRenderWindow> CGfxRenderWindow::Make() {
    auto target = std::make_shared<CGfxRenderWindow>();
    target->SetSelf(target);
    return target;
}

const Matrix4* CGfxRenderWindow::GetViewTransform() { return &kIdentity; }

uint32_t CGfxRenderWindow::DoGetWidth() { return m_target ? m_target->GetWidth() : 0; }

uint32_t CGfxRenderWindow::DoGetHeight() { return m_target ? m_target->GetHeight() : 0; }

// Window 0 means the back end's default window; another number is taken as a native window handle.
bool CGfxRenderWindow::DoSetWindow(int32_t window) {
    if (window == m_window)
        return true;
    m_window = window;
    m_target.reset();
    std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer();
    if (!renderer)
        return false;
    if (window == 0) {
        m_target = renderer->GetDefaultWindow();
    } else {
        SNativeWindow native;
        // The step through uint32_t stops sign extension in 64-bit builds: -2 becomes 0xFFFFFFFE,
        // not 0xFFFFFFFFFFFFFFFE.
        native.handle = static_cast<uintptr_t>(static_cast<uint32_t>(window));
        renderer->CreateRenderWindow(m_target, native);
    }
    return true;
}

bool CGfxRenderWindow::DoResize(uint16_t width, uint16_t height) {
    return m_target ? m_target->Resize(width, height) : false;
}

// m_window is kept, as RecreateRenderResources needs it to find the window again.
void CGfxRenderWindow::ReleaseRenderResources() { m_target.reset(); }

void CGfxRenderWindow::RecreateRenderResources() {
    const int32_t window = m_window;
    // DoSetWindow returns early for an unchanged number, so m_window is first set to a different
    // one: 0 becomes 4, and 7 becomes 0. The call then fetches a target from the new back end.
    m_window = window == 0 ? 4 : 0;
    DoSetWindow(window);
}

} // namespace Orvex
