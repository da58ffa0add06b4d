/*
 * Turns an array of particle records into textured quads and draws them in one indexed call.
 * Setters and attachment only mark the vertices or indices dirty; PrepareRender rebuilds what is
 * dirty, and Render draws from the pool ranges without building anything. Vertices are assembled
 * in a scratch buffer shared by the emitters and copied into the emitter's own range. With a
 * particle source the array is read live, so its size can change between PrepareRender and Render,
 * and the number of quads built is remembered to bound the draw.
 */
#include "graphics/GfxParticleEmitter2D.h"

#include "Source/LowLevel/IRenderer.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDrawHelpers.h"
#include "graphics/GfxRenderer.h"
#include "graphics/resources/GfxImage.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace GfxParticleEmitter2DLocal {
namespace {

// Vertices assembled for one build, shared by all emitters.
CGfxScratchBuffer g_emitterScratch;
// Index lists by quad count; every emitter fills its range with the same
// pattern.
std::vector<uint16_t> g_emitterIndices;

// The most particles whose block capacity 16-bit indices still address.
constexpr uint32_t kEmitterMaxParticles =
    (CGfxParticleEmitter2D::kMaxQuads / CGfxParticleEmitter2D::kBlock) * CGfxParticleEmitter2D::kBlock - 1;

} // namespace
} // namespace GfxParticleEmitter2DLocal

using namespace GfxParticleEmitter2DLocal;

CGfxParticleEmitter2D::CGfxParticleEmitter2D() { g_emitterScratch.Retain(); }

CGfxParticleEmitter2D::~CGfxParticleEmitter2D() {
    CGfxVertexBufferManager::Release(m_vertices);
    CGfxIndexBufferManager::Release(m_indices);
    m_image.reset();
    g_emitterScratch.Drop();
}

// A full block is added even when the count is an exact multiple: 0 and 29 give 30, 30 gives 60.
// An attached emitter without particles therefore still asks for a range that isn't empty.
uint32_t CGfxParticleEmitter2D::CapacityFor(size_t particles) {
    return static_cast<uint32_t>((particles / kBlock) * kBlock + kBlock);
}

// The cap is 16379: 16384 quads hold 546 whole blocks, 16380 quads, less one. CapacityFor(16379)
// is 16380, or 65520 vertices; one more particle would ask for 16410 quads, beyond 16-bit indices.
uint32_t CGfxParticleEmitter2D::GetDrawnCount() const {
    return static_cast<uint32_t>(std::min<size_t>(GetParticles().size(), kEmitterMaxParticles));
}

// A source that answers null falls back to the copied particles, which SetParticleSource emptied,
// so nothing is drawn. The reference may point into the source's own array and should not be kept
// beyond the current step.
const std::vector<SParticleRenderData>& CGfxParticleEmitter2D::GetParticles() const {
    if (m_source)
        if (const std::vector<SParticleRenderData>* particles = m_source())
            return *particles;
    return m_particles;
}

void CGfxParticleEmitter2D::ReserveRanges(uint32_t quads) {
    CGfxVertexBufferManager::Reserve(m_vertices, kVertexFormat, static_cast<int32_t>(4 * quads));
    CGfxIndexBufferManager::Reserve(m_indices, static_cast<int32_t>(6 * quads), false);
}

// --- settings -----------------------------------------------------------------------------------

bool CGfxParticleEmitter2D::DoSetImageName(const std::string& name) {
    m_imageName = name;
    // Texture coordinates are mapped through the image when the vertices are built, so another
    // image makes them stale.
    m_vertices.dirty = true;
    // While detached only the name is kept; OnAttach fetches the image for it.
    if (IsAttached()) {
        std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
        m_image = renderer ? renderer->AcquireImage(m_imageName) : nullptr;
    }
    return true;
}

bool CGfxParticleEmitter2D::DoSetParticles(const std::vector<SParticleRenderData>& particles) {
    // Only the particles a frame draws are kept: an emitter of the largest
    // effects holds four times as many as 16-bit indices address, and
    // copying them all every frame costs more than the frame's other work.
    const size_t kept = std::min<size_t>(particles.size(), kEmitterMaxParticles);
    m_particles.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(kept));
    m_source = nullptr;
    m_vertices.dirty = true;
    return true;
}

