/*
 * Turns one line of text into quads in the shared vertex and index pools and draws them one font
 * page at a time. Changes to text, font or colour raise dirty flags; PrepareRender rebuilds what
 * is dirty and Render draws the resulting ranges and batches. BuildTextVertices and
 * BuildTextIndices walk the same characters in the same order and must agree on quad numbering,
 * since an index is computed from a character's position alone. Measures have a dirty flag of
 * their own and are worked out when asked for. The matrix is computed anew in each Render.
 */
#include "graphics/GfxText2D.h"

#include "Source/LowLevel/IRenderer.h"
#include "core/rtti/StringUtils.h"
#include "graphics/GfxContext.h"
#include "graphics/resources/GfxFont.h"
#include "graphics/resources/GfxFontInstance.h"

#include <cmath>

namespace Orvex {

namespace GfxText2DLocal {
namespace {

constexpr int32_t kTextVertexFormat = 21;
constexpr uint32_t kQuadStep = 20;
// 16-bit indices address at most this many vertices.
constexpr uint32_t kMaxVertices = 0x10000;

struct STextVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
// Position (12 bytes), packed colour (4) and texture coordinates (8) fill 24 bytes without
// padding. The array goes to the pool as raw vertices, so the field order has to stay in step with
// kTextVertexFormat.
static_assert(sizeof(STextVertex) == 24);

// Corners go out as top left, top right, bottom left, bottom right. BuildTextIndices relies on
// this order for its triangles 0-1-2 and 1-3-2.
void PushQuad(std::vector<STextVertex>& out, float x0, float y0, float x1, float y1, uint32_t argb, const SGlyph& g) {
    out.push_back({x0, y0, 0.0f, argb, g.umin, g.vmin});
    out.push_back({x1, y0, 0.0f, argb, g.umax, g.vmin});
    out.push_back({x0, y1, 0.0f, argb, g.umin, g.vmax});
    out.push_back({x1, y1, 0.0f, argb, g.umax, g.vmax});
}

} // namespace
} // namespace GfxText2DLocal

using namespace GfxText2DLocal;

CGfxText2D::~CGfxText2D() {
    CGfxVertexBufferManager::Release(m_vertices);
    CGfxIndexBufferManager::Release(m_indices);
}

void CGfxText2D::MarkRangesDirty() {
    m_vertices.dirty = true;
    m_indices.dirty = true;
}

// Falling back to the manager lets measures work before the drawable is attached. The result is
// null without a font manager, so callers test it.
std::shared_ptr<CGfxFont> CGfxText2D::GetFont() {
    if (m_font)
        return m_font;
    std::shared_ptr<CGfxFontManager> fonts = GfxContext::GetFontManager();
    return fonts ? fonts->GetResource(m_fontName) : nullptr;
}

// ---------------------------------------------------------------------------
// Text, font and measures

bool CGfxText2D::DoSetText(const std::string& text) {
    // The glyph code reads well-formed UTF-8 only.
    std::string fixed;
    const bool valid = IsValidUtf8(text.data(), text.size());
    if (!valid) {
        fixed = text;
        MakeValidUtf8(fixed, "drawn text");
    }
    const std::string& shown = valid ? text : fixed;
    // The comparison uses the repaired text, so setting the same malformed string again causes no
    // rebuild.
    if (shown != m_text) {
        m_text = shown;
        m_measureDirty = true;
        MarkRangesDirty();
    }
    return true;
}

// Moves the string in only when it is valid and differs from the held one. Malformed input takes
// the copying path through DoSetText, which repairs it.
bool CGfxText2D::DoTakeText(std::string&& text) {
    if (!IsValidUtf8(text.data(), text.size()))
        return DoSetText(text);
    if (text != m_text) {
        m_text = std::move(text);
        m_measureDirty = true;
        MarkRangesDirty();
    }
    return true;
}

bool CGfxText2D::DoSetFont(const std::string& name) {
    if (name != m_fontName) {
        m_fontName = name;
        // With no font held and the drawable not attached, only the name is stored here and
        // OnAttach acquires the font.
        if (m_attached) {
            std::shared_ptr<CGfxFontManager> fonts = GfxContext::GetFontManager();
            m_font = fonts ? fonts->AcquireResource(m_fontName) : nullptr;
        }
        m_measureDirty = true;
        MarkRangesDirty();
    }
    return true;
}

// Raises no dirty flag: snapping affects only the matrix computed in Render, not the vertices.
bool CGfxText2D::DoSetPixelSnapping(bool snap) {
    m_pixelSnapping = snap;
    return true;
}

std::shared_ptr<IGfxFont> CGfxText2D::DoGetFontInterface() { return GetFont(); }

float CGfxText2D::DoGetTextHeight() {
    std::shared_ptr<CGfxFont> font = GetFont();
    return font ? static_cast<float>(font->GetHeight()) : 0.0f;
}

float CGfxText2D::DoGetFontAscender() {
    std::shared_ptr<CGfxFont> font = GetFont();
    return font ? static_cast<float>(font->GetAscender()) : 0.0f;
}

float CGfxText2D::DoGetFontDescender() {
    std::shared_ptr<CGfxFont> font = GetFont();
    return font ? static_cast<float>(font->GetDescender()) : 0.0f;
}

float CGfxText2D::DoGetFontLineHeight() {
    std::shared_ptr<CGfxFont> font = GetFont();
    return font ? static_cast<float>(font->GetLineHeight()) : 0.0f;
}

void CGfxText2D::MeasureText() {
    std::shared_ptr<CGfxFont> font = GetFont();
    // Without a font the flag stays set, so the getters return the previous measures and try again
    // on the next call.
    if (!font)
        return;
    m_width = font->MeasureString(m_text, &m_top, &m_bottom);
    m_measureDirty = false;
}

float CGfxText2D::DoGetTextWidth() {
    if (m_measureDirty)
        MeasureText();
    return m_width;
}

float CGfxText2D::DoGetTextTop() {
    if (m_measureDirty)
        MeasureText();
    return m_top;
}

float CGfxText2D::DoGetTextBottom() {
    if (m_measureDirty)
        MeasureText();
    return m_bottom;
}

float CGfxText2D::DoGetTextInkHeight() {
    if (m_measureDirty)
        MeasureText();
    // Both edges are measured upwards, so a top of 14 and a bottom of -3 give 17.
    return m_top - m_bottom;
}

// ---------------------------------------------------------------------------
// Geometry

uint32_t CGfxText2D::GetGlyphQuadCapacity() {
    std::shared_ptr<CGfxFont> font = GetFont();
    if (!font)
        return 0;
    uint32_t quads = CGfxFont::CountCharacters(m_text);
    if (font->HasShadowOffset())
        quads *= 2;
    // Rounds up in integers: 7 characters with a shadow are 14 quads, and (14 + 19) / 20 * 20
    // gives 20; 21 quads give 40.
    return (quads + kQuadStep - 1) / kQuadStep * kQuadStep;
}

void CGfxText2D::BuildTextVertices() {
    std::shared_ptr<CGfxFont> font = GetFont();
    if (!font)
        return;
    const uint32_t capacity = GetGlyphQuadCapacity();
    // The limit works out at 16384 quads, of which 16380 is the largest multiple of 20: that many
    // characters, or 8190 with a shadow. BuildTextIndices makes the same test, so both ranges are
    // given up together.
    if (capacity * 4 > kMaxVertices) {
        // Beyond what 16-bit indices reach: nothing is drawn.
        CGfxVertexBufferManager::Release(m_vertices);
        return;
    }
    const int32_t vertexCount = static_cast<int32_t>(capacity * 4);
    const int32_t held = CGfxVertexBufferManager::IsRangeValid(m_vertices) ? m_vertices.count : 0;
    // The range is replaced only when the rounded capacity changes; going from 5 to 12 characters
    // without a shadow keeps the same 80 vertices.
    if (held != vertexCount)
        CGfxVertexBufferManager::Reserve(m_vertices, kTextVertexFormat, vertexCount);
    if (!CGfxVertexBufferManager::IsRangeValid(m_vertices))
        return;

    const uint32_t argb = m_color.ToARGB();
    const uint32_t shadowArgb = font->GetPackedShadowColor(m_color);
    const vec2 offset = *font->GetShadowOffset();
    const bool shadow = font->HasShadowOffset();
    const int32_t ascender = font->GetBaseAscender();

    std::vector<STextVertex> vertices;
    vertices.reserve(static_cast<size_t>(vertexCount));
    const uint32_t count = CGfxFont::CountCharacters(m_text);
    const char* cursor = m_text.data();
    const char* end = m_text.data() + m_text.size();
    int32_t pen = 0;
    // Held while glyphs are looked up and read through the reference g, and let go before the pool
    // write, which needs only the local vector.
    std::shared_lock<std::shared_mutex> reading = font->ReadGlyphs();
    for (uint32_t i = 0; i < count; ++i) {
        // Utf8Decode moves the cursor on by one character, and count ends the loop.
        const SGlyph& g = font->GetGlyph(Utf8Decode(cursor, end));
        const int32_t x0 = pen + g.left;
        // y grows downwards from the top of the line, with the baseline at the ascender: an
        // ascender of 20 and a glyph top of 15 put the quad's upper edge at 5. Units are those of
        // the generation size; ComputeTextWorldMatrix scales them to the font size.
        const int32_t y0 = ascender - g.top;
        const int32_t x1 = x0 + g.width;
        const int32_t y1 = y0 + g.height;
        pen += g.advance;
        // The shadow goes in before its glyph so that the glyph covers it. This also fixes the
        // numbering: character i owns eight vertices from 8 * i with a shadow, four from 4 * i
        // without.
        if (shadow)
            PushQuad(vertices, static_cast<float>(x0) + offset.x, static_cast<float>(y0) + offset.y,
                     static_cast<float>(x1) + offset.x, static_cast<float>(y1) + offset.y, shadowArgb, g);
        PushQuad(vertices, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                 static_cast<float>(y1), argb, g);
    }
    reading.unlock();
    // Only the quads in use are written; the rest of the capacity is never indexed. A failed write
    // leaves the flag set, so the next PrepareRender tries again.
    if (CGfxVertexBufferManager::WriteVertices(m_vertices, 0, static_cast<int32_t>(vertices.size()), vertices.data()))
        m_vertices.dirty = false;
}

void CGfxText2D::BuildTextIndices() {
    // Cleared before any early return, so that a failed rebuild leaves Render no batches that
    // describe older text.
    m_batches.clear();
    std::shared_ptr<CGfxFont> font = GetFont();
    if (!font)
        return;
    const uint32_t capacity = GetGlyphQuadCapacity();
    if (capacity * 4 > kMaxVertices) {
        CGfxIndexBufferManager::Release(m_indices);
        return;
    }
    const int32_t indexCount = static_cast<int32_t>(capacity * 6);
    const int32_t held = CGfxIndexBufferManager::IsRangeValid(m_indices) ? m_indices.count : 0;
    if (held != indexCount)
        CGfxIndexBufferManager::Reserve(m_indices, indexCount, false);
    if (!CGfxIndexBufferManager::IsRangeValid(m_indices))
        return;

    // One list per page and a last one for glyphs drawn with the default
    // texture: the missing-character box, and any page index a font
    // description gives outside its pages.
    const int32_t pageCount = font->GetPageCount();
    // Sorting character numbers by page keeps the text order within a page, while the vertices
    // stay in text order throughout.
    std::vector<std::vector<uint32_t>> lists(static_cast<size_t>(pageCount) + 1);
    const uint32_t count = CGfxFont::CountCharacters(m_text);
    const char* cursor = m_text.data();
    const char* end = m_text.data() + m_text.size();
    {
        const std::shared_lock<std::shared_mutex> reading = font->ReadGlyphs();
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t page = font->GetGlyph(Utf8Decode(cursor, end)).page;
            lists[page >= 0 && page < pageCount ? static_cast<size_t>(page) : static_cast<size_t>(pageCount)].push_back(
                i);
        }
    }

