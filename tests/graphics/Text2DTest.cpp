/*
 * Checks how a text drawable turns a string into quads, page batches and draws, with a recording
 * renderer in place of a real device. The fixture loads the small font script below, and Make
 * takes a drawable through font, attachment, text and preparation, in that order. Preparation
 * writes the quads into ranges of the shared vertex and index buffers, which Vertices and Indices
 * copy back out. Draw then renders and leaves the recorded draws in the layer's keeper, where the
 * tests look at textures, states and world matrices. Expected places are computed from the font's
 * own glyph metrics, so few numbers depend on the font file.
 */
#include "FontTestSupport.h"

#include "Source/LowLevel/IRendererRes.h"
#include "core/rtti/StringUtils.h"
#include "graphics/GfxText2D.h"
#include "graphics/resources/GfxFont.h"
#include "graphics/resources/GfxFontInstance.h"

#include <cmath>
#include <gtest/gtest.h>

namespace Text2DTest {
using namespace Orvex;
using OrvexTest::DescGlyph;
using OrvexTest::FontLayer;

// Default is generated at the size it is drawn; Half is generated at 40 and drawn at 20, so its
// quads need a scale of 0.5. Baked has no dynamic flag and takes its glyphs from kBaked.
const char* const kScript = R"(<fontscript>
  <font name="Default" source="DejaVuSans.ttf" size="16" gensize="16" dynamic="1"/>
  <font name="Half" source="DejaVuSans.ttf" size="20" gensize="40" dynamic="1"/>
  <font name="Shadow" source="DejaVuSans.ttf" size="16" gensize="16" dynamic="1"
        shadowoffset="2:3" shadowcolor="0:0:0:0.5"/>
  <font name="Baked" source="a.ttf" size="16" gensize="16"/>
</fontscript>
)";

// The layout the locked vertex memory is read through, so the order and size of the fields must
// match what the drawable writes: 24 bytes a vertex. The colour has alpha in its top byte, then
// red, green and blue.
struct SVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// 'A' on the description's page; 'B' and 'C' claim pages the description
// does not have.
const std::vector<DescGlyph> kBaked = {
    {'A', 2, 9, 11, 11, 1, 10, 0, 0, 0, 0.0f, 0.0f, 0.25f, 0.5f},
    {'B', 2, 9, 11, 11, 1, 10, 9, 0, 5, 0.25f, 0.0f, 0.5f, 0.5f},
    {'C', 2, 9, 11, 11, 1, 10, 9, 0, -3, 0.25f, 0.0f, 0.5f, 0.5f},
};

// The members are built in the order they are declared, so the renderer layer exists before the
// fonts are installed and outlives them on the way down.
class Texts : public ::testing::Test {
protected:
    Texts() {
        // Runs after the members are built, so the layer's renderer can already make textures. The
        // stray-page test recognises this texture by its pointer.
        layer.keeper->CreateTexture(defaultTexture, 1, 1, &kWhite, 0);
        GfxContext::SetDefaultTexture(defaultTexture);
    }

    std::vector<SVertex> Vertices(const CGfxText2D& text) {
        const VertexRangeHandle& range = text.GetVertexRange();
        std::shared_ptr<IVertexBuffer> buffer = CGfxVertexBufferManager::GetRange(range);
        // The locked pointer is good only until Unlock, so the vertices are copied out first. The
        // copy covers the whole range, including spare capacity behind the last glyph.
        auto* data = static_cast<const SVertex*>(buffer->Lock(range.start, range.count));
        std::vector<SVertex> out(data, data + range.count);
        buffer->Unlock();
        return out;
    }
    // The caller gives the count because the range is rounded up and its tail holds no indices of
    // the text. The values count from the text's own first vertex; the draw adds the range's start
    // as its base vertex.
    std::vector<uint16_t> Indices(const CGfxText2D& text, int32_t count) {
        const VertexRangeHandle& range = text.GetIndexRange();
        std::shared_ptr<IIndexBuffer> buffer = CGfxIndexBufferManager::GetRange(range);
        const uint16_t* data = buffer->Lock16(range.start, count);
        std::vector<uint16_t> out(data, data + count);
        buffer->Unlock();
        return out;
    }
    // A text drawable, attached, with that font and text, prepared.
    std::unique_ptr<CGfxText2D> Make(const std::string& font, const std::string& line) {
        auto text = std::make_unique<CGfxText2D>();
        text->SetFont(font);
        text->Attach();
        text->SetText(line);
        // Setting the text only marks the ranges dirty; this call fills them and clears the marks,
        // which the rebuild tests rely on.
        text->PrepareRender(layer.renderer);
        return text;
    }
    bool Draw(CGfxText2D& text) {
        // Forgets earlier draws, so that draws.at(0) is the first draw of this Render.
        layer.keeper->draws.clear();
        return text.Render(layer.renderer);
    }

    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    FontLayer layer;
    OrvexTest::FontInstall install{kScript, kBaked};
    // Another name for the install's own pointer, not a second owner.
    std::shared_ptr<CGfxFontManager>& fonts = install.fonts;
    std::shared_ptr<ITexture> defaultTexture;
};

