/*
 * Collects coloured triangles or lines from the caller and draws them as one indexed batch.
 * Geometry is gathered between Begin and End in plain arrays, which stay the source of truth;
 * WriteGeometry copies them into ranges of the shared vertex and index pools. Losing the ranges on
 * detach or resource release therefore loses no geometry. The m_dirty flag links the steps:
 * changes set it, a complete write clears it, and Render refuses to draw while it is set.
 */
#include "graphics/GfxOverlayGeometry.h"

#include "Source/LowLevel/IRenderer.h"
#include "Source/LowLevel/IRendererRes.h"

#include <cstring>

namespace Orvex {

namespace GfxOverlayGeometryLocal {
namespace {

// Position and diffuse colour: x, y, z floats and a packed ARGB word.
constexpr int32_t kVertexFormat = 5;
// Three 4-byte floats and the 4-byte colour. WriteGeometry places the colour at byte 12, so size,
// offset and vertex format must change together.
constexpr size_t kVertexBytes = 16;

// Stage codes of the renderer interface: argument 3 the vertex colour,
// operation 3 "first argument only".
constexpr int32_t kArgDiffuse = 3;
constexpr int32_t kOpSelectFirst = 3;

// Multiplies channel by channel, alpha included: (1, 0.5, 0, 1) with tint (0.5, 0.5, 0.5, 1) gives
// (0.5, 0.25, 0, 1).
color Modulate(const color& a, const color& b)
{
    return color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace
} // namespace GfxOverlayGeometryLocal

using namespace GfxOverlayGeometryLocal;

CGfxOverlayGeometry::~CGfxOverlayGeometry()
{
    GiveRangesBack();
}

bool CGfxOverlayGeometry::Begin(int32_t primitive)
{
    if (m_building)
        return false;
    // An unknown primitive code is ignored and the previous type stays, but the build still
    // begins.
    if (primitive == kTriangleList || primitive == kLineList)
        m_primitive = primitive;
    m_positions.clear();
    m_colors.clear();
    m_indices.clear();
    m_primitiveCount = 0;
    m_building = true;
    return true;
}

void CGfxOverlayGeometry::AddVertex(const vec2& position)
{
    m_positions.push_back(position);
}

void CGfxOverlayGeometry::AddColor(const color& value)
{
    m_colors.push_back(value);
}

void CGfxOverlayGeometry::AddIndex(uint16_t index)
{
    m_indices.push_back(index);
    if (m_building) {
        const size_t per = m_primitive == kTriangleList ? 3 : 2;
        // Integer division counts complete primitives only: 7 indices make 2 triangles, and the
        // seventh is not drawn.
        m_primitiveCount = static_cast<int32_t>(m_indices.size() / per);
    }
}

bool CGfxOverlayGeometry::End()
{
    if (!m_building)
        return false;
    m_building = false;
    // Colours are optional, but if given there must be one per vertex, because WriteGeometry reads
    // both arrays by the same index. Three positions with two colours discard the whole build.
    if (!m_colors.empty() && m_colors.size() != m_positions.size()) {
        ClearGeometry();
        return false;
    }
    m_dirty = true;
    return true;
}

void CGfxOverlayGeometry::ClearGeometry()
{
    GiveRangesBack();
    m_positions.clear();
    m_colors.clear();
    m_indices.clear();
    m_primitiveCount = 0;
    m_dirty = true;
}

bool CGfxOverlayGeometry::SetTextureEnabled(bool enabled)
{
    m_textureEnabled = enabled;
    return true;
}

bool CGfxOverlayGeometry::DoSetColor(const color& value)
{
    // The tint is multiplied into each stored vertex colour, so a new tint means rewriting the
    // vertices.
    m_dirty = true;
    return CGfxObject2D::DoSetColor(value);
}

void CGfxOverlayGeometry::GiveRangesBack()
{
    CGfxVertexBufferManager::Release(m_vertices);
    CGfxIndexBufferManager::Release(m_indexRange);
    // Fresh handles also clear the old start and count, so later code can't compare against a
    // range that was given back.
    m_vertices = VertexRangeHandle{};
    m_indexRange = VertexRangeHandle{};
}

bool CGfxOverlayGeometry::WriteGeometry()
{
    const int32_t vertexCount = static_cast<int32_t>(m_positions.size());
    const int32_t indexCount = static_cast<int32_t>(m_indices.size());
    // Empty geometry gives its ranges back and leaves m_dirty as it was.
    if (vertexCount == 0 || indexCount == 0) {
        GiveRangesBack();
        return false;
    }
    // Ranges are reserved again only when the count differs, so a mere colour change rewrites the
    // data in place.
    if (!CGfxVertexBufferManager::IsRangeValid(m_vertices) || m_vertices.count != vertexCount)
        if (!CGfxVertexBufferManager::Reserve(m_vertices, kVertexFormat, vertexCount))
            return false;
    if (!CGfxIndexBufferManager::IsRangeValid(m_indexRange) || m_indexRange.count != indexCount)
        if (!CGfxIndexBufferManager::Reserve(m_indexRange, indexCount, false))
            return false;

    std::vector<uint8_t> bytes(static_cast<size_t>(vertexCount) * kVertexBytes);
    const color white{1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < m_positions.size(); ++i) {
        const float xyz[3] = {m_positions[i].x, m_positions[i].y, 0.0f};
        const uint32_t argb = Modulate(m_colors.empty() ? white : m_colors[i], m_color).ToARGB();
        std::memcpy(&bytes[i * kVertexBytes], xyz, sizeof xyz);
        // Vertex 2 starts at byte 32 and its colour at byte 44.
        std::memcpy(&bytes[i * kVertexBytes + 12], &argb, sizeof argb);
    }
    // Indices are relative to the vertex range's first vertex.
    if (!CGfxVertexBufferManager::WriteVertices(m_vertices, 0, vertexCount, bytes.data()) ||
        !CGfxIndexBufferManager::WriteIndices(m_indexRange, 0, indexCount, m_indices.data()))
        return false;
    // Reached only after both writes succeeded. The failure exits above leave m_dirty uncleared,
    // so a pending change is tried again at the next PrepareRender.
    m_vertices.dirty = m_indexRange.dirty = false;
    m_dirty = false;
    return true;
}

bool CGfxOverlayGeometry::PrepareRender(std::shared_ptr<IRenderer> renderer)
{
    if (m_dirty || m_vertices.dirty || m_indexRange.dirty)
        WriteGeometry();
    return true;
}

bool CGfxOverlayGeometry::Render(std::shared_ptr<IRenderer> renderer)
{
    // An unfinished build, no complete primitive, a missing range or unwritten changes each skip
    // the draw before any render state is touched.
    if (!renderer || m_building || m_primitiveCount <= 0 || !CGfxVertexBufferManager::IsRangeValid(m_vertices) ||
        !CGfxIndexBufferManager::IsRangeValid(m_indexRange) || m_dirty)
        return false;
    IRenderer& r = *renderer;
    SGfx2DRenderStates saved;
    saved.Save(r);
    r.SetWorldTransform(*GetWorldTransform());
    r.EnableZBuffer(false);
    ApplyBlendMode(r, m_blendMode, m_color);
    // Without a texture the stage passes on the vertex colour alone, which already contains the
    // tint. With texturing enabled, stage 0 is left as it stands.
    if (!m_textureEnabled) {
        r.SetTexture(0, nullptr);
        r.SetColorArg(0, 0, kArgDiffuse);
        r.SetAlphaArg(0, 0, kArgDiffuse);
        r.SetColorOp(0, kOpSelectFirst);
        r.SetAlphaOp(0, kOpSelectFirst);
    }
    r.SetVertexBuffer(CGfxVertexBufferManager::GetRange(m_vertices));
    r.SetIndexBuffer(CGfxIndexBufferManager::GetRange(m_indexRange));
    // The vertex start is passed along because the indices count from the range's first vertex,
    // not from the start of the shared buffer.
    r.RenderIndexed(m_primitive, m_vertices.start, m_vertices.count, m_indexRange.start, m_primitiveCount);
    saved.Restore(r);
    return true;
}

bool CGfxOverlayGeometry::OnDetach()
{
    GiveRangesBack();
    // The arrays survive the detach, so this mark is what makes the next PrepareRender reserve and
    // fill new ranges.
    m_dirty = true;
    return true;
}

void CGfxOverlayGeometry::ReleaseRenderResources()
{
    GiveRangesBack();
}

void CGfxOverlayGeometry::RecreateRenderResources()
{
    m_dirty = true;
}

// Writes at once, whether or not anything is marked dirty, since the switch itself is the reason
// to refill the ranges.
bool CGfxOverlayGeometry::OnRendererSwitched()
{
    WriteGeometry();
    return true;
}

} // namespace Orvex
