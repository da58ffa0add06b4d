// Frames drawn only where they changed against the same frames drawn whole:
// a game over the Direct3D 9 back end on the software device is played
// twice in one process, once with the device's frame tracking on and once
// with it off, and what the window shows after every frame must be the same
// pixel for pixel: a chart set up again with an empty history, custom
// geometry refused for an index past its vertices, a new back end after a
// changed adapter.
#include "D3D9GameSupport.h"
#include "GraphicsTestSupport.h"

#include "Source/LowLevel/DirectX9/D3D9BaseRenderer.h"
#include "core/files/PngTestWriter.h"
#include "graphics/GfxChart2D.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"
#include "platform/windows/IHost.h"
#include "shim/d3d9/D3D9Device.h"

#include <gtest/gtest.h>

#include <functional>

namespace FrameTrackingTest {
using namespace Orvex;
namespace D = Orvex::D3D9;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr uint32_t kRed = 0xFF0000u;

using D3D9GameSupport::SolidPng;

// One play of a game of one scene over the Direct3D 9 back end, every
// presented frame kept.
class Play {
public:
    Play()
    {
        D::ResetMachine();
        D::SetPresentHook([this](void*, const uint32_t* pixels, int width, int height, int pitch) {
            std::vector<uint32_t> frame = D3D9GameSupport::CopyPresented(pixels, width, height, pitch);
            for (uint32_t& p : frame)
                p &= 0xFFFFFFu;
            shown = std::move(frame);
            return true;
        });
        D3D9GameSupport::SetFixedWindow(kWidth, kHeight, nullptr);
        files.Write("red.png", SolidPng(kRed));
        files.Write("blue.png", SolidPng(0x1E3CDCu));
        files.Mount();
        renderer = std::make_shared<CGfxRenderer>();
        renderer->SetResolution(kWidth, kHeight, kWidth, kHeight);
        ok = renderer->Init(renderer, &host, files.Root(), 0);
        scene = ok ? std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D()) : nullptr;
        ok = ok && scene;
    }
    ~Play()
    {
        drawables.clear();
        innerTarget.reset();
        inner.reset();
        scene.reset();
        renderer->Shutdown();
        GfxContext::SetShuttingDown(false);
        D3D9GameSupport::ResetBackEnd();
    }
    Play(const Play&) = delete;
    Play& operator=(const Play&) = delete;

    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<IGfxObject2D> made, float x, float y)
    {
        auto drawable = std::dynamic_pointer_cast<T>(made);
        if (!drawable)
            return nullptr;
        const Matrix4 at = Matrix4().Translation(vec3{x, y, 0.0f});
        drawable->SetAbsoluteTransform(&at);
        drawable->Attach();
        scene->AddObject(drawable);
        drawables.push_back(drawable);
        return drawable;
    }
    std::shared_ptr<CGfxImage2D> Image(const char* name, float x, float y, float w, float h)
    {
        auto image = Add<CGfxImage2D>(std::dynamic_pointer_cast<IGfxObject2D>(renderer->CreateImage2D()), x, y);
        if (image) {
            image->SetImage(name);
            image->SetSize(w, h);
        }
        return image;
    }
    void SetClearColor(const color& value)
    {
        viewport = renderer->CreateViewport();
        viewport->SetClearColor(&value);
    }
    // A render texture filled by a scene of its own every frame, shown by
    // an image of the main scene.
    bool AddInnerPicture(const char* picture, const char* name, float x, float y, float side)
    {
        inner = std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D());
        innerTarget = std::dynamic_pointer_cast<CGfxRenderTexture>(
            renderer->CreateRenderTexture(name, uint32_t(side), uint32_t(side), false));
        if (!inner || !innerTarget || !innerTarget->Create())
            return false;
        std::swap(scene, inner);
        Image(picture, 0, 0, side, side);
        std::swap(scene, inner);
        return Image(name, x, y, side, side) != nullptr;
    }
    bool Frame()
    {
        if (innerTarget) {
            innerTarget->AddToRenderer();
            renderer->AddScenePass(innerTarget, nullptr, std::static_pointer_cast<IGfxScene2D>(inner));
        }
        renderer->AddScenePass(nullptr, viewport, std::static_pointer_cast<IGfxScene2D>(scene));
        if (debugLine)
            renderer->AddDebugLine(vec2{0.0f, 6.0f}, vec2{float(kWidth), 6.0f}, color{0.0f, 1.0f, 0.0f, 1.0f});
        const bool drawn = renderer->RenderFrame();
        frames.push_back(shown);
        return drawn;
    }
    D::Device* Device() const { return D3D9GameSupport::DeviceOf(*renderer); }

    D3D9GameSupport::FixedHost host{kWidth, kHeight};
    OrvexTest::GfxFiles files;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<CGfxScene2D> scene;
    std::shared_ptr<IGfxViewport> viewport;
    std::shared_ptr<CGfxScene2D> inner;
    std::shared_ptr<CGfxRenderTexture> innerTarget;
    bool debugLine = false;
    std::vector<std::shared_ptr<IGfxObject2D>> drawables;
    // What the window shows: the last frame presented (a frame found the
    // same as the last is not presented again).
    std::vector<uint32_t> shown;
    std::vector<std::vector<uint32_t>> frames; // shown after each frame
    bool ok = false;
};

