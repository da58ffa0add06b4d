// CGfxText2D: one line of UTF-8 text drawn from a font's glyph pages, one
// quad per character (after its drop-shadow quad when the font has a shadow
// offset), grouped by page so that each page texture takes one indexed
// draw. The line starts at the drawable's local origin; breaking, aligning
// and clipping lines is left to the owners, which use the measures below.
// Geometry lives in the shared pools in steps of 20 quads and is rebuilt
// lazily when text, font or colour change.
#pragma once

#include "graphics/GfxBufferPools.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxText2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CGfxFont;

// The glyphs of one page: which indices draw them.
struct SGfxTextBatch {
    uint16_t page = 0;
    int16_t firstIndex = 0;
    int16_t triangles = 0;
};

class CGfxText2D : public CGfxObject2D, public IGfxText2D {
public:
    static constexpr const char* kDefaultFont = "Default";

    CGfxText2D() = default;
    ~CGfxText2D() override;

    IGfxText2D* AsText2D() override { return this; }

    // IGfxText2D: one-line forwarders.
    const std::string& GetText() override { return DoGetText(); }
    bool SetText(const std::string& text) override { return DoSetText(text); }
    bool TakeText(std::string&& text) override { return DoTakeText(std::move(text)); }
    const std::string& GetFontName() override { return DoGetFontName(); }
    bool SetFont(const std::string& name) override { return DoSetFont(name); }
    float GetTextWidth() override { return DoGetTextWidth(); }
    float GetTextHeight() override { return DoGetTextHeight(); }
    bool SetPixelSnapping(bool snap) override { return DoSetPixelSnapping(snap); }
    bool GetPixelSnapping() override { return DoGetPixelSnapping(); }
    std::shared_ptr<IGfxFont> GetFontInterface() override { return DoGetFontInterface(); }
    float GetFontAscender() override { return DoGetFontAscender(); }
    float GetFontDescender() override { return DoGetFontDescender(); }
    float GetFontHeight() override { return DoGetFontHeight(); }
    float GetFontLineHeight() override { return DoGetFontLineHeight(); }
    float GetTextTop() override { return DoGetTextTop(); }
    float GetTextBottom() override { return DoGetTextBottom(); }
    float GetTextInkHeight() override { return DoGetTextInkHeight(); }

    bool PrepareRender(std::shared_ptr<IRenderer> renderer) override;
    bool Render(std::shared_ptr<IRenderer> renderer) override;
    bool OnAttach() override;
    bool OnDetach() override;
    bool OnRendererSwitched() override;
    bool DoSetColor(const color& value) override;

    virtual bool DoSetText(const std::string& text);
    // DoSetText keeping the given bytes.
    virtual bool DoTakeText(std::string&& text);
    virtual const std::string& DoGetText() { return m_text; }
    virtual bool DoSetFont(const std::string& name);
    virtual const std::string& DoGetFontName() { return m_fontName; }
    virtual float DoGetTextHeight();
    virtual float DoGetTextWidth();
    virtual bool DoSetPixelSnapping(bool snap);
    virtual bool DoGetPixelSnapping() { return m_pixelSnapping; }
    virtual std::shared_ptr<IGfxFont> DoGetFontInterface();
    virtual float DoGetFontAscender();
    virtual float DoGetFontDescender();
    virtual float DoGetFontHeight() { return DoGetTextHeight(); }
    virtual float DoGetFontLineHeight();
    virtual float DoGetTextTop();
    virtual float DoGetTextBottom();
    virtual float DoGetTextInkHeight();

    // Quads the ranges hold: the characters (twice with a shadow), raised
    // to a multiple of 20; 0 without a font or text.
    uint32_t GetGlyphQuadCapacity();
    // The world matrix the glyphs are drawn with: scaled from the
    // generation size and, when snapping, set on whole pixels.
    Matrix4 ComputeTextWorldMatrix(IRenderer& renderer);
    // x on a whole pixel; fractions between 0.4 and 0.6 go down.
    static float SnapToPixel(float x);

    const std::vector<SGfxTextBatch>& GetBatches() const { return m_batches; }
    const VertexRangeHandle& GetVertexRange() const { return m_vertices; }
    const VertexRangeHandle& GetIndexRange() const { return m_indices; }
    bool HoldsFont() const { return m_font != nullptr; }

private:
    void MeasureText();
    void BuildTextVertices();
    void BuildTextIndices();
    void MarkRangesDirty();
    // The held font, else the cached one of the font name.
    std::shared_ptr<CGfxFont> GetFont();

    std::string m_text;
    std::string m_fontName = kDefaultFont;
    float m_width = 0.0f;
    float m_top = 0.0f;
    float m_bottom = 0.0f;
    bool m_measureDirty = false;
    bool m_pixelSnapping = true;
    std::vector<SGfxTextBatch> m_batches;
    VertexRangeHandle m_vertices;
    VertexRangeHandle m_indices;
    std::shared_ptr<CGfxFont> m_font;
};

} // namespace Orvex