TEST_F(Texts, NewTextsUseTheDefaultFontAndMeasureWithoutAttaching) {
    CGfxText2D text;
    EXPECT_EQ(text.GetFontName(), "Default");
    EXPECT_TRUE(text.GetPixelSnapping());
    EXPECT_FLOAT_EQ(text.GetTextWidth(), 0.0f);
    text.SetText("Ag");
    std::shared_ptr<CGfxFont> font = fonts->GetResource("Default");
    ASSERT_TRUE(font);
    // Measuring looks the font up without the drawable taking hold of it.
    EXPECT_FALSE(text.HoldsFont());
    EXPECT_FLOAT_EQ(text.GetTextWidth(), font->MeasureString("Ag", nullptr, nullptr));
    EXPECT_FLOAT_EQ(text.GetTextTop(), static_cast<float>(font->GetGlyph('A').top));
    // Heights count upward from the baseline, so the tail of the 'g' makes the bottom negative.
    EXPECT_LT(text.GetTextBottom(), 0.0f);
    EXPECT_FLOAT_EQ(text.GetTextInkHeight(), text.GetTextTop() - text.GetTextBottom());
    // The text height spans the font's ascender to descender whatever the letters are, unlike the
    // ink height above.
    EXPECT_FLOAT_EQ(text.GetTextHeight(), static_cast<float>(font->GetAscender() - font->GetDescender()));
    EXPECT_FLOAT_EQ(text.GetFontLineHeight(), static_cast<float>(font->GetLineHeight()));
}

TEST_F(Texts, RangesGrowInStepsOfTwentyQuadsAndDoubleWithAShadow) {
    const std::string line(21, 'x');
    auto plain = Make("Default", line);
    // 21 quads are one past the first step and are raised to 40: 40 * 4 = 160 vertices and 40 * 6
    // = 240 indices.
    EXPECT_EQ(plain->GetVertexRange().count, 160);
    EXPECT_EQ(plain->GetIndexRange().count, 240);
    // 42 quads with the shadows, raised to 60.
    auto shadowed = Make("Shadow", line);
    EXPECT_EQ(shadowed->GetVertexRange().count, 240);
    EXPECT_EQ(shadowed->GetIndexRange().count, 360);
    auto empty = Make("Default", "");
    // An empty text claims no quads at all rather than a first step of twenty, and Render reports
    // that nothing was drawn.
    EXPECT_EQ(empty->GetGlyphQuadCapacity(), 0u);
    EXPECT_FALSE(Draw(*empty));
}

TEST_F(Texts, GlyphQuadsStandOnTheBaselineAfterTheirShadows) {
    auto text = Make("Shadow", "Ag");
    std::shared_ptr<CGfxFont> font = fonts->GetResource("Shadow");
    const SGlyph& a = font->GetGlyph('A');
    const SGlyph& g = font->GetGlyph('g');
    const int32_t ascender = font->GetBaseAscender();
    const std::vector<SVertex> v = Vertices(*text);
    // Quads: shadow A, A, shadow g, g.
    EXPECT_FLOAT_EQ(v[4].x, static_cast<float>(a.left));
    // Screen y grows downward while a glyph's top is measured up from the baseline, hence ascender
    // minus top. Within a quad, corner 0 is the top left, 1 the top right, 2 the bottom left and 3
    // the bottom right.
    EXPECT_FLOAT_EQ(v[4].y, static_cast<float>(ascender - a.top));
    EXPECT_FLOAT_EQ(v[7].x, static_cast<float>(a.left + a.width));
    EXPECT_FLOAT_EQ(v[7].y, static_cast<float>(ascender - a.top + a.height));
    EXPECT_FLOAT_EQ(v[0].x, v[4].x + 2.0f);
    EXPECT_FLOAT_EQ(v[0].y, v[4].y + 3.0f);
    // The 'g' itself is the fourth quad, so it starts at vertex 3 * 4 = 12, one advance of 'A' to
    // the right.
    EXPECT_FLOAT_EQ(v[12].x, static_cast<float>(a.advance + g.left));
    EXPECT_FLOAT_EQ(v[5].u, a.umax);
    EXPECT_FLOAT_EQ(v[6].v, a.vmax);
    EXPECT_EQ(v[4].color, 0xFFFFFFFFu);
    // The script's alpha of 0.5 gives 127.5, which is cut down to 127, or 0x7F.
    EXPECT_EQ(v[0].color, 0x7F000000u);
    EXPECT_FLOAT_EQ(v[4].z, 0.0f);

    // Shadow then glyph, per character.
    EXPECT_EQ(Indices(*text, 24),
              (std::vector<uint16_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6, 8, 9, 10, 9, 11, 10, 12, 13, 14, 13, 15, 14}));
    // Shadows share the page of their glyphs, so one batch holds all four quads, two triangles
    // each.
    ASSERT_EQ(text->GetBatches().size(), 1u);
    EXPECT_EQ(text->GetBatches()[0].triangles, 8);

    // A new colour rebuilds the vertices at the next preparation.
    text->SetColor(color{1.0f, 0.0f, 0.0f, 0.5f});
    EXPECT_TRUE(text->GetVertexRange().dirty);
    text->PrepareRender(layer.renderer);
    EXPECT_EQ(Vertices(*text)[4].color, 0x7FFF0000u);
    // The shadow's alpha is multiplied by the text's: 0.5 * 0.5 * 255 = 63.75, cut down to 63, or
    // 0x3F. Its own black stays, whatever the text's colour.
    EXPECT_EQ(Vertices(*text)[0].color, 0x3F000000u);
}

