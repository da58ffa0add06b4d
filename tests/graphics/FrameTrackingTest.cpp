// Frames drawn only where they changed against the same frames drawn whole:
// a game over the Direct3D 9 back end on the software device is played
// twice in one process, once with the device's frame tracking on and once
// with it off, and what the window shows after every frame must be the same
// pixel for pixel: a chart set up again with an empty history, custom
// geometry refused for an index past its vertices, a new back end after a
// changed adapter.
#include "D3D9GameSupport.h"
#include "FontTestSupport.h"
#include "GraphicsTestSupport.h"

#include "Source/LowLevel/DirectX9/D3D9BaseRenderer.h"
#include "core/files/AtlasManager.h"
#include "core/files/PngTestWriter.h"
#include "graphics/GfxChart2D.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxImage2D.h"
#include "graphics/GfxParticleEmitter2D.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"
#include "graphics/GfxText2D.h"
#include "graphics/GfxWideImage2D.h"
#include "platform/windows/IHost.h"
#include "shim/d3d9/D3D9Device.h"
#include "shim/d3d9/SdlPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace FrameTrackingTest {
using namespace Orvex;
namespace D = Orvex::D3D9;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr uint32_t kRed = 0xFF0000u;

using D3D9GameSupport::SolidPng;

// A host whose window the test resizes.
class WindowHost : public IHost {
public:
    void* GetWindowHandle() override { return reinterpret_cast<void*>(uintptr_t(0x1234)); }
    int32_t GetClientWidth() override { return width; }
    int32_t GetClientHeight() override { return height; }
    int32_t width = kWidth, height = kHeight;
    int32_t desktopWidth = 96, desktopHeight = 60;
};