    const bool shadow = font->HasShadowOffset();
    std::vector<uint16_t> indices;
    indices.reserve(static_cast<size_t>(indexCount));
    for (size_t page = 0; page < lists.size(); ++page) {
        const std::vector<uint32_t>& list = lists[page];
        if (list.empty())
            continue;
        const auto triangles = static_cast<int32_t>(list.size() * (shadow ? 4 : 2));
        m_batches.push_back(
            {static_cast<uint16_t>(page), static_cast<int16_t>(indices.size()), static_cast<int16_t>(triangles)});
        for (uint32_t i : list) {
            // Indices count from the start of the vertex range, and Render passes that start
            // separately. With a shadow, character 3 begins at vertex 24: its shadow quad gives
            // 24, 25, 26, 25, 27, 26 and its glyph quad the same pattern from 28.
            const uint32_t b = shadow ? 8 * i : 4 * i;
            for (uint32_t quad = 0; quad < (shadow ? 2u : 1u); ++quad) {
                const auto q = static_cast<uint16_t>(b + 4 * quad);
                for (uint16_t index :
                     {q, uint16_t(q + 1), uint16_t(q + 2), uint16_t(q + 1), uint16_t(q + 3), uint16_t(q + 2)})
                    indices.push_back(index);
            }
        }
    }
    if (CGfxIndexBufferManager::WriteIndices(m_indices, 0, static_cast<int32_t>(indices.size()), indices.data()))
        m_indices.dirty = false;
}