void CGfxParticleEmitter2D::SetParticleSource(ParticleSource source) {
    // A source gone draws nothing, not what was copied before it.
    m_particles.clear();
    // The copy is not needed while a source is in use, so its memory is offered back as well.
    m_particles.shrink_to_fit();
    m_source = std::move(source);
    m_vertices.dirty = true;
}

bool CGfxParticleEmitter2D::DoSetColor(const color& value) {
    // The drawable's colour is multiplied into each vertex, so a new colour needs a rebuild.
    m_vertices.dirty = true;
    return CGfxObject2D::DoSetColor(value);
}

// --- attachment ---------------------------------------------------------------------------------

bool CGfxParticleEmitter2D::OnAttach() {
    // Without a back end the reservation is left to BuildParticleVertices, which finds no valid
    // range and reserves one then.
    if (GfxContext::GetLowLevelRenderer())
        ReserveRanges(CapacityFor(GetDrawnCount()));
    if (std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance())
        m_image = renderer->AcquireImage(m_imageName);
    m_vertices.dirty = true;
    m_indices.dirty = true;
    return true;
}

bool CGfxParticleEmitter2D::OnDetach() {
    CGfxVertexBufferManager::Release(m_vertices);
    CGfxIndexBufferManager::Release(m_indices);
    m_image.reset();
    return true;
}

void CGfxParticleEmitter2D::RecreateRenderResources() {
    // The pools come back empty after a renderer switch.
    m_vertices.dirty = true;
    m_indices.dirty = true;
}

// --- building -----------------------------------------------------------------------------------

bool CGfxParticleEmitter2D::BuildParticleVertices() {
    // An invalid range counts as 0 quads held. As CapacityFor gives at least 30, a lost range is
    // reserved again here.
    const uint32_t held = CGfxVertexBufferManager::IsRangeValid(m_vertices) ? uint32_t(m_vertices.count) / 4 : 0;
    const uint32_t count = GetDrawnCount();
    const uint32_t needed = CapacityFor(count);
    // Any difference reserves again, downwards too: 45 particles hold 60 quads, and a drop to 29
    // brings that to 30. Between 30 and 59 the ranges stay as they are.
    if (held != needed) {
        ReserveRanges(needed);
        // ReserveRanges renews the index range along with the vertex range, so the index pattern
        // has to be written again.
        m_indices.dirty = true;
    }
    if (!CGfxVertexBufferManager::IsRangeValid(m_vertices))
        return false;

    const std::vector<SParticleRenderData>& particles = GetParticles();
    // The scratch memory is shared, so its contents count only until WriteVertices below has taken
    // them.
    auto* vertices = static_cast<SGfxVertex21*>(g_emitterScratch.Get(sizeof(SGfxVertex21) * 4 * count));
    // Corner order matches the uv array below and the index pattern: 0 and 1 share the top edge, 2
    // and 3 the bottom edge.
    static constexpr float kCorner[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    for (uint32_t i = 0; i < count; ++i) {
        const SParticleRenderData& p = particles[i];
        const float hw = p.width * 0.5f;
        const float hh = p.height * 0.5f;
        // Rotation is in radians and turns the quad about its centre. Unrotated, a particle of 10
        // by 4 at (100, 50) gets the corners (95, 48), (105, 48), (95, 52) and (105, 52).
        const float co = std::cos(p.rotation);
        const float si = std::sin(p.rotation);
        const uint32_t argb =
            color{p.red * m_color.r, p.green * m_color.g, p.blue * m_color.b, p.alpha * m_color.a}.ToARGB();
        vec2 uv[4] = {{p.uLeft, p.vTop}, {p.uRight, p.vTop}, {p.uLeft, p.vBottom}, {p.uRight, p.vBottom}};
        if (m_image)
            m_image->MapUVs(uv, 4);
        for (int corner = 0; corner < 4; ++corner) {
            const float a = kCorner[corner][0] * hw;
            const float b = kCorner[corner][1] * hh;
            vertices[4 * i + corner] = {p.x + a * co - b * si, p.y + a * si + b * co, 0.0f, argb,
                                        uv[corner].x,          uv[corner].y};
        }
    }
    // A failed write leaves the dirty flag and m_built as they were, so the next PrepareRender
    // tries again.
    if (count > 0 && !CGfxVertexBufferManager::WriteVertices(m_vertices, 0, static_cast<int32_t>(4 * count), vertices))
        return false;
    m_built = count;
    m_vertices.dirty = false;
    return true;
}

bool CGfxParticleEmitter2D::BuildParticleIndices() {
    if (!CGfxIndexBufferManager::IsRangeValid(m_indices))
        return false;
    // The whole range is filled, not just the quads in use, so a count that changes within its
    // block needs no new indices.
    const auto quads = static_cast<uint32_t>(m_indices.count / 6);
    // The shared list only grows, and any shorter range uses its beginning. Quad 2 adds 8, 9, 10
    // and 9, 11, 10: two triangles sharing the edge from 9 to 10.
    if (g_emitterIndices.size() < size_t(6) * quads) {
        for (auto q = static_cast<uint32_t>(g_emitterIndices.size() / 6); q < quads; ++q) {
            const auto b = static_cast<uint16_t>(4 * q);
            for (uint16_t index :
                 {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2)})
                g_emitterIndices.push_back(index);
        }
    }
    if (!CGfxIndexBufferManager::WriteIndices(m_indices, 0, static_cast<int32_t>(6 * quads), g_emitterIndices.data()))
        return false;
    m_indices.dirty = false;
    return true;
}

