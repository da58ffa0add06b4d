// Stop-motion panels hosted by image drawables, drawn through the Direct3D 9
// back end over the software device and read back: the cross-fade, the last
// frame of a sequence that does not loop, a frame cut at the left edge, an
// empty target, and the drawable drawn after a masked frame.
#include "MovieTestSupport.h"

#include "Source/LowLevel/DirectX9/D3D9Renderer.h"
#include "Source/LowLevel/IRendererRes.h"
#include "core/files/PngTestWriter.h"
#include "graphics/GfxImage2D.h"
#include "shim/d3d9/D3D9Device.h"
#include "platform/windows/IHost.h"
#include "video/GfxStopMotionPanel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace StopMotionPixels {
using namespace Orvex;
namespace D = Orvex::D3D9;

constexpr int kCanvas = 64;
using Rgb = std::array<int, 3>;

// Opaque colour blocks side by side, each `blockWidth` x 16.
std::string ColourStrip(const std::vector<Rgb>& colours, uint32_t blockWidth) {
    PngTestWriter::Image png;
    png.width = blockWidth * static_cast<uint32_t>(colours.size());
    png.height = 16;
    png.colorType = 6;
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x) {
            const Rgb& c = colours[x / blockWidth];
            png.samples.insert(png.samples.end(), {uint16_t(c[0]), uint16_t(c[1]), uint16_t(c[2]), 255});
        }
    const PngTestWriter::Bytes bytes = PngTestWriter::EncodePng(png);
    return std::string(bytes.begin(), bytes.end());
}

const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};

class CanvasHost final : public IHost {
public:
    void* GetWindowHandle() override { return reinterpret_cast<void*>(uintptr_t(0x1234)); }
    int32_t GetClientWidth() override { return kCanvas; }
    int32_t GetClientHeight() override { return kCanvas; }
};

class StopMotionPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        D::ResetMachine();
        D::SetWindowHooks(D::WindowHooks{[](void*, int& w, int& h) {
                                             w = kCanvas;
                                             h = kCanvas;
                                             return true;
                                         },
                                         [](void*, int, int) { return true; }});
        backEnd = std::make_shared<cD3D9Renderer>();
        engine = std::make_unique<OrvexTest::MovieEngine>();
        // Frames red, blue, green, white, cut side by side from one strip.
        engine->Write("strip.png", ColourStrip({kRed, kBlue, kGreen, kWhite}, 16));
        std::string blend = "<animatedimage fps=\"10\" blendframes=\"1\">\n";
        for (int i = 0; i < 4; ++i)
            blend += "  <frame source=\"strip.png\" left=\"" + std::to_string(i * 0.25) + "\" right=\"" +
                     std::to_string((i + 1) * 0.25) + "\"/>\n";
        engine->Write("blend.lorqimage", blend + "</animatedimage>\n");
        // Red on the left half, blue on the right; the frame hangs half off
        // the canvas's left edge.
        engine->Write("halves.png", ColourStrip({kRed, kBlue}, 8));
        engine->Write("offset.lorqimage", "<animatedimage fps=\"10\" width=\"100\" height=\"100\">"
                                          "<frame source=\"halves.png\" width=\"50\" dx=\"-25\"/>"
                                          "</animatedimage>");
        engine->Write("masked.pkm", OrvexTest::ZeroEtc1File(8, 8));
        engine->Write("masked_alpha.pkm", OrvexTest::ZeroEtc1File(8, 8));
        engine->Write("mask.lorqimage", "<animatedimage fps=\"10\" blendframes=\"1\">"
                                        "<frame source=\"masked.pkm\"/><frame source=\"strip.png\"/>"
                                        "</animatedimage>");
        engine->Write("green.png", ColourStrip({kGreen}, 16));
        engine->Start(backEnd, &host);
        ASSERT_EQ(engine->renderer->GetLowLevelRenderer(), backEnd);
    }
    void TearDown() override {
        images.clear();
        canvas.reset();
        engine.reset();
        backEnd.reset();
        D::SetWindowHooks({});
        D::ResetMachine();
    }

    // An image drawable over the whole canvas showing `name`, playing.
    std::shared_ptr<CGfxImage2D> Show(const std::string& name, bool looped) {
        auto image = std::dynamic_pointer_cast<CGfxImage2D>(engine->renderer->CreateImage2D());
        if (!image)
            return nullptr;
        image->SetImage(name);
        image->SetSize(float(kCanvas), float(kCanvas));
        image->Attach();
        image->PlayAnimation(looped);
        images.push_back(image);
        return image;
    }
    static std::shared_ptr<CGfxStopMotionPanel> PanelOf(const std::shared_ptr<CGfxImage2D>& image) {
        return image ? std::dynamic_pointer_cast<CGfxStopMotionPanel>(image->GetAnimatedElement()) : nullptr;
    }

    // Draws every shown image in order over black and reads the canvas.
    void Draw() {
        if (!canvas)
            backEnd->CreateRenderTexture(canvas, kCanvas, kCanvas, "canvas");
        ASSERT_TRUE(canvas);
        backEnd->SetRenderWindow(canvas);
        Matrix4 ortho;
        MakeOrtho2DProjection(ortho, float(kCanvas), float(kCanvas), 0.0f, 1.0f);
        backEnd->SetProjTransform(ortho);
        backEnd->SetViewTransform(Matrix4());
        backEnd->EnableHalfPixelOffset(true);
        backEnd->SetViewport(0, 0, kCanvas, kCanvas);
        ASSERT_TRUE(backEnd->BeginScene());
        backEnd->SetClearColor(color{0.0f, 0.0f, 0.0f, 1.0f});
        backEnd->Clear(true, false);
        for (const std::shared_ptr<CGfxImage2D>& image : images) {
            image->PrepareRender(backEnd);
            image->Render(backEnd);
        }
        ASSERT_TRUE(backEnd->EndScene());
        pixels.assign(size_t(kCanvas) * kCanvas * 4, 0);
        ASSERT_TRUE(canvas->ReadPixels(pixels.data(), static_cast<uint32_t>(pixels.size())));
    }
    Rgb At(int x, int y) const {
        const size_t i = (size_t(y) * kCanvas + x) * 4;
        return Rgb{pixels[i + 2], pixels[i + 1], pixels[i]};
    }
    static bool Near(const Rgb& a, const Rgb& b, int tolerance = 2) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > tolerance)
                return false;
        return true;
    }
    static std::string Text(const Rgb& c) {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    }

    CanvasHost host;
    std::shared_ptr<cD3D9Renderer> backEnd;
    std::unique_ptr<OrvexTest::MovieEngine> engine;
    std::vector<std::shared_ptr<CGfxImage2D>> images;
    std::shared_ptr<IRenderTarget> canvas;
    std::vector<uint8_t> pixels;
};

