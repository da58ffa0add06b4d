// The full-screen picture through the Direct3D 9 back end over the software
// device: the scene is drawn into the window-sized texture, the texture
// copied into the back buffer, and the back buffer read back as a screenshot
// reads it. Unscaled, the picture must show every pixel of the scene as it
// is, whatever the bars beside it or above and below.
#include "GoldenImage.h"
#include "Source/LowLevel/DirectX9/D3D9Renderer.h"
#include "Source/LowLevel/IRendererRes.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace FullScreenPictureTest {
using namespace Orvex;

// Every pixel differs from each of its neighbours in every channel but
// alpha: a picture shifted or blurred by any part of a pixel shows it.
uint32_t PatternAt(int x, int y)
{
    const uint32_t checker = ((x ^ y) & 1) ? 0xFFu : 0x00u;
    const uint32_t r = uint32_t(y * 53 + x * 7 + 3) & 0xFFu;
    const uint32_t b = uint32_t(x * 37 + y * 11 + 5) & 0xFFu;
    return 0xFF000000u | r << 16 | checker << 8 | b;
}

struct Size {
    int width, height;
};
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << " x " << size.height; }

// Parameter: the window's size, which is the scene's and its texture's.
class FullScreenPicture : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override
    {
        backEnd = std::make_shared<cD3D9Renderer>();
        renderer = std::make_shared<CGfxRenderer>();
        ASSERT_TRUE(renderer->InitWith(renderer, &host, nullptr, -1, backEnd));
        ASSERT_EQ(renderer->GetLowLevelRenderer(), backEnd);
        renderer->SetResolution(width, height, width, height);
        std::vector<uint32_t> pattern(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pattern[size_t(y) * width + x] = PatternAt(x, y);
        ASSERT_TRUE(renderer->CreateImage("pattern", pattern.data(), uint32_t(width), uint32_t(height)));
        scene = std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D());
        ASSERT_TRUE(scene);
        image = std::dynamic_pointer_cast<CGfxImage2D>(renderer->CreateImage2D());
        ASSERT_TRUE(image);
        image->SetImage("pattern");
        image->SetSize(float(width), float(height));
        image->SetBlendMode(CGfxObject2D::kBlendOpaque);
        image->Attach();
        scene->AddObject(image);
    }
    void TearDown() override
    {
        image.reset();
        scene.reset();
        if (renderer)
            renderer->Shutdown();
        renderer.reset();
        backEnd.reset();
        GfxContext::SetShuttingDown(false);
    }

    // One frame of the scene; the back buffer as a screenshot reads it
    // (0x00RRGGBB words) and its size.
    std::vector<uint32_t> Frame(Size& size)
    {
        renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(scene));
        EXPECT_TRUE(renderer->RenderFrame());
        std::shared_ptr<IRenderTarget> window = backEnd->GetDefaultWindow();
        size = window ? Size{int(window->GetWidth()), int(window->GetHeight())} : Size{0, 0};
        std::vector<uint32_t> pixels(size_t(size.width) * size.height);
        if (!window || !window->ReadPixels(pixels.data(), uint32_t(pixels.size() * 4)))
            ADD_FAILURE() << "the back buffer could not be read";
        for (uint32_t& p : pixels)
            p &= 0x00FFFFFFu;
        return pixels;
    }

    // The pixels of the picture at (left, top) that differ from the pattern,
    // the first few of them described in `first`.
    int Mismatches(const std::vector<uint32_t>& pixels, int pitch, int left, int top, std::string& first) const
    {
        std::ostringstream out;
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t got = pixels[size_t(top + y) * pitch + size_t(left + x)];
                const uint32_t want = PatternAt(x, y) & 0x00FFFFFFu;
                if (got == want)
                    continue;
                if (count++ < 4)
                    out << " (" << x << "," << y << ") " << std::hex << got << " not " << want << std::dec;
            }
        first = out.str();
        return count;
    }

    const int width = GetParam().width, height = GetParam().height;
    OrvexTest::DeviceFrameCapture device{width, height};
    OrvexTest::FixedSizeHost host{width, height};
    std::shared_ptr<cD3D9Renderer> backEnd;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<CGfxScene2D> scene;
    std::shared_ptr<CGfxImage2D> image;
};

// Full screen on a back buffer of the window's size, and on larger ones
// where the picture keeps its aspect and is centred between bars: an even
// and an odd number of pixels to share out (the odd one cannot be halved, so
// the picture starts on the whole pixel before the middle).
TEST_P(FullScreenPicture, ReachesTheBackBufferPixelForPixel)
{
    // Windowed, the scene reaches the back buffer as it is: the reference.
    Size shownSize{0, 0};
    std::string first;
    std::vector<uint32_t> windowed = Frame(shownSize);
    ASSERT_EQ(shownSize.width, width);
    ASSERT_EQ(shownSize.height, height);
    EXPECT_EQ(Mismatches(windowed, width, 0, 0, first), 0) << "windowed:" << first;

    struct Case {
        Size screen;
        int left, top;
    };
    const Case cases[] = {{{width, height}, 0, 0},
                          {{width + 32, height}, 16, 0},
                          {{width + 33, height}, 16, 0},
                          {{width, height + 20}, 0, 10},
                          {{width, height + 7}, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width) + " x " + std::to_string(c.screen.height));
        device.desktopWidth = c.screen.width;
        device.desktopHeight = c.screen.height;
        renderer->SetResolution(c.screen.width, c.screen.height, width, height);
        ASSERT_TRUE(renderer->SetFullScreen(true));
        std::vector<uint32_t> shown = Frame(shownSize);
        ASSERT_EQ(shownSize.width, c.screen.width);
        ASSERT_EQ(shownSize.height, c.screen.height);
        EXPECT_EQ(Mismatches(shown, shownSize.width, c.left, c.top, first), 0) << first;
        // The bars keep the clear colour: none of the picture spills into them.
        if (c.left > 0 || c.top > 0) {
            const uint32_t ground = shown[0];
            int spilled = 0;
            for (int y = 0; y < shownSize.height; ++y)
                for (int x = 0; x < shownSize.width; ++x) {
                    const bool inside = x >= c.left && x < c.left + width && y >= c.top && y < c.top + height;
                    spilled += !inside && shown[size_t(y) * shownSize.width + x] != ground ? 1 : 0;
                }
            EXPECT_EQ(spilled, 0);
        }
        ASSERT_TRUE(renderer->SetFullScreen(false));
    }
}

// A small picture, and the widest base size the game shows (whose scale
// factors are not exact in binary).
INSTANTIATE_TEST_SUITE_P(Sizes, FullScreenPicture, ::testing::Values(Size{64, 48}, Size{1366, 768}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace FullScreenPictureTest
