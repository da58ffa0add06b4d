/*
 * Draws a named image as a textured quad, or leaves the drawing to an animated element when the
 * name yields one. AcquireImageResources matches the held resources to the current state: detached
 * keeps neither vertices nor image, attached with an element leaves both to the element, and
 * attached without one holds a vertex range and the image. Changes to name, colour or texture
 * coordinates mark the range dirty, and PrepareRender then rewrites the vertices, so it has to run
 * before Render. The size stays out of the vertices and enters Render as a scale.
 */
#include "graphics/GfxImage2D.h"

#include "Source/LowLevel/IRenderer.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDrawHelpers.h"
#include "graphics/GfxRenderer.h"
#include "graphics/resources/GfxImage.h"
#include "video/IGfxAnimatedElement.h"

#include <algorithm>

namespace Orvex {

CGfxImage2D::CGfxImage2D() = default;

CGfxImage2D::~CGfxImage2D() { CGfxVertexBufferManager::Release(m_range); }

// --- resources ------------------------------------------------------------------------------

void CGfxImage2D::AcquireImageResources() {
    // DoAttach and DoDetach change the attached flag before calling their hooks, so this one test
    // tells OnAttach from OnDetach. The element is stopped but kept for the next attach.
    if (!IsAttached()) {
        if (m_element)
            m_element->Stop();
        CGfxVertexBufferManager::Release(m_range);
        m_image.reset();
        return;
    }
    if (m_element) {
        // A range or image left over from an earlier plain name is given back here, since the
        // element does its own drawing.
        CGfxVertexBufferManager::Release(m_range);
        m_image.reset();
        m_element->Play();
        return;
    }
    // A valid range is kept, so a new name on an attached drawable reuses its six vertices.
    // Without a low-level renderer nothing is reserved, and Render returns false for a plain image
    // until a later pass through here reserves a range.
    if (GfxContext::GetLowLevelRenderer() && !CGfxVertexBufferManager::IsRangeValid(m_range)) {
        CGfxVertexBufferManager::Reserve(m_range, kVertexFormat, kVertexCount);
        m_range.dirty = true;
    }
    if (std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance())
        m_image = renderer->AcquireImage(m_name);
}

bool CGfxImage2D::OnAttach() {
    AcquireImageResources();
    return true;
}

bool CGfxImage2D::OnDetach() {
    AcquireImageResources();
    return true;
}

void CGfxImage2D::ReleaseRenderResources() {
    if (m_element)
        m_element->ReleaseGraphics();
    CGfxVertexBufferManager::Release(m_range);
}

// The element's graphics come back first because AcquireImageResources calls Play on the element
// of an attached drawable.
void CGfxImage2D::RecreateRenderResources() {
    if (m_element)
        m_element->RestoreGraphics();
    AcquireImageResources();
}

// Rewrites the vertices at once instead of waiting for PrepareRender. Without a valid range, as in
// element mode, nothing happens.
bool CGfxImage2D::OnRendererSwitched() {
    BuildImageVertices();
    return true;
}

// --- image and coordinates --------------------------------------------------------------

bool CGfxImage2D::DoSetImage(const std::string& name) {
    m_name = name;
    // Colour and texture rectangle may have been set before the name, so a new element is given
    // both before AcquireImageResources can start it playing.
    m_element = CreateAnimatedElement(name);
    if (m_element) {
        m_element->SetColor(m_color);
        PassSourceRect();
    }
    AcquireImageResources();
    m_range.dirty = true;
    return false;
}

// Callers check m_element first. Minimum and maximum put the edges in ascending order: corners (1,
// 0) and (0, 1) give the rectangle 0, 0, 1, 1. DoSetTextureRect instead hands the element its
// values in the order given.
void CGfxImage2D::PassSourceRect() {
    const vec2& a = m_uv[0];
    const vec2& b = m_uv[3];
    m_element->SetRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool CGfxImage2D::DoSetTextureCoords(const vec2& topLeft, const vec2& topRight, const vec2& bottomLeft,
                                     const vec2& bottomRight) {
    // PassSourceRect and BuildImageVertices rely on this index order: 0 and 1 are the top corners,
    // 2 and 3 the bottom ones, left before right.
    m_uv[0] = topLeft;
    m_uv[1] = topRight;
    m_uv[2] = bottomLeft;
    m_uv[3] = bottomRight;
    if (m_element)
        PassSourceRect();
    m_range.dirty = true;
    return true;
}

bool CGfxImage2D::DoSetTextureRect(float left, float top, float right, float bottom) {
    if (m_element)
        m_element->SetRect(left, top, right, bottom);
    m_uv[0] = vec2{left, top};
    m_uv[1] = vec2{right, top};
    m_uv[2] = vec2{left, bottom};
    m_uv[3] = vec2{right, bottom};
    m_range.dirty = true;
    return true;
}

// Needs no dirty mark, because Render reads the size anew for each draw.
bool CGfxImage2D::SetSize(float width, float height) {
    m_width = width;
    m_height = height;
    return true;
}

// m_image is empty while detached or in element mode; the renderer is then asked by name, so size
// queries don't depend on being attached. The result is null when there is no renderer either.
std::shared_ptr<IGfxImage> CGfxImage2D::GetImageInterface() {
    if (m_image)
        return m_image;
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    return renderer ? renderer->GetImage(m_name) : nullptr;
}

float CGfxImage2D::DoGetImageWidth() {
    if (m_element)
        return static_cast<float>(m_element->m_frameWidth);
    std::shared_ptr<IGfxImage> image = GetImageInterface();
    return image ? static_cast<float>(image->GetWidth()) : 0.0f;
}

float CGfxImage2D::DoGetImageHeight() {
    if (m_element)
        return static_cast<float>(m_element->m_frameHeight);
    std::shared_ptr<IGfxImage> image = GetImageInterface();
    return image ? static_cast<float>(image->GetHeight()) : 0.0f;
}

bool CGfxImage2D::HasContent() { return m_element != nullptr || GetImageInterface() != nullptr; }

bool CGfxImage2D::DoSetColor(const color& value) {
    if (m_element)
        m_element->SetColor(value);
    // The colour is packed into the vertices, so they must be rewritten. Marking before the base
    // class stores the value is fine, as the vertices are built later.
    m_range.dirty = true;
    return CGfxObject2D::DoSetColor(value);
}

// --- animation --------------------------------------------------------------------------------

bool CGfxImage2D::PlayAnimation(bool looped) { return GfxAnimation::Play(m_element.get(), looped); }
bool CGfxImage2D::StopAnimation() { return GfxAnimation::Stop(m_element.get()); }
bool CGfxImage2D::PauseAnimation() { return GfxAnimation::Pause(m_element.get()); }
bool CGfxImage2D::ResumeAnimation() { return GfxAnimation::Resume(m_element.get()); }
bool CGfxImage2D::IsAnimationPlaying() { return GfxAnimation::IsPlaying(m_element.get()); }
bool CGfxImage2D::IsAnimationPaused() { return GfxAnimation::IsPaused(m_element.get()); }
bool CGfxImage2D::HasAnimationWrapped() { return GfxAnimation::HasWrapped(m_element.get()); }
bool CGfxImage2D::HasAnimationFinished() { return GfxAnimation::HasFinished(m_element.get()); }
bool CGfxImage2D::IsAnimationLooped() { return GfxAnimation::IsLooped(m_element.get()); }
bool CGfxImage2D::SetAnimationLooped(bool looped) { return GfxAnimation::SetLooped(m_element.get(), looped); }
int32_t CGfxImage2D::GetAnimationFrameCount() { return GfxAnimation::GetFrameCount(m_element.get()); }
int32_t CGfxImage2D::GetAnimationFrame() { return GfxAnimation::GetFrame(m_element.get()); }
bool CGfxImage2D::SetAnimationFrame(int32_t frame) { return GfxAnimation::SetFrame(m_element.get(), frame); }
float CGfxImage2D::FrameToTime(int32_t frame) { return GfxAnimation::FrameToTime(m_element.get(), frame); }
int32_t CGfxImage2D::TimeToFrame(float seconds) { return GfxAnimation::TimeToFrame(m_element.get(), seconds); }

void CGfxImage2D::DoUpdate(float timeStep) {
    if (m_element)
        m_element->Update(timeStep);
}

// The source goes straight to the element and is not stored here; a plain image answers false.
bool CGfxImage2D::DoSetTimeSource(const std::shared_ptr<IGfxTimeSource>& source) {
    return m_element ? m_element->SetSyncTimer(source) : false;
}

// --- drawing ------------------------------------------------------------------------------------

void CGfxImage2D::BuildImageVertices() {
    if (!CGfxVertexBufferManager::IsRangeValid(m_range))
        return;
    const uint32_t c = m_color.ToARGB();
    // Mapping works on a copy. Done in place, it would apply the atlas rectangle again to already
    // mapped coordinates at the next rebuild.
    vec2 uv[4] = {m_uv[0], m_uv[1], m_uv[2], m_uv[3]};
    if (m_image)
        m_image->MapUVs(uv, 4);
    // The triangles use corners 0, 1, 2 and 1, 3, 2. They share the diagonal from top-right to
    // bottom-left and have the same winding.
    const SGfxVertex21 vertices[kVertexCount] = {
        {0.0f, 0.0f, 0.0f, c, uv[0].x, uv[0].y}, {1.0f, 0.0f, 0.0f, c, uv[1].x, uv[1].y},
        {0.0f, 1.0f, 0.0f, c, uv[2].x, uv[2].y}, {1.0f, 0.0f, 0.0f, c, uv[1].x, uv[1].y},
        {1.0f, 1.0f, 0.0f, c, uv[3].x, uv[3].y}, {0.0f, 1.0f, 0.0f, c, uv[2].x, uv[2].y},
    };
    CGfxVertexBufferManager::WriteVertices(m_range, 0, kVertexCount, vertices);
    m_range.dirty = false;
}

bool CGfxImage2D::PrepareRender(std::shared_ptr<IRenderer> renderer) {
    if (m_element) {
        m_element->PrepareFrameCall(std::move(renderer));
        return true;
    }
    if (m_range.dirty)
        BuildImageVertices();
    renderer.reset();
    return true;
}

bool CGfxImage2D::Render(std::shared_ptr<IRenderer> renderer) {
    // In element mode no range is held, so a missing range stops only a plain image.
    if (!renderer || (!CGfxVertexBufferManager::IsRangeValid(m_range) && !m_element)) {
        renderer.reset();
        return false;
    }
    IRenderer& r = *renderer;
    SGfx2DRenderStates saved;
    // The scale stands on the left and applies first: at size 200 by 50, corner (1, 1) becomes
    // (200, 50) before the world matrix places it.
    StartDraw2D(r, saved, Matrix4::FromScale(vec3{m_width, m_height, 1.0f}) * *GetWorldTransform(), m_blendMode,
                m_color);
    if (m_tiled) {
        // Both stages get the same addressing, so a mask on stage 1 repeats together with the
        // image on stage 0.
        for (uint8_t stage = 0; stage < 2; ++stage) {
            r.SetTextureWrapU(stage, 0);
            r.SetTextureWrapV(stage, 0);
        }
    }

    if (m_element) {
        m_element->DrawCall(renderer);
    } else {
        std::shared_ptr<ITexture> mask = m_image ? m_image->GetMaskTexture() : nullptr;
        if (mask)
            ApplyMaskStage(r, mask);
        r.SetTexture(0, m_image ? m_image->GetTexture() : nullptr);
        r.SetVertexBuffer(CGfxVertexBufferManager::GetRange(m_range));
        // The start is the quad's place in the shared buffer, and 2 counts triangles, which use up
        // its six vertices.
        r.Render(1, m_range.start, 2);
    }

    FinishDraw2D(r, saved);
    renderer.reset();
    return true;
}

} // namespace Orvex
