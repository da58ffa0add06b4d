// The demo's title drawn by a text drawable through the Direct3D 9 back end
// over the software device, read back and compared with the picture the
// glyph page predicts and with the stored golden image.
#include "FontTestSupport.h"

#include "Source/LowLevel/DirectX9/D3D9Renderer.h"
#include "Source/LowLevel/IRendererRes.h"
#include "graphics/GfxText2D.h"
#include "graphics/resources/GfxFontInstance.h"
#include "shim/d3d9/D3D9Device.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace TextGoldenTest {
using namespace Orvex;
namespace D = Orvex::D3D9;

// The window, the render target and the golden image all share this size, and ReadPpm turns down a
// picture of any other.
constexpr int kWidth = 320;
constexpr int kHeight = 64;
// Whole numbers, so that texels fall on pixels and the prediction can use integer positions.
constexpr float kLeft = 8.0f;
constexpr float kTop = 4.0f;
// A mid grey lets both layers show: a fully covered shadow darkens 64 to 32, and a glyph brightens
// it toward 255.
constexpr uint8_t kGround = 0x40;

std::string GoldenPath() { return OrvexTest::TestDataFolder() + "/graphics/demo_title.ppm"; }

// A binary PPM of red, green, blue bytes.
bool ReadPpm(const std::string& path, std::vector<uint8_t>& rgb) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    int width = 0, height = 0, maximum = 0;
    // The format puts exactly one whitespace byte between the maximum and the pixels; fgetc takes
    // just that one, since a pixel byte could itself look like whitespace.
    const bool header = std::fscanf(file, "P6 %d %d %d", &width, &height, &maximum) == 3 && std::fgetc(file) != EOF;
    // Sized before reading, because fread fills it in place and its size is the byte count a
    // complete picture must deliver.
    rgb.assign(static_cast<size_t>(kWidth) * kHeight * 3, 0);
    const bool ok = header && width == kWidth && height == kHeight && maximum == 255 &&
                    std::fread(rgb.data(), 1, rgb.size(), file) == rgb.size();
    std::fclose(file);
    return ok;
}

void WritePpm(const std::string& path, const std::vector<uint8_t>& rgb) {
    FILE* file = std::fopen(path.c_str(), "wb");
    // Ends only this helper, not the test that called it.
    ASSERT_TRUE(file) << path;
    std::fprintf(file, "P6 %d %d 255\n", kWidth, kHeight);
    std::fwrite(rgb.data(), 1, rgb.size(), file);
    std::fclose(file);
}

class TitleGolden : public ::testing::Test {
protected:
    void SetUp() override {
        D::ResetMachine();
        // The hooks are in place before Init is given its window handle. They report the canvas
        // size for whatever handle arrives, so no real window is needed.
        D::SetWindowHooks(D::WindowHooks{[](void*, int& w, int& h) {
                                             w = kWidth;
                                             h = kHeight;
                                             return true;
                                         },
                                         [](void*, int, int) { return true; }});
        renderer = std::make_shared<cD3D9Renderer>();
        ASSERT_TRUE(renderer->Init(SNativeWindow{0x1234}, kWidth, kHeight));
        // The renderer and both buffer managers are published before the test body builds the font
        // and the text, which find them through these shared places.
        GfxContext::SetLowLevelRenderer(renderer);
        CGfxVertexBufferManager::Publish(vertices);
        CGfxIndexBufferManager::Publish(indices);
    }
    void TearDown() override {
        // The users go before what they use: the text first, with its buffer ranges and its font,
        // then the fonts, the buffer managers and last the renderer.
        text.reset();
        install.reset();
        vertices.reset();
        indices.reset();
        if (renderer)
            renderer->Shutdown();
        renderer.reset();
        // Hooks and machine state are global to the process and would otherwise carry over into
        // the next test.
        D::SetWindowHooks({});
        D::ResetMachine();
    }