TEST_F(Texts, EachPageDrawsOnceAndStrayPageIndicesUseTheDefaultTexture) {
    // 'A' is on page 0; 'z' is missing (the box); 'B' and 'C' give page
    // indices outside the description's one page.
    auto text = Make("Baked", "AzABC");
    std::shared_ptr<CGfxFont> font = fonts->GetResource("Baked");
    ASSERT_EQ(text->GetBatches().size(), 2u);
    EXPECT_EQ(text->GetBatches()[0].page, 0);
    EXPECT_EQ(text->GetBatches()[0].firstIndex, 0);
    EXPECT_EQ(text->GetBatches()[0].triangles, 4);
    // The box, 'B' and 'C' share one batch under index 1, one past the only page, though 'B' and
    // 'C' name different pages. Its indices begin after the two 'A' quads, at 2 * 6 = 12.
    EXPECT_EQ(text->GetBatches()[1].page, 1);
    EXPECT_EQ(text->GetBatches()[1].firstIndex, 12);
    EXPECT_EQ(text->GetBatches()[1].triangles, 6);
    // Characters keep their text-order places in the vertex data.
    EXPECT_EQ(Indices(*text, 30), (std::vector<uint16_t>{0, 1, 2, 1,  3,  2,  8,  9,  10, 9,  11, 10, 4,  5,  6,
                                                         5, 7, 6, 12, 13, 14, 13, 15, 14, 16, 17, 18, 17, 19, 18}));

    ASSERT_TRUE(Draw(*text));
    const auto& draws = layer.keeper->draws;
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, font->GetPageTexture(0));
    EXPECT_TRUE(draws[0].texture);
    EXPECT_EQ(draws[1].texture, defaultTexture);
    EXPECT_EQ(draws[0].primitive, 1);
    EXPECT_EQ(draws[0].baseVertex, text->GetVertexRange().start);
    // The draw names the whole range of 20 * 4 = 80 vertices, though five quads use only 20 of
    // them.
    EXPECT_EQ(draws[0].vertexCount, 80);
    EXPECT_EQ(draws[1].startIndex, text->GetIndexRange().start + 12);
    EXPECT_EQ(draws[1].primitiveCount, 6);
    EXPECT_TRUE(draws[0].alphaBlend);
    EXPECT_FALSE(draws[0].alphaTest);
    EXPECT_EQ(draws[0].srcBlend, 4);
    EXPECT_EQ(draws[0].dstBlend, 5);
}

TEST_F(Texts, RenderingRestoresTheStatesItChanges) {
    auto text = Make("Default", "Hi");
    // Each state is set to something other than what Render draws with, so a state left behind
    // would show afterwards.
    layer.renderer->EnableAlphaTest(true);
    layer.renderer->EnableAlphaBlend(false);
    layer.renderer->SetSrcBlend(2);
    layer.renderer->SetDstBlend(1);
    ASSERT_TRUE(Draw(*text));
    EXPECT_FALSE(layer.keeper->draws.at(0).alphaTest);
    EXPECT_TRUE(layer.renderer->IsAlphaTestEnabled());
    EXPECT_FALSE(layer.renderer->IsAlphaBlendEnabled());
    EXPECT_EQ(layer.renderer->GetSrcBlend(), 2);
    EXPECT_EQ(layer.renderer->GetDstBlend(), 1);
}