// Plays the game with frame tracking on, then off, and compares the frames.
void ExpectTrackedFramesDrawnWhole(const std::function<void(Play&)>& game)
{
    std::vector<std::vector<uint32_t>> tracked, whole;
    for (bool tracking : {true, false}) {
        D::SetFrameReuse(tracking);
        Play play;
        ASSERT_TRUE(play.ok);
        game(play);
        (tracking ? tracked : whole) = play.frames;
    }
    D::SetFrameReuse(true);
    ASSERT_EQ(tracked.size(), whole.size());
    ASSERT_FALSE(tracked.empty());
    for (size_t f = 0; f < tracked.size(); ++f) {
        ASSERT_EQ(tracked[f].size(), whole[f].size()) << "frame " << f;
        int differing = 0;
        size_t firstAt = 0;
        for (size_t i = 0; i < tracked[f].size(); ++i)
            if (tracked[f][i] != whole[f][i] && differing++ == 0)
                firstAt = i;
        EXPECT_EQ(differing, 0) << "frame " << f << ": first at pixel " << firstAt << ", tracked " << std::hex
                                << tracked[f][firstAt] << ", whole " << whole[f][firstAt];
    }
}

TEST(FrameTracking, AChartSetUpAgainWithNoHistoryDrawsOnlyItsBackground)
{
    ExpectTrackedFramesDrawnWhole([](Play& play) {
        auto chart = play.Add<CGfxChart2D>(play.renderer->CreateChart2D(), 4, 4);
        ASSERT_TRUE(chart);
        chart->SetChartWidth(40);
        chart->SetChartHeight(30);
        ASSERT_TRUE(chart->SetupChart(2, 8));
        for (int i = 0; i < 8; ++i) {
            chart->SetValue(0, 10 * i);
            chart->SetValue(1, 5 * i);
            chart->AdvanceChart(1);
        }
        ASSERT_TRUE(play.Frame());
        ASSERT_TRUE(chart->SetupChart(2, 0));
        ASSERT_TRUE(play.Frame());
        ASSERT_TRUE(play.Frame());
    });
}

TEST(FrameTracking, RefusedCustomGeometryLeavesTheClearedViewport)
{
    ExpectTrackedFramesDrawnWhole([](Play& play) {
        auto custom = play.Add<CGfxCustom2D>(play.renderer->CreateCustom2D(), 0, 0);
        ASSERT_TRUE(custom);
        auto build = [&](uint16_t last) {
            ASSERT_TRUE(custom->Begin(1));
            custom->AddVertex(4.0f, 4.0f);
            custom->AddVertex(40.0f, 4.0f);
            custom->AddVertex(4.0f, 40.0f);
            custom->AddTriangle(0, 1, last);
            ASSERT_TRUE(custom->End());
        };
        build(2);
        ASSERT_TRUE(play.Frame());
        build(3);
        ASSERT_TRUE(play.Frame());
        ASSERT_TRUE(play.Frame());
    });
}