    std::shared_ptr<cD3D9Renderer> renderer;
    std::shared_ptr<CGfxVertexBufferManager> vertices = std::make_shared<CGfxVertexBufferManager>();
    std::shared_ptr<CGfxIndexBufferManager> indices = std::make_shared<CGfxIndexBufferManager>();
    // Held by pointer so that the test can create them after SetUp has published the renderer, and
    // TearDown can end them in its own order.
    std::unique_ptr<OrvexTest::FontInstall> install;
    std::unique_ptr<CGfxText2D> text;
};

TEST_F(TitleGolden, TheDemoTitleRendersTheExpectedPixels) {
    install = std::make_unique<OrvexTest::FontInstall>(OrvexTest::DemoFile("lorq.lorqfont"),
                                                       std::vector<OrvexTest::DescGlyph>{});
    text = std::make_unique<CGfxText2D>();
    text->SetFont("Title");
    text->Attach();
    text->SetText("Orvex Demo");
    ASSERT_TRUE(text->HoldsFont());
    Matrix4 at = Matrix4::Translation(kLeft, kTop, 0.0f);
    text->SetTransform(&at);

    std::shared_ptr<IRenderTarget> canvas;
    // The title is drawn into a texture of its own, which can be read back afterwards.
    renderer->CreateRenderTexture(canvas, kWidth, kHeight, "title");
    ASSERT_TRUE(canvas);
    renderer->SetRenderWindow(canvas);
    Matrix4 ortho;
    MakeOrtho2DProjection(ortho, float(kWidth), float(kHeight), 0.0f, 1.0f);
    renderer->SetProjTransform(ortho);
    renderer->SetViewTransform(Matrix4());
    // Direct3D 9 puts pixel centres at whole coordinates, so without the half-pixel shift the
    // quads would sample between texels.
    renderer->EnableHalfPixelOffset(true);
    renderer->SetViewport(0, 0, kWidth, kHeight);
    renderer->SetMinFilter(0, 1);
    renderer->SetMagFilter(0, 1);
    ASSERT_TRUE(renderer->BeginScene());
    renderer->SetClearColor(color{kGround / 255.0f, kGround / 255.0f, kGround / 255.0f, 1.0f});
    renderer->Clear(true, false);
    text->PrepareRender(renderer);
    ASSERT_TRUE(text->Render(renderer));
    ASSERT_TRUE(renderer->EndScene());

    std::vector<uint8_t> bgrx(static_cast<size_t>(kWidth) * kHeight * 4);
    ASSERT_TRUE(canvas->ReadPixels(bgrx.data(), static_cast<uint32_t>(bgrx.size())));
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
        // The read-back has four bytes a pixel in the order blue, green, red, unused; the picture
        // file wants red first and no fourth byte.
        rgb[3 * i + 0] = bgrx[4 * i + 2];
        rgb[3 * i + 1] = bgrx[4 * i + 1];
        rgb[3 * i + 2] = bgrx[4 * i + 0];
    }

    // The picture the glyph page predicts: every shadow quad (black at half
    // the coverage), then every glyph quad (white at the coverage), blended
    // in drawing order over the ground, one texel per pixel.
    std::shared_ptr<CGfxFont> font = install->fonts->GetResource("Title");
    const std::shared_ptr<CGfxFontInstance>& set = font->GetInstance();
    // The prediction takes its coverage from page 0 alone, so the title's glyphs must all be
    // there.
    ASSERT_EQ(set->GetPageCount(), 1u);
    std::shared_ptr<ITexture> page = set->GetPageTexture(0);
    ASSERT_TRUE(page);
    const int32_t pageWidth = set->GetPage(0).width;
    const int32_t pageHeight = set->GetPage(0).height;
    std::vector<uint8_t> coverage(static_cast<size_t>(pageWidth) * pageHeight, 0);
    {
        // The coverage as rendered into the page by FreeType again, through
        // a pixel-keeping renderer.
        auto keeper = std::make_shared<OrvexTest::PixelKeepingRenderer>();
        keeper->Init(SNativeWindow{}, 8, 8);
        // Built from the same file, size and characters as the title's set, so the glyph
        // rectangles of the one can be looked up on the page of the other.
        std::shared_ptr<CGfxFontInstance> copy = std::make_shared<CGfxFontInstance>();
        std::set<uint32_t> characters;
        ASSERT_TRUE(install->files.Root()->GetGlyphSet(set->GetFileName(), set->GetGenSize(), characters));
        // The pixel-keeping renderer is the published one only while the copy is built; the
        // Direct3D one is put back straight after.
        GfxContext::SetLowLevelRenderer(keeper);
        ASSERT_TRUE(copy->BuildGlyphs(set->GetFileName(), set->GetGenSize(), characters));
        ASSERT_TRUE(copy->CreatePageTextures(keeper));
        GfxContext::SetLowLevelRenderer(renderer);
        const std::vector<uint32_t>& pixels = keeper->created.at(copy->GetPageTexture(0).get());
        ASSERT_EQ(pixels.size(), coverage.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            coverage[i] = static_cast<uint8_t>(pixels[i] >> 24);
        keeper->Shutdown();
    }
    // Kept as floats, so that overlapping blends add no rounding of their own.
    std::vector<float> expected(static_cast<size_t>(kWidth) * kHeight, kGround);
    const vec2 offset = *font->GetShadowOffset();
    // Blends one glyph rectangle over the picture: value * a + ground * (1 - a). Coverage 128 in
    // white over a shadow at 32 gives a = 0.502 and about 144. Pixels off the canvas are skipped,
    // as the viewport would clip them.
    auto blend = [&](int x0, int y0, const SGlyph& g, float value, float alphaScale) {
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int px = x0 + x, py = y0 + y;
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight)
                    continue;
                const float a = alphaScale * coverage[static_cast<size_t>(g.y + y) * pageWidth + g.x + x] / 255.0f;
                float& dst = expected[static_cast<size_t>(py) * kWidth + px];
                dst = value * a + dst * (1.0f - a);
            }
    };
    int pen = 0;
    for (char c : std::string("Orvex Demo")) {
        const SGlyph& g = font->GetGlyph(static_cast<uint8_t>(c));
        const int x0 = static_cast<int>(kLeft) + pen + g.left;
        // The baseline lies one ascender below the text's top, and the glyph's top is measured up
        // from it.
        const int y0 = static_cast<int>(kTop) + font->GetBaseAscender() - g.top;
        // Each character's shadow goes down just before its own glyph, matching the index order,
        // so a shadow may darken the glyph to its left.
        blend(x0 + static_cast<int>(offset.x), y0 + static_cast<int>(offset.y), g, 0.0f, 0.5f);
        blend(x0, y0, g, 255.0f, 1.0f);
        pen += g.advance;
    }
    // The largest difference in any channel, with the prediction rounded to the nearest whole
    // value. A difference of up to 2 leaves room for the device's own rounding.
    int worst = 0;
    size_t inked = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        for (int channel = 0; channel < 3; ++channel)
            worst = std::max(worst, std::abs(int(rgb[3 * i + channel]) - int(expected[i] + 0.5f)));
        // Counts pixels whose red is above 128. Without this, a page with no ink would agree with
        // its own prediction and pass.
        inked += rgb[3 * i] > kGround + 64 ? 1 : 0;
    }
    EXPECT_LE(worst, 2);
    EXPECT_GT(inked, 0u) << "the line drew some ink";

    // The stored golden image, written afresh when ORVEX_UPDATE_GOLDEN is set.
    if (std::getenv("ORVEX_UPDATE_GOLDEN"))
        WritePpm(GoldenPath(), rgb);
    // Read after the optional writing, so an updating run checks the file it has just made. Unlike
    // the prediction, this comparison must match byte for byte.
    std::vector<uint8_t> golden;
    ASSERT_TRUE(ReadPpm(GoldenPath(), golden)) << GoldenPath();
    EXPECT_TRUE(golden == rgb);
}

} // namespace TextGoldenTest