TEST_F(Texts, UnscaledTextsSnapToWholePixels) {
    auto text = Make("Default", "Hi");
    // An identity view leaves the world matrix alone to decide where the text lands on the pixels.
    layer.renderer->SetViewTransform(Matrix4());
    struct Case {
        float x;
        bool snap;
        float drawnX;
    };
    // The fraction is rounded, not cut off: 10.7 goes to 11 while 10.45 goes to 10. With snapping
    // off, 10.45 reaches the draw untouched.
    for (const Case& c :
         {Case{10.45f, true, 10.0f}, Case{10.7f, true, 11.0f}, Case{10.2f, true, 10.0f}, Case{10.45f, false, 10.45f}}) {
        Matrix4 at = Matrix4::Translation(c.x, 5.0f, 0.0f);
        text->SetTransform(&at);
        text->SetPixelSnapping(c.snap);
        ASSERT_TRUE(Draw(*text));
        EXPECT_FLOAT_EQ(layer.keeper->draws.at(0).world.m[3][0], c.drawnX) << c.x << " " << c.snap;
    }
}

TEST_F(Texts, TurnsSnapOnlyAtOneTexelPerPixel) {
    auto text = Make("Default", "Hi");
    layer.renderer->SetViewTransform(Matrix4());
    const float pi = 3.14159265f;
    // The turn comes first and the move second, so the translation row still holds 10.7 and 4.2.
    Matrix4 quarter = Matrix4::RotationZ(pi / 2) * Matrix4::Translation(10.7f, 4.2f, 0.0f);
    text->SetTransform(&quarter);
    ASSERT_TRUE(Draw(*text));
    const Matrix4& snapped = layer.keeper->draws.at(0).world;
    const vec2 turned = snapped.TransformVector(vec2{1.0f, 0.0f});
    const vec2 expected = quarter.TransformVector(vec2{1.0f, 0.0f});
    EXPECT_FLOAT_EQ(turned.x, std::round(expected.x));
    EXPECT_FLOAT_EQ(turned.y, std::round(expected.y));
    // After a quarter turn one of these entries is 1 or -1 and the other 0; a sum of 1 shows that
    // snapping moved the text without stretching it.
    EXPECT_FLOAT_EQ(std::fabs(snapped.m[0][0]) + std::fabs(snapped.m[0][1]), 1.0f);
    EXPECT_FLOAT_EQ(snapped.m[3][0], 11.0f);
    EXPECT_FLOAT_EQ(snapped.m[3][1], 4.0f);

    Matrix4 eighth = Matrix4::RotationZ(pi / 4) * Matrix4::Translation(10.7f, 4.2f, 0.0f);
    text->SetTransform(&eighth);
    ASSERT_TRUE(Draw(*text));
    // At 45 degrees texels cannot line up with pixels, so the matrix must pass through exactly,
    // fractions included.
    EXPECT_EQ(layer.keeper->draws.at(0).world, eighth);
}

