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
using OrvexTest::Describe;
using OrvexTest::FindColour;
using OrvexTest::Square;

// Every pixel differs from each of its neighbours in every channel but
// alpha: a picture shifted or blurred by any part of a pixel shows it.
uint32_t PatternAt(int x, int y) {
    const uint32_t checker = ((x ^ y) & 1) ? 0xFFu : 0x00u;
    const uint32_t r = uint32_t(y * 53 + x * 7 + 3) & 0xFFu;
    const uint32_t b = uint32_t(x * 37 + y * 11 + 5) & 0xFFu;
    return 0xFF000000u | r << 16 | checker << 8 | b;
}

struct Size {
    int width, height;
};
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << " x " << size.height; }

// A scene of the window's size filled by one picture, drawn by the renderer
// through the back end and the software device.
class PictureFrames : public ::testing::Test {
protected:
    explicit PictureFrames(Size window)
        : width(window.width), height(window.height), device{width, height}, host{width, height} {}
    void SetUp() override {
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
    void TearDown() override {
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
    std::vector<uint32_t> Frame(Size& size) {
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

    // One full-screen frame on a back buffer of the screen's size; empty
    // when the back buffer is of another size.
    std::vector<uint32_t> FullScreenFrame(const Size& screen) {
        device.desktopWidth = screen.width;
        device.desktopHeight = screen.height;
        renderer->SetResolution(screen.width, screen.height, width, height);
        EXPECT_TRUE(renderer->SetFullScreen(true));
        Size shown{0, 0};
        std::vector<uint32_t> pixels = Frame(shown);
        EXPECT_EQ(shown.width, screen.width);
        EXPECT_EQ(shown.height, screen.height);
        if (shown.width != screen.width || shown.height != screen.height)
            pixels.clear();
        return pixels;
    }

    // The pixels of the picture at (left, top) that differ from the pattern,
    // the first few of them described in `first`.
    int Mismatches(const std::vector<uint32_t>& pixels, int pitch, int left, int top, std::string& first) const {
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

    const int width, height;
    OrvexTest::DeviceFrameCapture device;
    OrvexTest::FixedSizeHost host;
    std::shared_ptr<cD3D9Renderer> backEnd;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<CGfxScene2D> scene;
    std::shared_ptr<CGfxImage2D> image;
};

// Parameter: the window's size, which is the scene's and its texture's.
class FullScreenPicture : public PictureFrames, public ::testing::WithParamInterface<Size> {
protected:
    FullScreenPicture() : PictureFrames(GetParam()) {}
};

// Full screen on a back buffer of the window's size, and on larger ones
// where the picture keeps its aspect and is centred between bars: an even
// and an odd number of pixels to share out (the odd one cannot be halved, so
// the picture starts on the whole pixel before the middle).
TEST_P(FullScreenPicture, ReachesTheBackBufferPixelForPixel) {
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
        const std::vector<uint32_t> shown = FullScreenFrame(c.screen);
        ASSERT_FALSE(shown.empty());
        shownSize = c.screen;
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

// The drawn cursor over a plain picture of 64 x 48: a small opaque image
// whose pivot (its hot spot) is placed at a point of the scene, as the
// cursor's scene object places it. In full screen the cursor is left out of
// the picture and drawn by a copy straight onto the back buffer, which must
// show it where the picture shows that point of the scene, as large as the
// picture shows it.
class FullScreenCursor : public PictureFrames {
protected:
    static constexpr uint32_t kGround = 0xFF203040u, kCursorColour = 0xFFE0A010u;
    static constexpr int kCursorSide = 4;

    FullScreenCursor() : PictureFrames({64, 48}) {}
    void SetUp() override {
        PictureFrames::SetUp();
        const std::vector<uint32_t> ground(size_t(width) * height, kGround);
        ASSERT_TRUE(renderer->CreateImage("ground", ground.data(), uint32_t(width), uint32_t(height)));
        image->SetImage("ground");
        const std::vector<uint32_t> arrow(size_t(kCursorSide) * kCursorSide, kCursorColour);
        ASSERT_TRUE(renderer->CreateImage("arrow", arrow.data(), kCursorSide, kCursorSide));
        cursor = std::dynamic_pointer_cast<CGfxImage2D>(renderer->CreateImage2D());
        ASSERT_TRUE(cursor);
        cursor->SetImage("arrow");
        cursor->SetSize(float(kCursorSide), float(kCursorSide));
        cursor->SetBlendMode(CGfxObject2D::kBlendAlpha);
        cursor->SetLayer(15);
        cursor->Attach();
        scene->AddObject(cursor);
        renderer->SetCursorImage(cursor);
    }
    void TearDown() override {
        renderer->SetCursorImage(nullptr);
        cursor.reset();
        PictureFrames::TearDown();
    }

    // The cursor's world transform as its scene object makes it: about the
    // pivot, scaled, then moved to the position.
    void PlaceCursor(const vec2& position, const vec2& pivot, float scale) {
        const Matrix4 world = Matrix4::Translation(-pivot.x, -pivot.y, 0.0f) *
                              Matrix4::FromScale(vec3{scale, scale, 1.0f}) *
                              Matrix4::Translation(position.x, position.y, 0.0f);
        cursor->SetAbsoluteTransform(&world);
        renderer->SetCursorPivot(pivot);
    }

    std::shared_ptr<CGfxImage2D> cursor;
};

// Back buffers of the window's size, with bars beside the picture (an even
// and an odd number of pixels to share out), with bars above and below, and
// with the picture scaled by 1.5 and by 2; the cursor at its own size and
// scaled by 2 about its hot spot.
TEST_F(FullScreenCursor, SitsOnThePointOfThePictureItPointsAt) {
    const vec2 position{22.0f, 30.0f}, pivot{2.0f, 2.0f};
    struct Case {
        Size screen;
        int left, top; // where the picture starts
        float scale;   // of the picture
    };
    const Case cases[] = {{{64, 48}, 0, 0, 1.0f},   {{96, 48}, 16, 0, 1.0f},  {{97, 48}, 16, 0, 1.0f},
                          {{64, 60}, 0, 6, 1.0f},   {{128, 72}, 16, 0, 1.5f}, {{128, 96}, 0, 0, 2.0f},
                          {{160, 96}, 16, 0, 2.0f}, {{96, 99}, 0, 13, 1.5f}};
    for (const float cursorScale : {1.0f, 2.0f}) {
        PlaceCursor(position, pivot, cursorScale);
        // The cursor's square, in scene pixels, with its hot spot on the
        // position.
        const float x0 = position.x - pivot.x * cursorScale, y0 = position.y - pivot.y * cursorScale;
        const float side = kCursorSide * cursorScale;

        // Windowed, the cursor is part of the picture: the reference.
        Size shownSize{0, 0};
        SCOPED_TRACE("cursor scale " + std::to_string(cursorScale));
        const std::vector<uint32_t> windowed = Frame(shownSize);
        EXPECT_EQ(Describe(FindColour(windowed, shownSize.width, shownSize.height, kCursorColour)),
                  Describe(Square(int(x0), int(y0), int(side))));

        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.screen.width) + " x " + std::to_string(c.screen.height));
            const std::vector<uint32_t> shown = FullScreenFrame(c.screen);
            ASSERT_FALSE(shown.empty());
            const int left = c.left + int(x0 * c.scale), top = c.top + int(y0 * c.scale);
            const int shownSide = int(side * c.scale);
            EXPECT_EQ(Describe(FindColour(shown, c.screen.width, c.screen.height, kCursorColour)),
                      Describe(Square(left, top, shownSide)));
            // Once drawn, the cursor is part of its own scene again.
            EXPECT_TRUE(cursor->GetVisible());
            ASSERT_TRUE(renderer->SetFullScreen(false));
        }
        renderer->SetResolution(width, height, width, height);
    }
}

} // namespace FullScreenPictureTest