// A new back end after a changed adapter under a lost device: set up by
// before, then lost, the frame of the loss, after, and frames of the new
// back end.
TEST(FrameTracking, ANewBackEndAfterAChangedAdapterDrawsItsOwnFrames)
{
    const struct {
        const char* what;
        std::function<void(Play&)> before, after;
    } cases[] = {
        {"a picture added while lost", nullptr, [](Play& play) { play.Image("red.png", 0, 0, kWidth, kHeight); }},
        {"an opaque picture over the clear and a render texture's picture",
         [](Play& play) {
             play.debugLine = true;
             auto red = play.Image("red.png", 0, 0, kWidth, kHeight);
             ASSERT_TRUE(red);
             red->SetBlendMode(CGfxObject2D::kBlendOpaque);
             ASSERT_TRUE(play.AddInnerPicture("blue.png", "inner", 40, 28, 16));
         },
         nullptr},
        {"another clear colour", nullptr,
         [](Play& play) { play.SetClearColor(color{1.0f, 0.0f, 0.0f, 1.0f}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectTrackedFramesDrawnWhole([&](Play& play) {
            play.SetClearColor(color{0xAD / 255.0f, 0xBE / 255.0f, 0xEF / 255.0f, 1.0f});
            if (c.before)
                c.before(play);
            ASSERT_TRUE(play.Frame());
            ASSERT_TRUE(play.Frame());
            D::Device* device = play.Device();
            ASSERT_TRUE(device);
            device->SimulateLost();
            D::Machine().adapters[0].identifier.deviceName = "\\\\.\\DISPLAY2";
            play.Frame();
            if (c.after)
                c.after(play);
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(play.Frame());
        });
    }
}

} // namespace FrameTrackingTest

namespace FrameTrackingTest {

// Walks of random changes to a scene (pictures shown, hidden, moved, made
// opaque or see-through; a chart set up again and fed; custom geometry
// built, sometimes with an index past its vertices; the viewport's clear,
// colour and place; lost devices reset or on a changed adapter): every
// frame the same tracked and drawn whole.
TEST(FrameTracking, RandomWalksOfChangesLeaveTheSamePixels)
{
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        ExpectTrackedFramesDrawnWhole([seed](Play& play) {
            uint32_t state = seed * 2654435761u;
            const auto pick = [&](int n) {
                state = state * 1664525u + 1013904223u;
                return int((state >> 8) % uint32_t(n));
            };
            const auto at = [](float x, float y) { return Matrix4().Translation(vec3{x, y, 0.0f}); };
            auto back = play.Image("red.png", 0, 0, kWidth, kHeight);
            auto sprite = play.Image("blue.png", 5, 5, 10, 10);
            auto chart = play.Add<CGfxChart2D>(play.renderer->CreateChart2D(), 8, 8);
            auto custom = play.Add<CGfxCustom2D>(play.renderer->CreateCustom2D(), 0, 0);
            ASSERT_TRUE(back && sprite && chart && custom);
            chart->SetChartWidth(30);
            chart->SetChartHeight(20);
            chart->SetupChart(2, 6);
            play.SetClearColor(color{0.1f, 0.2f, 0.3f, 1.0f});
            for (int frame = 0; frame < 40; ++frame) {
                switch (pick(12)) {
                case 0:
                    back->SetVisible(pick(2) == 0);
                    break;
                case 1:
                    back->SetBlendMode(pick(2) ? CGfxObject2D::kBlendOpaque : CGfxObject2D::kBlendAlpha);
                    back->SetColor(color{1.0f, 1.0f, 1.0f, pick(2) ? 1.0f : 0.5f});
                    break;
                case 2: {
                    const Matrix4 place = at(float(pick(60)), float(pick(40)));
                    sprite->SetAbsoluteTransform(&place);
                    sprite->SetVisible(pick(4) != 0);
                } break;
                case 3:
                    chart->SetupChart(uint32_t(pick(3)), uint32_t(pick(4)));
                    break;
                case 4:
                    chart->SetValue(uint32_t(pick(2)), pick(100));
                    chart->AdvanceChart(1);
                    chart->SetVisible(pick(4) != 0);
                    break;
                case 5:
                    custom->Begin(1);
                    for (int v = 0; v < 3; ++v)
                        custom->AddVertex(float(pick(60)), float(pick(40)));
                    custom->AddTriangle(0, 1, uint16_t(pick(2) ? 2 : 3));
                    custom->End();
                    custom->SetVisible(pick(4) != 0);
                    break;
                case 6:
                    play.SetClearColor(color{pick(2) ? 1.0f : 0.0f, 0.5f, pick(2) ? 0.2f : 0.9f, 1.0f});
                    break;
                case 7:
                    play.viewport->SetRect(pick(2) ? 0.0f : 0.25f, 0.0f, pick(2) ? 1.0f : 0.5f, 1.0f);
                    break;
                case 8:
                    play.viewport->SetClear(pick(3) != 0);
                    break;
                case 9:
                    if (D::Device* device = play.Device(); device && pick(3) == 0) {
                        device->SimulateLost();
                        if (pick(2))
                            D::Machine().adapters[0].identifier.deviceName =
                                pick(2) ? "\\\\.\\DISPLAY2" : "\\\\.\\DISPLAY3";
                        else
                            device->MakeResettable();
                    }
                    break;
                default:
                    break;
                }
                play.Frame();
            }
        });
    }
}

} // namespace FrameTrackingTest