TEST_F(Texts, FontsAboveTheirGenerationSizeDrawScaledAndUnsnapped) {
    auto text = Make("Half", "Hi");
    Matrix4 at = Matrix4::Translation(10.45f, 0.0f, 0.0f);
    text->SetTransform(&at);
    ASSERT_TRUE(Draw(*text));
    const Matrix4& world = layer.keeper->draws.at(0).world;
    // 20 / 40 = 0.5 on both axes. The position keeps its fraction although snapping is on by
    // default.
    EXPECT_FLOAT_EQ(world.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(world.m[1][1], 0.5f);
    EXPECT_FLOAT_EQ(world.m[3][0], 10.45f);
}

TEST_F(Texts, SettingTheSameTextRebuildsNothing) {
    auto text = Make("Default", "Same");
    EXPECT_FALSE(text->GetVertexRange().dirty);
    text->SetText("Same");
    EXPECT_FALSE(text->GetVertexRange().dirty);
    EXPECT_FALSE(text->GetIndexRange().dirty);
    // The other text stays dirty until the next PrepareRender, which this test does not call.
    text->SetText("Other");
    EXPECT_TRUE(text->GetVertexRange().dirty);
}

// A text handed over (TakeText) ends as the same text set by copy would:
// the same bytes (ill-formed UTF-8 mended alike), the same measures, and
// no rebuild when it is the text already shown.
TEST_F(Texts, ATakenTextEndsAsASetOne) {
    // A rebuild is due only when the mended text differs from the one shown. In the last case the
    // stray C3 byte becomes the replacement character EF BF BD, which the text before already
    // holds, so nothing is rebuilt.
    const struct {
        const char* before;
        std::string given;
        bool rebuilds;
    } cases[] = {
        {"Same", "Same", false},
        {"Same", "Other", true},
        {"", "A line longer than any short string", true},
        {"Bad", "A\xC3(\xFF", true},
        {"A\xEF\xBF\xBD(", "A\xC3(", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        auto set = Make("Default", c.before);
        auto taken = Make("Default", c.before);
        set->SetText(c.given);
        std::string given = c.given;
        // The result is true even when the text is unchanged, so it does not tell whether a
        // rebuild follows.
        EXPECT_TRUE(taken->TakeText(std::move(given)));
        EXPECT_EQ(taken->GetText(), set->GetText());
        EXPECT_TRUE(IsValidUtf8(taken->GetText().data(), taken->GetText().size()));
        EXPECT_EQ(taken->GetVertexRange().dirty, c.rebuilds);
        EXPECT_EQ(taken->GetIndexRange().dirty, c.rebuilds);
        EXPECT_FLOAT_EQ(taken->GetTextWidth(), set->GetTextWidth());
        EXPECT_FLOAT_EQ(taken->GetTextTop(), set->GetTextTop());
    }
}

TEST_F(Texts, AFontMissingFromTheScriptDrawsNothing) {
    auto text = Make("Nowhere", "Hi");
    EXPECT_FALSE(text->HoldsFont());
    EXPECT_FLOAT_EQ(text->GetTextWidth(), 0.0f);
    EXPECT_FLOAT_EQ(text->GetTextHeight(), 0.0f);
    // The text is not empty, yet without a font there are no glyphs to lay out and no range is
    // claimed.
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(text->GetVertexRange()));
    EXPECT_FALSE(Draw(*text));
    // Switching to a known font while attached acquires it.
    text->SetFont("Default");
    EXPECT_TRUE(text->HoldsFont());
    text->PrepareRender(layer.renderer);
    EXPECT_TRUE(Draw(*text));
    // Detaching gives the ranges back and keeps the font.
    text->Detach();
    // Only the ranges go back on detaching; a later change must not let go of the font here too.
    EXPECT_FALSE(CGfxVertexBufferManager::IsRangeValid(text->GetVertexRange()));
    EXPECT_TRUE(text->HoldsFont());
}

// The demo's title in the demo's own font script: one page, one draw, a
// shadow quad before every glyph quad, and ink on the page under each glyph.
TEST(DemoTitle, DrawsFromTheDemoFontScript) {
    FontLayer layer;
    OrvexTest::FontInstall install(OrvexTest::DemoFile("lorq.lorqfont"), {});
    CGfxText2D title;
    title.SetFont("Title");
    title.Attach();
    title.SetText("Orvex Demo");
    title.PrepareRender(layer.renderer);
    ASSERT_TRUE(title.HoldsFont());
    // Ten characters, the space included, make 20 quads with their shadows, which fills the first
    // step exactly: 20 * 4 = 80 vertices.
    EXPECT_EQ(title.GetVertexRange().count, 80);
    ASSERT_EQ(title.GetBatches().size(), 1u);
    EXPECT_EQ(title.GetBatches()[0].triangles, 40);
    EXPECT_GT(title.GetTextWidth(), 100.0f);

    layer.keeper->draws.clear();
    ASSERT_TRUE(title.Render(layer.renderer));
    ASSERT_EQ(layer.keeper->draws.size(), 1u);
    std::shared_ptr<ITexture> page = layer.keeper->draws[0].texture;
    ASSERT_TRUE(page);
    // The keeper files the pixels under the texture's raw pointer, so the page found in the draw
    // leads to what was uploaded for it.
    const std::vector<uint32_t>& pixels = layer.keeper->created.at(page.get());
    std::shared_ptr<CGfxFont> font = install.fonts->GetResource("Title");
    // The space is left out, having no ink to find.
    for (char c : std::string("OrvexDemo")) {
        const SGlyph& g = font->GetGlyph(static_cast<uint8_t>(c));
        // Adds up the alpha bytes inside the glyph's rectangle on the page; a sum of zero would
        // mean the quad shows an empty patch.
        uint32_t ink = 0;
        for (int32_t y = g.y; y < g.y + g.height; ++y)
            for (int32_t x = g.x; x < g.x + g.width; ++x)
                ink += pixels[static_cast<size_t>(y) * page->GetWidth() + x] >> 24;
        EXPECT_GT(ink, 0u) << c;
    }
}

} // namespace Text2DTest
