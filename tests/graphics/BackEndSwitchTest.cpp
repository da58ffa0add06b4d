// The graphics renderer over the real back ends: the Direct3D 9 back end on
// the software device, switched to the null back end and back while the
// game runs, after a changed adapter, and shown in desktop full screen,
// letterboxed. The presented pixels are compared frame with frame.
#include "D3D9GameSupport.h"
#include "GraphicsTestSupport.h"

#include "Source/LowLevel/DirectX9/D3D9BaseRenderer.h"
#include "core/files/PngTestWriter.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"
#include "graphics/GfxText2D.h"
#include "shim/d3d9/D3D9Device.h"
#include "platform/windows/IHost.h"

#include <gtest/gtest.h>

namespace BackEndSwitchTest {
using namespace Orvex;
namespace D = Orvex::D3D9;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr uint32_t kTile = 0xC8283Cu;
constexpr uint32_t kBlue = 0x1E3CDCu;
constexpr uint32_t kGreen = 0x00FF00u;

using D3D9GameSupport::SolidPng;

struct SFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu; }
};

// A game of one scene over the Direct3D 9 back end: a tiled background from
// a file, a render texture filled by a second scene and shown by an image,
// and a debug line every frame.
class Game : public ::testing::Test {
protected:
    void SetUp() override {
        D::ResetMachine();
        D::SetPresentHook([this](void*, const uint32_t* pixels, int width, int height, int pitch) {
            ++presents;
            last.width = width;
            last.height = height;
            last.pixels = D3D9GameSupport::CopyPresented(pixels, width, height, pitch);
            return true;
        });
        D3D9GameSupport::SetFixedWindow(kWidth, kHeight, [this](int& w, int& h) {
            w = desktopWidth;
            h = desktopHeight;
            return desktopWidth > 0;
        });
        files.Write("tile.png", SolidPng(kTile));
        files.Write("blue.png", SolidPng(kBlue));
        files.Mount();

        renderer = std::make_shared<CGfxRenderer>();
        renderer->SetResolution(kWidth, kHeight, kWidth, kHeight);
        ASSERT_TRUE(renderer->Init(renderer, &host, files.Root(), 0));
        ASSERT_EQ(renderer->GetLowLevelRenderer()->GetRendererType(), 0);

        scene = std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D());
        inner = std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D());
        target = std::dynamic_pointer_cast<CGfxRenderTexture>(renderer->CreateRenderTexture("inner", 16, 16, false));
        ASSERT_TRUE(target->Create());
        Add(*scene, "tile.png", 0, 0, kWidth, kHeight, 0)->SetBlendMode(CGfxObject2D::kBlendOpaque);
        Add(*inner, "blue.png", 0, 0, 16, 16, 0);
        Add(*scene, "inner", 40, 28, 16, 16, 1);
    }
    void TearDown() override {
        images.clear();
        target.reset();
        renderer->Shutdown();
        GfxContext::SetShuttingDown(false);
        D3D9GameSupport::ResetBackEnd();
    }

    std::shared_ptr<CGfxImage2D> Add(CGfxScene2D& into, const char* name, float x, float y, float w, float h,
                                     int32_t layer) {
        auto image = std::dynamic_pointer_cast<CGfxImage2D>(renderer->CreateImage2D());
        image->SetImage(name);
        image->SetSize(w, h);
        const Matrix4 at = Matrix4().Translation(vec3{x, y, 0.0f});
        image->SetAbsoluteTransform(&at);
        image->SetLayer(layer);
        image->Attach();
        into.AddObject(image);
        images.push_back(image);
        return image;
    }
    // The drawing device of the current back end; null without one.
    D::Device* Device() const { return D3D9GameSupport::DeviceOf(*renderer); }
    bool Frame() {
        target->AddToRenderer();
        renderer->AddScenePass(target, nullptr, std::static_pointer_cast<IGfxScene2D>(inner));
        renderer->AddScenePass(nullptr, nullptr, std::static_pointer_cast<IGfxScene2D>(scene));
        renderer->AddDebugLine(vec2{0.0f, 6.0f}, vec2{float(kWidth), 6.0f}, color{0.0f, 1.0f, 0.0f, 1.0f});
        return renderer->RenderFrame();
    }
    // The picture every frame of the game shows in the window.
    void ExpectTheGame(const SFrame& frame) {
        ASSERT_EQ(frame.width, kWidth);
        ASSERT_EQ(frame.height, kHeight);
        EXPECT_EQ(frame.At(10, 30), kTile);
        EXPECT_EQ(frame.At(48, 36), kBlue) << "the render texture's picture";
        // The debug line: one row across the window, by the line at y 6.
        int greenRows = 0, row = -1;
        for (int y = 0; y < kHeight; ++y)
            if (frame.At(20, y) == kGreen) {
                ++greenRows;
                row = y;
            }
        EXPECT_EQ(greenRows, 1);
        EXPECT_TRUE(row == 5 || row == 6) << row;
        EXPECT_EQ(frame.At(0, row), kGreen);
        EXPECT_EQ(frame.At(kWidth - 1, row), kGreen);
    }

    D3D9GameSupport::FixedHost host{kWidth, kHeight};
    OrvexTest::GfxFiles files;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<CGfxScene2D> scene;
    std::shared_ptr<CGfxScene2D> inner;
    std::shared_ptr<CGfxRenderTexture> target;
    std::vector<std::shared_ptr<CGfxImage2D>> images;
    int presents = 0;
    SFrame last;
    int desktopWidth = 0;
    int desktopHeight = 0;
};

