#include "graphics/GfxCustom2D.h"

#include "Source/LowLevel/IRenderer.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDrawHelpers.h"
#include "graphics/GfxRenderer.h"
#include "graphics/resources/GfxImage.h"
#include "video/IGfxAnimatedElement.h"

#include <algorithm>

namespace Orvex {

namespace GfxCustom2DLocal {
namespace {

// One vertex of format 37: position, packed colour, two coordinate pairs
// (32 bytes).
struct SCustomVertex {
    float x, y, z;
    uint32_t diffuse;
    float u1, v1;
    float u2, v2;
};
static_assert(sizeof(SCustomVertex) == 32, "format 37 vertices are 32 bytes");

// One vertex array per build, shared by the drawables of each class.
CGfxScratchBuffer g_customScratch;
CGfxScratchBuffer g_animatedScratch;

const color kCustomWhite{1.0f, 1.0f, 1.0f, 1.0f};

std::shared_ptr<CGfxImage> AcquireNamedImage(const std::string& name) {
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    return renderer ? renderer->AcquireImage(name) : nullptr;
}

uint32_t TintedArgb(const color& vertex, const color& tint) {
    return color{vertex.r * tint.r, vertex.g * tint.g, vertex.b * tint.b, vertex.a * tint.a}.ToARGB();
}

vec2 MapThrough(const std::shared_ptr<CGfxImage>& image, const vec2& uv) { return image ? image->MapUV(uv) : uv; }

} // namespace
} // namespace GfxCustom2DLocal

using namespace GfxCustom2DLocal;

// ---------------------------------------------------------------------------
// The geometry protocol

CGfxCustomGeometry2D::~CGfxCustomGeometry2D() { ReleaseRanges(); }

void CGfxCustomGeometry2D::ReleaseRanges() {
    CGfxVertexBufferManager::Release(m_vertexRange);
    CGfxIndexBufferManager::Release(m_indexRange);
}

bool CGfxCustomGeometry2D::Allocate(int32_t primitiveType, int32_t vertexCount, int32_t primitiveCount) {
    m_primitiveType = primitiveType;
    // Counts beyond what 16-bit indices address are cut.
    const auto vertices = static_cast<size_t>(std::clamp(vertexCount, 0, kMaxVertices));
    const int64_t perPrimitive = primitiveType == kTriangleList ? 3 : 2;
    const auto indexCount = static_cast<size_t>(
        std::clamp<int64_t>(int64_t(std::max(primitiveCount, 0)) * perPrimitive, 0, 3 * kMaxVertices));
    if (m_positions.size() < vertices)
        m_positions.resize(vertices, vec2{0.0f, 0.0f});
    m_colors.resize(vertices, kCustomWhite);
    if (m_uv1.size() < vertices)
        m_uv1.resize(vertices, vec2{0.0f, 0.0f});
    if (m_uv2.size() < vertices && m_twoSets)
        m_uv2.resize(vertices, vec2{0.0f, 0.0f});
    if (m_indices.size() < indexCount)
        m_indices.resize(indexCount, 0);
    return true;
}

bool CGfxCustomGeometry2D::Begin(int32_t primitiveType) {
    if (m_building || m_updating)
        return false;
    if (primitiveType == kTriangleList || primitiveType == kLineList)
        m_primitiveType = primitiveType;
    m_positions.clear();
    m_colors.clear();
    m_indices.clear();
    m_uv1.clear();
    m_uv2.clear();
    m_primitiveCount = 0;
    m_building = true;
    return true;
}

bool CGfxCustomGeometry2D::End() {
    if (!m_building || m_updating)
        return false;
    if (!m_colors.empty() && m_colors.size() != m_positions.size()) {
        m_building = false;
        ClearGeometry();
        return false;
    }
    m_building = false;
    m_dirty = true;
    return true;
}

bool CGfxCustomGeometry2D::BeginUpdate() {
    if (m_building || m_updating)
        return false;
    std::fill(std::begin(m_counters), std::end(m_counters), 0u);
    m_updating = true;
    return true;
}

bool CGfxCustomGeometry2D::EndUpdate() {
    if (m_building || !m_updating || !GfxContext::GetLowLevelRenderer())
        return false;
    m_updating = false;
    m_dirty = true;
    return true;
}

void CGfxCustomGeometry2D::ClearGeometry() {
    ReleaseRanges();
    m_positions.clear();
    m_colors.clear();
    m_indices.clear();
    m_uv1.clear();
    m_uv2.clear();
    DropFirstImage();
    m_primitiveCount = 0;
}

template <class T>
void CGfxCustomGeometry2D::AddElement(std::vector<T>& array, EArray which, const T& value) {
    if (m_building) {
        array.push_back(value);
    } else if (m_updating) {
        uint32_t& counter = m_counters[which];
        if (counter < array.size())
            array[counter++] = value;
    }
}

void CGfxCustomGeometry2D::AddVertex(const vec2& position) { AddElement(m_positions, kPositions, position); }

void CGfxCustomGeometry2D::AddColor(const color& value) { AddElement(m_colors, kColors, value); }

void CGfxCustomGeometry2D::AddTexCoord(const vec2& uv) { AddElement(m_uv1, kUv1, uv); }

void CGfxCustomGeometry2D::CountPrimitives() {
    const size_t perPrimitive = m_primitiveType == kTriangleList ? 3 : 2;
    m_primitiveCount = static_cast<int32_t>(m_indices.size() / perPrimitive);
}

void CGfxCustomGeometry2D::AddIndex(uint16_t index) {
    AddElement(m_indices, kIndices, index);
    if (m_building)
        CountPrimitives();
}

void CGfxCustomGeometry2D::AddTriangle(uint16_t a, uint16_t b, uint16_t c) {
    if (m_building) {
        m_indices.insert(m_indices.end(), {a, b, c});
        CountPrimitives();
    } else if (m_updating) {
        uint32_t& counter = m_counters[kIndices];
        if (size_t(counter) + 3 <= m_indices.size()) {
            m_indices[counter++] = a;
            m_indices[counter++] = b;
            m_indices[counter++] = c;
        }
    }
}

void CGfxCustomGeometry2D::AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

bool CGfxCustomGeometry2D::DoSetColor(const color& value) {
    m_dirty = true;
    return CGfxObject2D::DoSetColor(value);
}

bool CGfxCustomGeometry2D::PrepareGeometry() {
    const size_t count = m_positions.size();
    if (m_colors.empty())
        m_colors.assign(count, kCustomWhite);
    if (m_uv1.empty())
        m_uv1.assign(count, vec2{0.0f, 0.0f});
    if (m_twoSets && m_uv2.empty())
        m_uv2.assign(count, vec2{0.0f, 0.0f});
    if (m_colors.size() != count || m_uv1.size() != count || (m_twoSets && m_uv2.size() != count))
        return false;
    // Indices must stay within the vertices the back end is given.
    if (count > size_t(kMaxVertices) ||
        std::any_of(m_indices.begin(), m_indices.end(), [&](uint16_t index) { return index >= count; }))
        return false;
    return GfxContext::GetLowLevelRenderer() != nullptr;
}

bool CGfxCustomGeometry2D::ReserveRanges(int32_t format) {
    const auto vertices = static_cast<int32_t>(m_positions.size());
    const auto indices = static_cast<int32_t>(m_indices.size());
    if (!CGfxVertexBufferManager::IsRangeValid(m_vertexRange) || m_vertexRange.count != vertices)
        CGfxVertexBufferManager::Reserve(m_vertexRange, format, vertices);
    if (!CGfxIndexBufferManager::IsRangeValid(m_indexRange) || m_indexRange.count != indices)
        CGfxIndexBufferManager::Reserve(m_indexRange, indices, false);
    return CGfxVertexBufferManager::IsRangeValid(m_vertexRange) && CGfxIndexBufferManager::IsRangeValid(m_indexRange);
}

bool CGfxCustomGeometry2D::WriteGeometry(const void* vertices) {
    if (!CGfxVertexBufferManager::WriteVertices(m_vertexRange, 0, static_cast<int32_t>(m_positions.size()), vertices) ||
        !CGfxIndexBufferManager::WriteIndices(m_indexRange, 0, static_cast<int32_t>(m_indices.size()),
                                              m_indices.data()))
        return false;
    m_dirty = false;
    return true;
}

void CGfxCustomGeometry2D::DrawGeometry(IRenderer& renderer) {
    // No more primitives than the index range holds.
    const int32_t perPrimitive = m_primitiveType == kTriangleList ? 3 : 2;
    const int32_t primitives = std::clamp(m_primitiveCount, 0, m_indexRange.count / perPrimitive);
    renderer.SetVertexBuffer(CGfxVertexBufferManager::GetRange(m_vertexRange));
    renderer.SetIndexBuffer(CGfxIndexBufferManager::GetRange(m_indexRange));
    renderer.RenderIndexed(m_primitiveType, m_vertexRange.start, m_vertexRange.count, m_indexRange.start, primitives);
}

// ---------------------------------------------------------------------------
// Custom geometry with two textures

CGfxCustom2D::CGfxCustom2D() : CGfxCustomGeometry2D(true) { g_customScratch.Retain(); }

CGfxCustom2D::~CGfxCustom2D() { g_customScratch.Drop(); }

void CGfxCustom2D::AddTexCoord2(const vec2& uv) { AddElement(m_uv2, kUv2, uv); }

bool CGfxCustom2D::SetTexture(const std::string& name) {
    m_textureName = name;
    m_dirty = true;
    if (IsAttached())
        m_image = AcquireNamedImage(name);
    return true;
}

bool CGfxCustom2D::SetTexture2(const std::string& name) {
    m_texture2Name = name;
    m_dirty = true;
    if (IsAttached())
        m_image2 = AcquireNamedImage(name);
    return true;
}

bool CGfxCustom2D::SetTextureEnabled(bool enabled) {
    m_textureEnabled = enabled;
    return true;
}

bool CGfxCustom2D::SetTexture2Enabled(bool enabled) {
    m_texture2Enabled = enabled;
    return true;
}

bool CGfxCustom2D::SetTexture2AlphaOp(int32_t op) {
    m_texture2AlphaOp = op;
    return true;
}

bool CGfxCustom2D::SetTexture2ColorOp(int32_t op) {
    m_texture2ColorOp = op;
    return true;
}

bool CGfxCustom2D::IsVisible() {
    if (m_textureEnabled && m_texture2Enabled)
        return CGfxObject::IsVisible();
    return CGfxObject2D::IsVisible();
}

bool CGfxCustom2D::OnAttach() {
    m_dirty = true;
    if (CGfxRenderer::GetInstance()) {
        m_image = AcquireNamedImage(m_textureName);
        m_image2 = AcquireNamedImage(m_texture2Name);
    }
    return true;
}

bool CGfxCustom2D::OnDetach() {
    m_image.reset();
    m_image2.reset();
    ReleaseRanges();
    return true;
}

bool CGfxCustom2D::BuildCustomVertices() {
    if (m_positions.empty()) {
        m_dirty = false;
        return true;
    }
    if (!PrepareGeometry() || !ReserveRanges(kVertexFormat))
        return false;
    const size_t count = m_positions.size();
    auto* vertices = static_cast<SCustomVertex*>(g_customScratch.Get(sizeof(SCustomVertex) * count));
    for (size_t i = 0; i < count; ++i) {
        const vec2 uv1 = MapThrough(m_image, m_uv1[i]);
        const vec2 uv2 = MapThrough(m_image2, m_uv2[i]);
        vertices[i] = {
            m_positions[i].x, m_positions[i].y, 0.0f, TintedArgb(m_colors[i], m_color), uv1.x, uv1.y, uv2.x, uv2.y};
    }
    return WriteGeometry(vertices);
}

bool CGfxCustom2D::PrepareRender(std::shared_ptr<IRenderer> renderer) {
    renderer.reset();
    if (!m_positions.empty() && m_dirty)
        BuildCustomVertices();
    return true;
}

bool CGfxCustom2D::Render(std::shared_ptr<IRenderer> renderer) {
    if (!renderer || m_positions.empty() || !CGfxVertexBufferManager::IsRangeValid(m_vertexRange) ||
        !CGfxIndexBufferManager::IsRangeValid(m_indexRange)) {
        renderer.reset();
        return false;
    }
    IRenderer& r = *renderer;
    SGfxStageStates stages;
    stages.Save(r);
    SGfx2DRenderStates saved;
    // Colour fill is not honoured here: it draws as alpha blending.
    StartDraw2D(r, saved, *GetWorldTransform(), m_blendMode == kBlendColorFill ? kBlendAlpha : m_blendMode, m_color);

    uint8_t next = 1;
    if (m_textureEnabled) {
        r.SetTexture(0, m_image ? m_image->GetTexture() : nullptr);
        if (std::shared_ptr<ITexture> mask = m_image ? m_image->GetMaskTexture() : nullptr) {
            ApplyMaskStage(r, mask);
            r.SetTexCoordsIndex(1, 0);
            next = 2;
        }
    } else {
        r.SetTexture(0, nullptr);
    }
    if (m_texture2Enabled && m_image2) {
        const uint8_t k = next;
        r.SetTexture(k, m_image2->GetTexture());
        r.SetTexCoordsIndex(k, 1);
        if (std::shared_ptr<ITexture> mask = m_image2->GetMaskTexture()) {
            r.SetAlphaOp(k, 0);
            r.SetColorArg(k, 0, 1);
            r.SetColorArg(k, 1, 0);
            r.SetColorOp(k, m_texture2ColorOp);
            r.EnableStage(k, true);
            const auto m = static_cast<uint8_t>(k + 1);
            r.EnableStage(m, true);
            r.SetTexture(m, mask);
            r.SetTexCoordsIndex(m, 1);
            r.SetAlphaArg(m, 0, 4);
            r.SetAlphaArg(m, 1, 0);
            r.SetAlphaOp(m, m_texture2AlphaOp);
            r.SetColorArg(m, 0, 0);
            r.SetColorOp(m, 3);
        } else {
            r.SetAlphaOp(k, m_texture2AlphaOp);
            r.SetColorOp(k, m_texture2ColorOp);
            r.EnableStage(k, true);
        }
    } else {
        r.SetTexture(next, nullptr);
        r.EnableStage(next, false);
    }

    DrawGeometry(r);

    saved.Restore(r);
    stages.Restore(r);
    for (uint8_t stage = 0; stage < SGfxStageStates::kStages; ++stage)
        r.SetTexture(stage, nullptr);
    renderer.reset();
    return true;
}

// ---------------------------------------------------------------------------
// Custom geometry with one animated texture

CGfxAnimatedCustom2D::CGfxAnimatedCustom2D() : CGfxCustomGeometry2D(false) { g_animatedScratch.Retain(); }

CGfxAnimatedCustom2D::~CGfxAnimatedCustom2D() {
    if (m_element)
        m_element->Stop();
    g_animatedScratch.Drop();
}

bool CGfxAnimatedCustom2D::SetTexture(const std::string& name) {
    m_textureName = name;
    m_dirty = true;
    if (m_element)
        m_element->Stop();
    m_element = CreateAnimatedElement(name);
    if (IsAttached()) {
        if (m_element)
            m_element->Play();
        else
            m_image = AcquireNamedImage(name);
    }
    return true;
}

bool CGfxAnimatedCustom2D::OnAttach() {
    m_dirty = true;
    if (CGfxRenderer::GetInstance())
        m_image = AcquireNamedImage(m_textureName);
    if (m_element)
        m_element->Play();
    return true;
}

bool CGfxAnimatedCustom2D::OnDetach() {
    if (m_element)
        m_element->Stop();
    m_image.reset();
    ReleaseRanges();
    return true;
}

bool CGfxAnimatedCustom2D::PlayAnimation(bool looped) { return GfxAnimation::Play(m_element.get(), looped); }
bool CGfxAnimatedCustom2D::StopAnimation() { return GfxAnimation::Stop(m_element.get()); }
bool CGfxAnimatedCustom2D::PauseAnimation() { return GfxAnimation::Pause(m_element.get()); }
bool CGfxAnimatedCustom2D::ResumeAnimation() { return GfxAnimation::Resume(m_element.get()); }
bool CGfxAnimatedCustom2D::IsAnimationPlaying() { return GfxAnimation::IsPlaying(m_element.get()); }
bool CGfxAnimatedCustom2D::IsAnimationPaused() { return GfxAnimation::IsPaused(m_element.get()); }
bool CGfxAnimatedCustom2D::IsAnimationLooped() { return GfxAnimation::IsLooped(m_element.get()); }
bool CGfxAnimatedCustom2D::SetAnimationLooped(bool looped) { return GfxAnimation::SetLooped(m_element.get(), looped); }
int32_t CGfxAnimatedCustom2D::GetAnimationFrameCount() { return GfxAnimation::GetFrameCount(m_element.get()); }
int32_t CGfxAnimatedCustom2D::GetAnimationFrame() { return GfxAnimation::GetFrame(m_element.get()); }
bool CGfxAnimatedCustom2D::SetAnimationFrame(int32_t frame) { return GfxAnimation::SetFrame(m_element.get(), frame); }
bool CGfxAnimatedCustom2D::HasAnimationWrapped() { return GfxAnimation::HasWrapped(m_element.get()); }
bool CGfxAnimatedCustom2D::HasAnimationFinished() { return GfxAnimation::HasFinished(m_element.get()); }
float CGfxAnimatedCustom2D::FrameToTime(int32_t frame) { return GfxAnimation::FrameToTime(m_element.get(), frame); }
int32_t CGfxAnimatedCustom2D::TimeToFrame(float seconds) { return GfxAnimation::TimeToFrame(m_element.get(), seconds); }

void CGfxAnimatedCustom2D::DoUpdate(float timeStep) {
    if (m_element)
        m_element->Update(timeStep);
}

std::shared_ptr<CGfxImage> CGfxAnimatedCustom2D::GetTextureSource() const {
    return m_element ? m_element->GetCurrentImage() : m_image;
}

bool CGfxAnimatedCustom2D::BuildAnimatedCustomVertices() {
    if (m_positions.empty()) {
        m_dirty = false;
        return true;
    }
    if (!PrepareGeometry() || !ReserveRanges(kVertexFormat))
        return false;
    const std::shared_ptr<CGfxImage> source = GetTextureSource();
    const size_t count = m_positions.size();
    auto* vertices = static_cast<SGfxVertex21*>(g_animatedScratch.Get(sizeof(SGfxVertex21) * count));
    for (size_t i = 0; i < count; ++i) {
        const vec2 uv = MapThrough(source, m_uv1[i]);
        vertices[i] = {m_positions[i].x, m_positions[i].y, 0.0f, TintedArgb(m_colors[i], m_color), uv.x, uv.y};
    }
    return WriteGeometry(vertices);
}

bool CGfxAnimatedCustom2D::PrepareRender(std::shared_ptr<IRenderer> renderer) {
    renderer.reset();
    if (!m_positions.empty() && (m_dirty || (m_element && m_element->m_frameChanged)))
        BuildAnimatedCustomVertices();
    return true;
}

bool CGfxAnimatedCustom2D::Render(std::shared_ptr<IRenderer> renderer) {
    if (!renderer || m_positions.empty() || !CGfxVertexBufferManager::IsRangeValid(m_vertexRange) ||
        !CGfxIndexBufferManager::IsRangeValid(m_indexRange)) {
        renderer.reset();
        return false;
    }
    IRenderer& r = *renderer;
    SGfx2DRenderStates saved;
    StartDraw2D(r, saved, *GetWorldTransform(), m_blendMode, m_color);

    const std::shared_ptr<CGfxImage> source = GetTextureSource();
    if (std::shared_ptr<ITexture> mask = source ? source->GetMaskTexture() : nullptr)
        ApplyMaskStage(r, mask);
    r.SetTexture(0, source ? source->GetTexture() : nullptr);
    DrawGeometry(r);

    FinishDraw2D(r, saved);
    renderer.reset();
    return true;
}

} // namespace Orvex