// Halfway between frames both quads are drawn at 0.75 of the alpha: the
// next frame over the current one, over black.
TEST_F(StopMotionPixelsTest, CrossFadeAndTheLastFrame) {
    std::shared_ptr<CGfxImage2D> image = Show("blend.lorqimage", false);
    std::shared_ptr<CGfxStopMotionPanel> panel = PanelOf(image);
    ASSERT_NE(panel, nullptr);
    panel->Update(0.05f); // frame 0 (red), halfway to frame 1 (blue)
    Draw();
    if (HasFatalFailure())
        return;
    const Rgb middle = At(kCanvas / 2, kCanvas / 2);
    EXPECT_TRUE(Near(middle, Rgb{48, 0, 191})) << Text(middle);

    // The last frame of a sequence that does not loop fades into nothing:
    // only white is drawn, fully.
    panel->SetPosition(3);
    Draw();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(Near(At(kCanvas / 2, kCanvas / 2), kWhite)) << Text(At(kCanvas / 2, kCanvas / 2));

    // An empty target rectangle shows nothing.
    panel->SetRect(0.5f, 0.0f, 0.5f, 1.0f);
    Draw();
    if (HasFatalFailure())
        return;
    for (int x : {0, kCanvas / 2, kCanvas - 1})
        EXPECT_TRUE(Near(At(x, kCanvas / 2), kBlack)) << x << ": " << Text(At(x, kCanvas / 2));
}

// A frame from -0.25 to 0.25 of the canvas is drawn from x 0 with the left
// half of its texture cut: only its blue half shows, over a quarter (at
// its left edge filtering reaches the last red texel).
TEST_F(StopMotionPixelsTest, AFrameHalfOutsideOnTheLeftIsCut) {
    ASSERT_NE(PanelOf(Show("offset.lorqimage", false)), nullptr);
    Draw();
    if (HasFatalFailure())
        return;
    const int y = kCanvas / 2;
    for (int x : {2, 6, kCanvas / 4 - 3})
        EXPECT_TRUE(Near(At(x, y), kBlue)) << x << ": " << Text(At(x, y));
    for (int x : {kCanvas / 4 + 2, kCanvas / 2, kCanvas - 1})
        EXPECT_TRUE(Near(At(x, y), kBlack)) << x << ": " << Text(At(x, y));
}

// The masked frame draws alone through its mask; the opaque image drawn
// after it shows its own colour, not masked by the frame's "_alpha".
TEST_F(StopMotionPixelsTest, TheDrawableAfterAMaskedFrameIsUnmasked) {
    ASSERT_NE(PanelOf(Show("mask.lorqimage", true)), nullptr);
    ASSERT_NE(Show("green.png", false), nullptr);
    Draw();
    if (HasFatalFailure())
        return;
    for (int x : {1, kCanvas / 2, kCanvas - 2})
        EXPECT_TRUE(Near(At(x, kCanvas / 2), kGreen)) << x << ": " << Text(At(x, kCanvas / 2));
}

} // namespace StopMotionPixels