TEST_F(Game, SwitchingToTheNullBackEndAndBackDrawsTheSameFrame) {
    ASSERT_TRUE(Frame());
    ASSERT_EQ(presents, 1);
    const SFrame first = last;
    ExpectTheGame(first);

    // The console word stops drawing on the null back end; frames go on.
    EXPECT_FALSE(renderer->HandleConsoleCommand("disable"));
    ASSERT_TRUE(renderer->GetLowLevelRenderer());
    EXPECT_EQ(renderer->GetLowLevelRenderer()->GetRendererType(), -1);
    EXPECT_EQ(GfxContext::GetLowLevelRenderer(), renderer->GetLowLevelRenderer());
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(Frame());
    EXPECT_EQ(presents, 1);

    // And back: every drawable, image and target made again on a new device.
    EXPECT_FALSE(renderer->HandleConsoleCommand("enable"));
    EXPECT_EQ(renderer->GetLowLevelRenderer()->GetRendererType(), 0);
    EXPECT_EQ(renderer->GetRendererType(), 0);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(presents, 2);
    EXPECT_EQ(last.pixels, first.pixels);

    // The direct call with the type code does the same.
    ASSERT_TRUE(renderer->SwitchRendererType(-1));
    ASSERT_TRUE(renderer->SwitchRendererType(0));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(presents, 3);
    EXPECT_EQ(last.pixels, first.pixels);
}

TEST_F(Game, AChangedAdapterUnderALostDeviceGetsANewBackEnd) {
    ASSERT_TRUE(Frame());
    const SFrame first = last;
    const std::shared_ptr<IRenderer> before = renderer->GetLowLevelRenderer();
    D::Device* device = Device();
    ASSERT_TRUE(device);
    device->SimulateLost();
    D::Machine().adapters[0].identifier.deviceName = "\\\\.\\DISPLAY2";
    Frame();
    ASSERT_TRUE(before->IsAdapterChanged());
    ASSERT_TRUE(Frame());
    EXPECT_NE(renderer->GetLowLevelRenderer(), before);
    EXPECT_EQ(renderer->GetLowLevelRenderer()->GetRendererType(), 0);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(last.pixels, first.pixels);
}

TEST_F(Game, TheStatisticsPanelNamesTheBackEndAndCountsItsResources) {
    renderer->AddDebugFlags(1);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    const std::vector<CGfxRenderer::SScreenText>& texts = renderer->GetScreenTexts();
    ASSERT_GE(texts.size(), 19u);
    EXPECT_EQ(texts[0].text->GetText(), "Renderer : DirectX 9");
    const SRendererStatistics& s = *renderer->GetLowLevelRenderer()->GetStatistics();
    EXPECT_GT(s.liveTextures, 0);
    EXPECT_EQ(texts[6].text->GetText(), "Count  : " + std::to_string(s.liveTextures) + " (+ 0 on stack)");
    EXPECT_EQ(texts[12].text->GetText(), "Count  : " + std::to_string(s.liveVertexBuffers));
    EXPECT_EQ(texts[0].x, kWidth - 280 + 65536);
    ASSERT_TRUE(renderer->SwitchRendererType(-1));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(renderer->GetScreenTexts()[0].text->GetText(), "Renderer : ");
    renderer->RemoveDebugFlags(1);
}

TEST_F(Game, AResetDeviceKeepsTheBackEndAndTheFrame) {
    ASSERT_TRUE(Frame());
    const SFrame first = last;
    const std::shared_ptr<IRenderer> before = renderer->GetLowLevelRenderer();
    D::Device* device = Device();
    ASSERT_TRUE(device);
    device->SimulateLost();
    device->MakeResettable();
    // The reset reaches the renderer as event 1: images and fonts are
    // refreshed and every drawable makes its resources again.
    Frame();
    ASSERT_TRUE(Frame());
    EXPECT_EQ(renderer->GetLowLevelRenderer(), before);
    EXPECT_EQ(last.pixels, first.pixels);
}

TEST_F(Game, FullScreenIsTheDesktopWithTheGameLetterboxed) {
    ASSERT_TRUE(Frame());
    const SFrame windowed = last;
    desktopWidth = 128;
    desktopHeight = 64;
    renderer->SetResolution(1024, 768, kWidth, kHeight);
    ASSERT_TRUE(renderer->SetFullScreen(true));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(renderer->GetBackBufferSize(w, h));
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 64);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(last.width, 128);
    ASSERT_EQ(last.height, 64);
    // 64 x 48 fills the height: 85 x 64 from x 21.5; the bars keep the
    // clear colour.
    for (int y : {0, 32, 63}) {
        EXPECT_EQ(last.At(5, y), 0u) << y;
        EXPECT_EQ(last.At(120, y), 0u) << y;
        EXPECT_EQ(last.At(40, y) == kTile || y < 12, true) << y;
    }
    EXPECT_EQ(last.At(30, 40), kTile);
    EXPECT_EQ(last.At(22 + 85 * 48 / 64, 36 * 64 / 48), kBlue);

    // A new back end made in full screen comes back to full screen.
    const SFrame full = last;
    ASSERT_TRUE(renderer->SwitchRenderer(0));
    EXPECT_TRUE(renderer->IsFullScreen());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(last.pixels, full.pixels);
    // The null back end has no full screen: switching to it leaves it.
    ASSERT_TRUE(renderer->SwitchRendererType(-1));
    EXPECT_FALSE(renderer->IsFullScreen());
    ASSERT_TRUE(renderer->SwitchRendererType(0));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(last.pixels, windowed.pixels);
    ASSERT_TRUE(renderer->SetFullScreen(true));

    ASSERT_TRUE(renderer->SetFullScreen(false));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(last.pixels, windowed.pixels);
}

} // namespace BackEndSwitchTest