float CGfxText2D::SnapToPixel(float x) {
    const float whole = std::trunc(x);
    const float fraction = x - whole;
    // Halves are kept from flickering between neighbours: 10.55 gives 10 where plain rounding
    // would give 11, while 10.7 gives 11.
    if (fraction > 0.4f && fraction < 0.6f)
        return whole;
    return std::trunc(x + 0.5f);
}

Matrix4 CGfxText2D::ComputeTextWorldMatrix(IRenderer& renderer) {
    std::shared_ptr<CGfxFont> font = GetFont();
    const float size = font ? static_cast<float>(font->GetSize()) : 1.0f;
    const float genSize = font ? static_cast<float>(font->GetGenSize()) : 1.0f;
    Matrix4 matrix = *GetWorldTransform();
    if (size != genSize && genSize != 0.0f) {
        // A font of size 24 generated at 32 is drawn at 0.75. The scale stands on the left, so it
        // applies to the glyph quads before the world transform.
        const float s = size / genSize;
        matrix = Matrix4::FromScale(vec3{s, s, 1.0f}) * matrix;
    }
    if (!m_pixelSnapping)
        return matrix;

    const Matrix4* view = renderer.GetViewTransform();
    const Matrix4 combined = view ? *view * matrix : matrix;
    // A probe vector as long as the generation size shows what the transform does to a glyph.
    // Unscaled quarter turns keep both components at genSize in magnitude and change only their
    // signs.
    const vec2 w = combined.TransformVector(vec2{genSize, genSize});
    const float dx = genSize - std::fabs(w.x);
    const float dy = genSize - std::fabs(w.y);
    // Snapping is given up once the probe is off by more than half a pixel in total. At genSize
    // 20, a scale of 1.01 gives 0.04 + 0.04 and snaps; 1.02 gives 0.16 + 0.16 and keeps the exact
    // matrix.
    if (dx * dx + dy * dy > 0.25f)
        return matrix;

    Matrix4 snapped;
    const bool xPositive = w.x >= 0.0f;
    const bool yPositive = w.y >= 0.0f;
    // The probe's signs pick one of four quarter turns, replacing a nearly exact rotation by an
    // exact one. For example, (+, -) takes rows (0, -1) and (1, 0), which send (1, 1) to (1, -1).
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f; // rows (a, b) and (c, d)
    if (xPositive && !yPositive) {
        a = 0.0f, b = -1.0f, c = 1.0f, d = 0.0f;
    } else if (!xPositive && yPositive) {
        a = 0.0f, b = 1.0f, c = -1.0f, d = 0.0f;
    } else if (!xPositive && !yPositive) {
        a = -1.0f, b = 0.0f, c = 0.0f, d = -1.0f;
    }
    snapped.m[0][0] = a;
    snapped.m[0][1] = b;
    snapped.m[1][0] = c;
    snapped.m[1][1] = d;
    snapped.m[3][0] = SnapToPixel(matrix.m[3][0]);
    snapped.m[3][1] = SnapToPixel(matrix.m[3][1]);
    snapped.m[3][2] = 0.0f;
    return snapped;
}