bool CGfxParticleEmitter2D::PrepareRender(std::shared_ptr<IRenderer> renderer) {
    renderer.reset();
    if (GetParticles().empty()) {
        m_built = 0;
        return true;
    }
    // Vertices go first: building them may replace the index range and mark the indices dirty for
    // the next step. Failures are not reported here; Render checks the ranges itself.
    if (m_vertices.dirty)
        BuildParticleVertices();
    if (m_indices.dirty)
        BuildParticleIndices();
    return true;
}

// --- drawing ------------------------------------------------------------------------------------

bool CGfxParticleEmitter2D::Render(std::shared_ptr<IRenderer> renderer) {
    if (m_built == 0 || GetParticles().empty()) {
        renderer.reset();
        return true;
    }
    if (!renderer || !CGfxVertexBufferManager::IsRangeValid(m_vertices) ||
        !CGfxIndexBufferManager::IsRangeValid(m_indices)) {
        renderer.reset();
        return false;
    }
    IRenderer& r = *renderer;
    SGfx2DRenderStates saved;
    // The saved states link this call to FinishDraw2D below, so no return may come between the
    // two.
    StartDraw2D(r, saved, *GetWorldTransform(), m_blendMode, m_color);

    if (std::shared_ptr<ITexture> mask = m_image ? m_image->GetMaskTexture() : nullptr)
        ApplyMaskStage(r, mask);
    r.SetTexture(0, m_image ? m_image->GetTexture() : nullptr);
    r.SetVertexBuffer(CGfxVertexBufferManager::GetRange(m_vertices));
    r.SetIndexBuffer(CGfxIndexBufferManager::GetRange(m_indices));
    // No more than the vertices were built of (a source may hold more by
    // now) nor than there are now.
    const uint32_t drawn = std::min({m_built, GetDrawnCount(), static_cast<uint32_t>(m_vertices.count / 4)});
    // Each quad is two triangles. With 45 particles built, a source now holding 20 and room for
    // 60, the smallest count wins and 40 triangles are drawn.
    r.RenderIndexed(1, m_vertices.start, m_vertices.count, m_indices.start, static_cast<int32_t>(2 * drawn));

    FinishDraw2D(r, saved);
    renderer.reset();
    return true;
}

} // namespace Orvex