// One play of a game of one scene over the Direct3D 9 back end, every
// presented frame kept.
class Play {
public:
    Play() {
        D::ResetMachine();
        // The window keeps its picture: a present that names the rectangles
        // changed since the window's last picture copies only those, as the
        // default presenter does.
        D::SetPresentHook([this](void*, const uint32_t* pixels, int width, int height, int pitch) {
            const std::vector<D::ClipRect>* changed = D::PresentRects();
            if (!changed || shown.size() != size_t(width) * size_t(height) || shownWidth != width) {
                shown = D3D9GameSupport::CopyPresented(pixels, width, height, pitch);
                shownWidth = width;
                for (uint32_t& p : shown)
                    p &= 0xFFFFFFu;
                return true;
            }
            for (const D::ClipRect& r : *changed)
                for (int y = std::max(r.y0, 0); y < std::min(r.y1, height); ++y)
                    for (int x = std::max(r.x0, 0); x < std::min(r.x1, width); ++x)
                        shown[size_t(y) * size_t(width) + size_t(x)] =
                            pixels[size_t(y) * size_t(pitch) + size_t(x)] & 0xFFFFFFu;
            return true;
        });
        D::SetWindowHooks(D::WindowHooks{[this](void*, int& w, int& h) {
                                             w = host.width;
                                             h = host.height;
                                             return true;
                                         },
                                         [](void*, int, int) { return true; },
                                         [this](void*, int& w, int& h) {
                                             w = host.desktopWidth;
                                             h = host.desktopHeight;
                                             return true;
                                         }});
        files.Write("red.png", SolidPng(kRed));
        files.Write("blue.png", SolidPng(0x1E3CDCu));
        files.Write("DejaVuSans.ttf", OrvexTest::DemoFontBytes());
        // A wide picture in three pieces.
        auto atlas = std::make_shared<CLorqAtlasManager>(nullptr, nullptr);
        files.atlas = atlas;
        for (const char* piece : {"pan_left", "pan_center", "pan_right"}) {
            auto entry = std::make_shared<atlas_data>();
            entry->texture = "atlas.png";
            entry->width = piece[4] == 'c' ? 64 : 34;
            entry->height = 32;
            atlas->SetEntry(piece, entry);
        }
        files.Write("lorq.lorqfont", OrvexTest::DemoFile("lorq.lorqfont"));
        files.Mount();
        files.Root()->LoadFonts();
        renderer = std::make_shared<CGfxRenderer>();
        renderer->SetResolution(kWidth, kHeight, kWidth, kHeight);
        ok = renderer->Init(renderer, &host, files.Root(), 0);
        scene = ok ? std::dynamic_pointer_cast<CGfxScene2D>(renderer->CreateScene2D()) : nullptr;
        ok = ok && scene;
    }
    ~Play() {
        drawables.clear();
        second.reset();
        secondViewport.reset();
        kept.reset();
        keptScene.reset();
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
    std::shared_ptr<T> Add(std::shared_ptr<IGfxObject2D> made, float x, float y) {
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
    std::shared_ptr<CGfxImage2D> Image(const char* name, float x, float y, float w, float h) {
        auto image = Add<CGfxImage2D>(std::dynamic_pointer_cast<IGfxObject2D>(renderer->CreateImage2D()), x, y);
        if (image) {
            image->SetImage(name);
            image->SetSize(w, h);
        }
        return image;
    }
    void SetClearColor(const color& value) {
        viewport = renderer->CreateViewport();
        viewport->SetClearColor(&value);
    }
    // A render texture filled by a scene of its own every frame, shown by
    // an image of the main scene.
    bool AddInnerPicture(const char* picture, const char* name, float x, float y, float side) {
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
    bool Frame() {
        if (innerTarget && !innerReleased && (innerEvery || innerDrawnNow)) {
            innerTarget->AddToRenderer();
            renderer->AddScenePass(innerTarget, nullptr, std::static_pointer_cast<IGfxScene2D>(inner));
        }
        innerDrawnNow = !innerDrawnNow;
        if (kept && keptDrawn) {
            kept->AddToRenderer();
            renderer->AddScenePass(kept, nullptr, std::static_pointer_cast<IGfxScene2D>(keptScene));
            keptDrawn = false;
        }
        renderer->AddScenePass(nullptr, viewport, std::static_pointer_cast<IGfxScene2D>(scene));
        if (second && secondOn)
            renderer->AddScenePass(nullptr, secondViewport, std::static_pointer_cast<IGfxScene2D>(second));
        if (debugLine)
            renderer->AddDebugLine(vec2{0.0f, 6.0f}, vec2{float(kWidth), 6.0f}, color{0.0f, 1.0f, 0.0f, 1.0f});
        if (debugText)
            renderer->DrawDebugText("fps", color{1.0f, 1.0f, 1.0f, 1.0f}, 20, 30);
        const bool drawn = renderer->RenderFrame();
        frames.push_back(shown);
        return drawn;
    }
    D::Device* Device() const { return D3D9GameSupport::DeviceOf(*renderer); }

    WindowHost host;
    OrvexTest::GfxFiles files;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<CGfxScene2D> scene;
    std::shared_ptr<IGfxViewport> viewport;
    std::shared_ptr<CGfxScene2D> inner;
    std::shared_ptr<CGfxRenderTexture> innerTarget;
    bool debugLine = false;
    bool debugText = false;
    // The render texture drawn every frame, or every other frame; released.
    bool innerEvery = true, innerDrawnNow = true, innerReleased = false;
    std::shared_ptr<CGfxScene2D> second;
    std::shared_ptr<IGfxViewport> secondViewport;
    bool secondOn = true;
    // A render texture that keeps a copy, drawn in the frames that ask.
    std::shared_ptr<CGfxRenderTexture> kept;
    std::shared_ptr<CGfxScene2D> keptScene;
    bool keptDrawn = true;
    std::vector<std::shared_ptr<IGfxObject2D>> drawables;
    // What the window shows: the last frame presented (a frame found the
    // same as the last is not presented again).
    std::vector<uint32_t> shown;
    int shownWidth = 0;
    std::vector<std::vector<uint32_t>> frames; // shown after each frame
    bool ok = false;
};

// Plays the game with frame tracking on, then off, and compares the frames.
void ExpectTrackedFramesDrawnWhole(const std::function<void(Play&)>& game) {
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

TEST(FrameTracking, AChartSetUpAgainWithNoHistoryDrawsOnlyItsBackground) {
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

TEST(FrameTracking, RefusedCustomGeometryLeavesTheClearedViewport) {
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
TEST(FrameTracking, ANewBackEndAfterAChangedAdapterDrawsItsOwnFrames) {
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
         [](Play& play) {
             play.SetClearColor(color{1.0f, 0.0f, 0.0f, 1.0f});
         }},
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

// The walks' first kinds of change, of a scene's two pictures, chart and
// custom geometry, the viewport and the device: pictures shown, hidden,
// moved, made opaque or see-through; the chart set up again and fed; the
// geometry built, sometimes with an index past its vertices; the viewport's
// clear, colour and place; a lost device (one time in lossOdds) reset or on
// a changed adapter.
constexpr int kBasicChanges = 10;
struct SBasicScene {
    std::shared_ptr<CGfxImage2D> back, sprite;
    std::shared_ptr<CGfxChart2D> chart;
    std::shared_ptr<CGfxCustom2D> custom;
};
template <class Pick>
void ChangeBasics(Play& play, const SBasicScene& scene, int kind, Pick& pick, int lossOdds) {
    const auto at = [](float x, float y) { return Matrix4().Translation(vec3{x, y, 0.0f}); };
    switch (kind) {
    case 0:
        scene.back->SetVisible(pick(2) == 0);
        break;
    case 1:
        scene.back->SetBlendMode(pick(2) ? CGfxObject2D::kBlendOpaque : CGfxObject2D::kBlendAlpha);
        scene.back->SetColor(color{1.0f, 1.0f, 1.0f, pick(2) ? 1.0f : 0.5f});
        break;
    case 2: {
        const Matrix4 place = at(float(pick(60)), float(pick(40)));
        scene.sprite->SetAbsoluteTransform(&place);
        scene.sprite->SetVisible(pick(4) != 0);
    } break;
    case 3:
        scene.chart->SetupChart(uint32_t(pick(3)), uint32_t(pick(4)));
        break;
    case 4:
        scene.chart->SetValue(uint32_t(pick(2)), pick(100));
        scene.chart->AdvanceChart(1);
        scene.chart->SetVisible(pick(4) != 0);
        break;
    case 5:
        scene.custom->Begin(1);
        for (int v = 0; v < 3; ++v)
            scene.custom->AddVertex(float(pick(60)), float(pick(40)));
        scene.custom->AddTriangle(0, 1, uint16_t(pick(2) ? 2 : 3));
        scene.custom->End();
        scene.custom->SetVisible(pick(4) != 0);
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
        if (D::Device* device = play.Device(); device && pick(lossOdds) == 0) {
            device->SimulateLost();
            if (pick(2))
                D::Machine().adapters[0].identifier.deviceName = pick(2) ? "\\\\.\\DISPLAY2" : "\\\\.\\DISPLAY3";
            else
                device->MakeResettable();
        }
        break;
    default:
        break;
    }
}

// Walks of random changes to a scene (pictures shown, hidden, moved, made
// opaque or see-through; a chart set up again and fed; custom geometry
// built, sometimes with an index past its vertices; the viewport's clear,
// colour and place; lost devices reset or on a changed adapter): every
// frame the same tracked and drawn whole.
TEST(FrameTracking, RandomWalksOfChangesLeaveTheSamePixels) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        ExpectTrackedFramesDrawnWhole([seed](Play& play) {
            uint32_t state = seed * 2654435761u;
            const auto pick = [&](int n) {
                state = state * 1664525u + 1013904223u;
                return int((state >> 8) % uint32_t(n));
            };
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
                // Kinds 10 and 11: no change.
                ChangeBasics(play, {back, sprite, chart, custom}, pick(12), pick, 3);
                play.Frame();
            }
        });
    }
}

// The whole renderer in a walk: besides the pictures, chart and geometry,
// a render texture drawn by a scene of its own (not every frame; released
// and made again; its scene showing its own picture too) and shown, a
// render texture that keeps a copy, a wide picture, text, sparks, the overlay's debug lines and
// text, a second viewport and scene over the window, pictures changed in
// place (made again, locked and written, a file replaced and read again
// after a reset), the window resized, full screen on and off, lost devices
// reset or on a changed adapter, the back end switched away and back, the
// rasterizer's workers changed, and frames repeated as they were.
void WalkTheWholeRenderer(Play& play, uint32_t seed, int frames) {
    uint32_t state = seed * 2654435761u + 12345u;
    const auto pick = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(n));
    };
    const auto at = [](float x, float y) { return Matrix4().Translation(vec3{x, y, 0.0f}); };
    const auto colourOf = [](uint32_t rgb) {
        std::vector<uint32_t> pixels(16, 0xFF000000u | rgb);
        return pixels;
    };
    ASSERT_TRUE(play.renderer->CreateImage("dyn", colourOf(0x30A050u).data(), 4, 4));
    uint32_t pieceColour = 0xC04000u;
    for (const char* piece : {"pan_left", "pan_center", "pan_right"}) {
        const std::vector<uint32_t> pixels(size_t(piece[4] == 'c' ? 64 : 34) * 32, 0xFF000000u | pieceColour);
        ASSERT_TRUE(play.renderer->CreateImage(piece, pixels.data(), piece[4] == 'c' ? 64 : 34, 32));
        pieceColour += 0x203040u;
    }
    auto back = play.Image("red.png", 0, 0, kWidth, kHeight);
    auto sprite = play.Image("blue.png", 5, 5, 10, 10);
    auto dyn = play.Image("dyn", 30, 20, 12, 12);
    auto chart = play.Add<CGfxChart2D>(play.renderer->CreateChart2D(), 8, 8);
    auto custom = play.Add<CGfxCustom2D>(play.renderer->CreateCustom2D(), 0, 0);
    auto sparks = play.Add<CGfxParticleEmitter2D>(play.renderer->CreateParticleEmitter2D(), 0, 0);
    auto text = play.Add<CGfxText2D>(play.renderer->CreateText2D(), 2, 24);
    auto wide = play.Add<CGfxWideImage2D>(play.renderer->CreateWideImage2D(), 10, 30);
    ASSERT_TRUE(back && sprite && dyn && chart && custom && sparks && text && wide);
    wide->SetImage("pan");
    wide->SetSize(40.0f, 10.0f);
    // A render texture that keeps a copy of its pictures, drawn now and then.
    play.kept = std::dynamic_pointer_cast<CGfxRenderTexture>(play.renderer->CreateRenderTexture("kept", 8, 8, true));
    ASSERT_TRUE(play.kept && play.kept->Create());
    play.keptScene = std::dynamic_pointer_cast<CGfxScene2D>(play.renderer->CreateScene2D());
    ASSERT_TRUE(play.keptScene);
    std::shared_ptr<CGfxImage2D> keptSprite;
    {
        std::swap(play.scene, play.keptScene);
        keptSprite = play.Image("dyn", 0, 0, 4, 4);
        std::swap(play.scene, play.keptScene);
    }
    auto keptShown = play.Image("kept", 50, 4, 8, 8);
    ASSERT_TRUE(keptSprite && keptShown);
    ASSERT_TRUE(play.AddInnerPicture("blue.png", "inner", 40, 28, 16));
    std::shared_ptr<CGfxImage2D> innerSprite;
    {
        std::swap(play.scene, play.inner);
        innerSprite = play.Image("red.png", 2, 2, 5, 5);
        std::swap(play.scene, play.inner);
    }
    ASSERT_TRUE(innerSprite);
    // The render texture's own picture, drawn into it.
    std::shared_ptr<CGfxImage2D> feedback;
    {
        std::swap(play.scene, play.inner);
        feedback = play.Image("inner", 8, 8, 8, 8);
        std::swap(play.scene, play.inner);
    }
    ASSERT_TRUE(feedback);
    // A second scene through a viewport of its own over part of the window.
    play.second = std::dynamic_pointer_cast<CGfxScene2D>(play.renderer->CreateScene2D());
    play.secondViewport = play.renderer->CreateViewport();
    ASSERT_TRUE(play.second && play.secondViewport);
    play.secondViewport->SetRect(0.5f, 0.5f, 0.5f, 0.5f);
    play.secondViewport->SetClear(false);
    std::shared_ptr<CGfxImage2D> secondSprite;
    {
        std::swap(play.scene, play.second);
        secondSprite = play.Image("dyn", 4, 4, 8, 8);
        std::swap(play.scene, play.second);
    }
    ASSERT_TRUE(secondSprite);
    chart->SetChartWidth(30);
    chart->SetChartHeight(20);
    chart->SetupChart(2, 6);
    sparks->SetImageName("blue.png");
    text->SetFont("Default");
    text->SetText("Ab");
    text->SetColor(color{1.0f, 1.0f, 0.0f, 1.0f});
    play.SetClearColor(color{0.1f, 0.2f, 0.3f, 1.0f});
    // Mostly small changes (a picture moved, sparks, a chart fed, a texel
    // written), so that frames are drawn in part and from the bottom layers
    // kept apart; now and then any change.
    const int small[] = {2, 4, 10, 12, 14, 18, 20, 26, 27, 28, 30};
    for (int frame = 0; frame < frames; ++frame) {
        const int kind = pick(4) == 0 ? pick(35) : small[pick(11)];
        if (kind < kBasicChanges)
            ChangeBasics(play, {back, sprite, chart, custom}, kind, pick, 2);
        switch (kind) {
        case 10: {
            std::vector<SParticleRenderData> particles(size_t(pick(3) ? pick(6) : pick(60)));
            for (SParticleRenderData& p : particles) {
                p.x = float(pick(64));
                p.y = float(pick(48));
                p.width = p.height = float(1 + pick(6));
                p.rotation = pick(2) ? 0.0f : 0.6f;
                p.alpha = pick(2) ? 1.0f : 0.5f;
            }
            sparks->SetParticles(particles);
            sparks->SetBlendMode(pick(2) ? CGfxObject2D::kBlendAlpha : 2);
        } break;
        case 11:
            text->SetText(pick(2) ? "Ab" : (pick(2) ? "xyz" : ""));
            text->SetVisible(pick(4) != 0);
            break;
        case 12: {
            const Matrix4 place = at(float(pick(50)), float(pick(40)));
            text->SetAbsoluteTransform(&place);
        } break;
        case 13:
            play.innerEvery = pick(3) != 0;
            play.innerDrawnNow = pick(2) == 0;
            break;
        case 14: {
            const Matrix4 place = at(float(pick(14)), float(pick(14)));
            innerSprite->SetAbsoluteTransform(&place);
            innerSprite->SetVisible(pick(3) != 0);
        } break;
        case 15:
            if (pick(2)) {
                play.innerTarget->Release();
                play.innerReleased = true;
            } else {
                play.innerTarget->Create();
                play.innerReleased = false;
            }
            break;
        case 16:
            play.debugLine = pick(2) == 0;
            play.debugText = pick(2) == 0;
            break;
        case 17:
            play.secondOn = pick(2) == 0;
            play.secondViewport->SetClear(pick(2) == 0);
            play.secondViewport->SetRect(0.5f, pick(2) ? 0.5f : 0.25f, 0.5f, 0.5f);
            break;
        case 18: {
            const Matrix4 place = at(float(pick(30)), float(pick(20)));
            secondSprite->SetAbsoluteTransform(&place);
        } break;
        case 19:
            play.renderer->CreateImage("dyn", colourOf(pick(2) ? 0x30A050u : 0xE0E020u).data(), 4, 4);
            dyn->SetImage("dyn");
            break;
        case 20:
            if (std::shared_ptr<ITexture> texture = play.renderer->FindTexture("dyn")) {
                uint16_t pitch = 0;
                if (auto* texels = static_cast<uint32_t*>(texture->Lock(pitch))) {
                    texels[size_t(pick(4)) * (pitch / 4) + size_t(pick(4))] = pick(2) ? 0xFFFFFFFFu : 0xFF000000u;
                    texture->Unlock();
                }
            }
            break;
        case 21:
            play.files.Write("red.png", SolidPng(pick(2) ? kRed : 0xFF8000u));
            if (D::Device* device = play.Device()) {
                device->SimulateLost();
                device->MakeResettable();
            }
            break;
        case 22: {
            const int sizes[][2] = {{kWidth, kHeight}, {48, 40}, {80, 56}};
            const int* size = sizes[pick(3)];
            play.host.width = size[0];
            play.host.height = size[1];
            play.renderer->SetResolution(play.host.desktopWidth, play.host.desktopHeight, size[0], size[1]);
        } break;
        case 23:
            play.renderer->SetResolution(play.host.desktopWidth, play.host.desktopHeight, play.host.width,
                                         play.host.height);
            play.renderer->SetFullScreen(pick(2) == 0);
            break;
        case 24:
            if (pick(2)) {
                play.renderer->SwitchRendererType(-1);
                play.Frame();
            }
            play.renderer->SwitchRendererType(0);
            break;
        case 25:
            D::SetRasterThreads(pick(3) - 1);
            break;
        case 27: {
            const Matrix4 place = at(float(pick(40)), float(pick(40)));
            wide->SetAbsoluteTransform(&place);
            wide->SetSize(float(20 + pick(40)), float(5 + pick(20)));
            wide->SetVisible(pick(4) != 0);
        } break;
        case 28: {
            const Matrix4 place = at(float(pick(6)), float(pick(6)));
            keptSprite->SetAbsoluteTransform(&place);
            play.keptDrawn = true;
        } break;
        case 29:
            if (pick(2))
                play.innerTarget->SetOverlay(pick(2) == 0);
            else
                play.renderer->SetDebugFlags(4, pick(3) == 0);
            break;
        case 31:
            D::RedrawPresentedFrames();
            play.renderer->RequestWindowCopy();
            break;
        case 32:
            feedback->SetVisible(!feedback->GetVisible());
            break;
        case 26: {
            const Matrix4 place = at(float(pick(50)), float(pick(36)));
            dyn->SetAbsoluteTransform(&place);
            dyn->SetBlendMode(pick(2) ? CGfxObject2D::kBlendOpaque : CGfxObject2D::kBlendAlpha);
        } break;
        default:
            for (int repeat = pick(3); repeat > 0; --repeat)
                play.Frame();
            break;
        }
        play.Frame();
    }
    D::SetRasterThreads(0);
    play.renderer->SetDebugFlags(4, false);
}

// ORVEX_TRACKING_WALK_SEEDS and ORVEX_TRACKING_WALK_FRAMES in the
// environment run more walks, or longer ones, than the 6 of 40 frames.
TEST(FrameTracking, RandomWalksThroughTheWholeRendererLeaveTheSamePixels) {
    const char* seedsSetting = std::getenv("ORVEX_TRACKING_WALK_SEEDS");
    const char* framesSetting = std::getenv("ORVEX_TRACKING_WALK_FRAMES");
    const uint32_t seeds = seedsSetting ? uint32_t(std::atoi(seedsSetting)) : 6;
    const int frames = framesSetting ? std::atoi(framesSetting) : 40;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        ExpectTrackedFramesDrawnWhole([&](Play& play) { WalkTheWholeRenderer(play, seed, frames); });
        if (HasFatalFailure() || HasNonfatalFailure())
            break;
    }
}

} // namespace FrameTrackingTest