// ---------------------------------------------------------------------------
// Frame

bool CGfxText2D::PrepareRender(std::shared_ptr<IRenderer> renderer) {
    // Empty text builds nothing and leaves the flags set, so the work is done once there is text.
    if (!m_text.empty()) {
        if (m_vertices.dirty)
            BuildTextVertices();
        if (m_indices.dirty)
            BuildTextIndices();
    }
    return true;
}

bool CGfxText2D::Render(std::shared_ptr<IRenderer> renderer) {
    // Requires the held font, not the fallback GetFont offers, so text that was measured or built
    // without one is not drawn.
    if (!renderer || m_text.empty() || !CGfxVertexBufferManager::IsRangeValid(m_vertices) || !m_font ||
        !CGfxIndexBufferManager::IsRangeValid(m_indices))
        return false;

    // The setters hand back the previous values, which are restored after the batches so that
    // later drawables find the state unchanged.
    const bool alphaTest = renderer->EnableAlphaTest(false);
    const bool alphaBlend = renderer->EnableAlphaBlend(true);
    const int32_t srcBlend = renderer->SetSrcBlend(4);
    const int32_t dstBlend = renderer->SetDstBlend(5);
    const int32_t colorArg0 = renderer->GetColorArg(0, 0);
    const color stageConst = *renderer->GetStageConstColor(0);
    const int32_t colorOp = renderer->GetColorOp(0);

    renderer->SetWorldTransform(ComputeTextWorldMatrix(*renderer));
    renderer->SetIndexBuffer(CGfxIndexBufferManager::GetRange(m_indices));
    renderer->SetVertexBuffer(CGfxVertexBufferManager::GetRange(m_vertices));
    for (const SGfxTextBatch& batch : m_batches) {
        // The last batch may carry the page count itself as its page, which selects the default
        // texture.
        renderer->SetTexture(0, m_font->GetPageTexture(batch.page));
        renderer->RenderIndexed(1, m_vertices.start, m_vertices.count, m_indices.start + batch.firstIndex,
                                batch.triangles);
    }

    renderer->EnableAlphaTest(alphaTest);
    renderer->EnableAlphaBlend(alphaBlend);
    renderer->SetSrcBlend(srcBlend);
    renderer->SetDstBlend(dstBlend);
    renderer->SetColorArg(0, 0, colorArg0);
    renderer->SetStageConstColor(0, stageConst);
    renderer->SetColorOp(0, colorOp);
    return true;
}

// ---------------------------------------------------------------------------
// Attachment

bool CGfxText2D::OnAttach() {
    if (!m_font) {
        if (std::shared_ptr<CGfxFontManager> fonts = GfxContext::GetFontManager())
            m_font = fonts->AcquireResource(m_fontName);
    }
    // OnDetach gives both ranges back, so the geometry has to be built again after each
    // attachment.
    MarkRangesDirty();
    return true;
}

bool CGfxText2D::OnDetach() {
    CGfxIndexBufferManager::Release(m_indices);
    CGfxVertexBufferManager::Release(m_vertices);
    return true;
}

// Drops the ranges and marks them for rebuilding; the next PrepareRender fills new ones. A held
// font is kept, since OnAttach acquires one only when there is none.
bool CGfxText2D::OnRendererSwitched() {
    OnDetach();
    OnAttach();
    return true;
}

// The colour and the shadow colour derived from it are stored in the vertices, so a new value
// needs a rebuild; an equal one is skipped.
bool CGfxText2D::DoSetColor(const color& value) {
    if (!(value == m_color)) {
        m_color = value;
        MarkRangesDirty();
    }
    return true;
}

} // namespace Orvex
