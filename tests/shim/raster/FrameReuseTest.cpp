// Frames compared with the one last presented: a frame drawn as the last is
// neither drawn nor presented (but still paced), a frame that differs in
// places is drawn there with the pixels a whole drawing gives, and what
// must reach the window (an expose, a read of the back buffer, another
// window, a reset) draws.
#include "shim/D3D9TestSupport.h"
#include "shim/PresentClockSupport.h"
#include "shim/d3d9/SdlPresenter.h"
#include "shim/raster/ClipRect.h"
#include "shim/raster/FrameLog.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <string>

namespace OrvexTest {
namespace {

// A small scene of what the 2D layer draws: a cleared target, a filtered
// background, a rotated textured quad, an alpha-blended sprite, a label of
// glyph quads and a line.
struct SceneState {
    float spriteX = 40.25f, spriteY = 30.5f;
    std::string label = "Harbour";
    float angle = 0.3f;
    uint32_t clearColor = 0x00203040u;
    bool clear = true;
    // A badge drawn between the rotated quad and the sprite, when shown.
    bool badge = false;
    // A movie's picture drawn over the label, when shown.
    bool movie = false;
    // Sparks drawn last, all in one draw: small quads added on what is there.
    std::vector<std::pair<float, float>> sparks;
};

// The presented rectangles of each frame (none: presented whole).
struct PresentedRects {
    std::vector<std::vector<ClipRect>> frames;
    static int64_t Area(const std::vector<ClipRect>& rects) {
        int64_t area = 0;
        for (const ClipRect& r : rects)
            area += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
        return area;
    }
    static bool Meets(const std::vector<ClipRect>& rects, const ClipRect& a) {
        return std::any_of(rects.begin(), rects.end(),
                           [&](const ClipRect& r) { return r.x0 < a.x1 && a.x0 < r.x1 && r.y0 < a.y1 && a.y0 < r.y1; });
    }
};

class FrameReuseTest : public DeviceFixture {
public:
    void SetUp() override {
        Open(128, 96);
        SetStates();
        std::vector<uint32_t> bg(16 * 16), sprite(8 * 8), glyph(4 * 4, 0xC0FFFFFFu);
        for (int i = 0; i < 256; ++i)
            bg[size_t(i)] = 0xFF000000u | uint32_t(i * 7 % 256) << 16 | uint32_t(i * 13 % 256) << 8 | uint32_t(i);
        for (int i = 0; i < 64; ++i)
            sprite[size_t(i)] = uint32_t((i * 37) % 256) << 24 | 0x00FF8040u;
        background = MakeTexture(16, 16, bg);
        spriteTexture = MakeTexture(8, 8, sprite);
        glyphs = MakeTexture(4, 4, glyph);
        movieTexture = MakeTexture(8, 8, sprite);
        SetFrameHook([this](FrameOutcome outcome) { outcomes.push_back(outcome); });
    }
    void TearDown() override {
        SetFrameHook(nullptr);
        SetFrameReuse(true);
        SetBaseLayerCache(true);
        for (Texture* t : {background, spriteTexture, glyphs, movieTexture})
            if (t)
                t->Release();
        DeviceFixture::TearDown();
    }

    void SetStates() {
        device->SetFVF(0x142);
        device->SetStreamSource(0, vb, 0, sizeof(QuadVertex));
        Matrix proj = PixelProjection(float(width), float(height));
        device->SetTransform(TS::Projection, &proj);
        device->SetRenderState(RS::Lighting, 0);
        device->SetRenderState(RS::CullMode, Cull::None);
        device->SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
    }

    // A reset to the presentation interval, drawing set up again.
    void ResetDevice(uint32_t interval) {
        device->EndScene();
        PresentParameters pp = device->PresentParams();
        pp.presentationInterval = interval;
        ASSERT_EQ(device->Reset(&pp), kOk);
        SetStates();
        device->BeginScene();
    }

    void Blend(bool on) { device->SetRenderState(RS::AlphaBlendEnable, on ? 1 : 0); }
    void Filter(uint32_t filter) {
        device->SetSamplerState(0, Samp::MagFilter, filter);
        device->SetSamplerState(0, Samp::MinFilter, filter);
    }

    // Draws the scene; the present is left to the caller.
    void Draw(const SceneState& s) {
        if (s.clear)
            device->Clear(0, nullptr, ClearFlag::Target, s.clearColor, 1, 0);
        device->SetTexture(0, background);
        Filter(TexFilter::Linear);
        Blend(false);
        Quad(0, 0, float(width), float(height), 0xFFFFFFFF);
        // Rotated about (90, 60).
        const float c = std::cos(s.angle) * 20, d = std::sin(s.angle) * 20;
        const QuadVertex rotated[6] = {
            {90 - c + d, 60 - d - c, 0, 0xFFFFFFFF, 0, 0}, {90 + c + d, 60 + d - c, 0, 0xFFFFFFFF, 1, 0},
            {90 - c - d, 60 - d + c, 0, 0xFFFFFFFF, 0, 1}, {90 + c + d, 60 + d - c, 0, 0xFFFFFFFF, 1, 0},
            {90 + c - d, 60 + d + c, 0, 0xFFFFFFFF, 1, 1}, {90 - c - d, 60 - d + c, 0, 0xFFFFFFFF, 0, 1}};
        Blend(true);
        device->SetTexture(0, spriteTexture);
        DrawVertices(rotated, 6);
        if (s.badge) {
            device->SetTexture(0, nullptr);
            Quad(100, 8, 110, 18, 0xC0FFFF00u);
            device->SetTexture(0, spriteTexture);
        }
        Filter(TexFilter::Point);
        Quad(s.spriteX, s.spriteY, s.spriteX + 12, s.spriteY + 12, 0xFFFFFFFF);
        device->SetTexture(0, glyphs);
        for (size_t i = 0; i < s.label.size(); ++i) {
            const float x = 6 + 5 * float(i), top = 80 - float(s.label[i] % 5);
            Quad(x, top, x + 4, top + 6, 0xFF000000u | uint32_t(uint8_t(s.label[i])) * 0x010101u);
        }
        if (s.movie) {
            device->SetTexture(0, movieTexture);
            Quad(60, 50, 72, 62, 0xFFFFFFFF);
        }
        device->SetTexture(0, nullptr);
        const QuadVertex line[2] = {{2.5f, 2.5f, 0, 0xFFFF0000u, 0, 0}, {60.5f, 20.5f, 0, 0xFFFF0000u, 0, 0}};
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(0, sizeof line, &data, 0), kOk);
        std::memcpy(data, line, sizeof line);
        vb->Unlock();
        device->DrawPrimitive(PT::LineList, 0, 1);
        if (!s.sparks.empty()) {
            std::vector<QuadVertex> quads;
            static constexpr float kCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& [x, y] : s.sparks)
                for (const auto& c : kCorners)
                    quads.push_back(QuadVertex{x + 3 * c[0], y + 3 * c[1], 0, 0xFF806040u, c[0], c[1]});
            device->SetTexture(0, glyphs);
            device->SetRenderState(RS::DestBlend, Blend::One);
            DrawVertices(quads.data(), int(quads.size()));
            device->SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
        }
    }

    FrameOutcome Present() {
        device->EndScene();
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), kOk);
        device->BeginScene();
        return outcomes.empty() ? FrameOutcome::Skipped : outcomes.back();
    }

    FrameOutcome Frame(const SceneState& s) {
        Draw(s);
        return Present();
    }

    // The scene drawn whole on a device of its own (reuse off).
    std::vector<uint32_t> WholeDrawing(const SceneState& s) {
        SetFrameReuse(false);
        Frame(s);
        SetFrameReuse(true);
        return presented;
    }

    // Each item's frame drawn whole (reuse off), as `draw` draws it: the
    // pictures a reused drawing must equal.
    template <class Items, class Draw>
    std::vector<std::vector<uint32_t>> WholeDrawings(const Items& items, Draw draw) {
        std::vector<std::vector<uint32_t>> whole;
        SetFrameReuse(false);
        for (const auto& item : items) {
            draw(item);
            whole.push_back(presented);
        }
        SetFrameReuse(true);
        return whole;
    }

    // Each item drawn again (reuse on) after the window's picture was lost,
    // each picture checked against its whole drawing; answers how many of
    // the drawings started from bottom layers kept apart.
    template <class Items, class Draw>
    uint64_t DrawAgainAsWhole(const Items& items, Draw draw, const std::vector<std::vector<uint32_t>>& whole) {
        RedrawPresentedFrames();
        const FrameCounts before = GetFrameCounts();
        size_t i = 0;
        for (const auto& item : items) {
            draw(item);
            EXPECT_EQ(presented, whole[i]) << "frame " << i;
            if (presented != whole[i++])
                break;
        }
        return GetFrameCounts().fromKeptLayers - before.fromKeptLayers;
    }

    void RecordPresentedRects(PresentedRects& record) {
        SetPresentHook([this, &record](void*, const uint32_t* px, int, int h, int pitch) {
            presented.assign(px, px + size_t(pitch) * h);
            ++presents;
            record.frames.push_back(PresentRects() ? *PresentRects() : std::vector<ClipRect>{});
            return true;
        });
    }

    // The back buffer cleared and the background drawn opaque over all of
    // it, with the filter.
    void ClearedBackground(uint32_t filter) {
        device->Clear(0, nullptr, ClearFlag::Target, 0x00203040u, 1, 0);
        device->SetTexture(0, background);
        Filter(filter);
        Blend(false);
        Quad(0, 0, float(width), float(height), 0xFFFFFFFF);
    }

    // A cleared target of w x h pixels with the background over it, opaque
    // and filtered.
    void DrawBackgroundInto(Surface* target, int w, int h) {
        device->SetRenderTarget(0, target);
        Matrix projection = PixelProjection(float(w), float(h));
        device->SetTransform(TS::Projection, &projection);
        device->Clear(0, nullptr, ClearFlag::Target, 0x00102030u, 1, 0);
        device->SetTexture(0, background);
        Filter(TexFilter::Linear);
        Blend(false);
        Quad(0, 0, float(w), float(h), 0xFFFFFFFF);
    }

    // A render texture the picture is drawn into, and the back buffer it is
    // shown on.
    struct Picture {
        Texture* texture = nullptr;
        Surface* surface = nullptr;
        Surface* backBuffer = nullptr;
    };
    void MakePicture(uint32_t w, uint32_t h, Picture& picture) {
        ASSERT_EQ(
            device->CreateTexture(w, h, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &picture.texture),
            kOk);
        ASSERT_EQ(picture.texture->GetSurfaceLevel(0, &picture.surface), kOk);
        ASSERT_EQ(device->GetRenderTarget(0, &picture.backBuffer), kOk);
    }
    void ReleasePicture(Picture& picture) {
        device->SetTexture(0, nullptr);
        picture.backBuffer->Release();
        picture.surface->Release();
        picture.texture->Release();
    }
    // The picture drawn opaque over a cleared back buffer, clamped at its
    // edges, with the filter already set; then the frame is presented.
    FrameOutcome ShowPicture(const Picture& picture, float x0, float y0, float x1, float y1) {
        device->SetRenderTarget(0, picture.backBuffer);
        Matrix whole = PixelProjection(float(width), float(height));
        device->SetTransform(TS::Projection, &whole);
        device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
        device->SetTexture(0, picture.texture);
        device->SetSamplerState(0, Samp::AddressU, TAddress::Clamp);
        device->SetSamplerState(0, Samp::AddressV, TAddress::Clamp);
        Blend(false);
        Quad(x0, y0, x1, y1, 0xFFFFFFFF);
        device->SetSamplerState(0, Samp::AddressU, TAddress::Wrap);
        device->SetSamplerState(0, Samp::AddressV, TAddress::Wrap);
        return Present();
    }

    void RewriteSprite(uint32_t color, Texture* texture = nullptr) {
        texture = texture ? texture : spriteTexture;
        LockedRect lr;
        ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), kOk);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch)[x] = color;
        texture->UnlockRect(0);
    }

    Texture* background = nullptr;
    Texture* spriteTexture = nullptr;
    Texture* glyphs = nullptr;
    Texture* movieTexture = nullptr;
    std::vector<FrameOutcome> outcomes;
};

TEST_F(FrameReuseTest, AStillSceneIsDrawnOnceThenSkippedWhileTheRefreshesStillPace) {
    ScriptedPresentClock clock;
    ResetDevice(kPresentIntervalOne);
    const SceneState still;
    const FrameCounts before = GetFrameCounts();
    for (int i = 0; i < 10; ++i)
        Frame(still);
    const FrameCounts after = GetFrameCounts();
    EXPECT_EQ(presents, 1);
    ASSERT_EQ(outcomes.size(), 10u);
    EXPECT_EQ(outcomes[0], FrameOutcome::Drawn);
    for (size_t i = 1; i < outcomes.size(); ++i)
        EXPECT_EQ(outcomes[i], FrameOutcome::Skipped) << "frame " << i;
    EXPECT_EQ(after.drawn - before.drawn, 1u);
    EXPECT_EQ(after.skipped - before.skipped, 9u);
    EXPECT_EQ(after.partial, before.partial);
    // Every present waited for its refresh, the skipped ones too.
    EXPECT_EQ(clock.sleeps.size(), 10u);
    EXPECT_EQ(BackBuffer(), presented);
}

// Each change reaches the window with the pixels a whole drawing gives; a
// change that the opaque background drawn over the whole target hides
// draws nothing.
TEST_F(FrameReuseTest, WhatChangesIsDrawnAndPresented) {
    struct Case {
        const char* name;
        std::function<void(FrameReuseTest&, SceneState&)> change;
        FrameOutcome expected;
    };
    const Case cases[] = {
        {"a sprite moved by a fraction of a pixel", [](FrameReuseTest&, SceneState& s) { s.spriteX += 0.375f; },
         FrameOutcome::Partial},
        {"a sprite moved across the screen", [](FrameReuseTest&, SceneState& s) { s.spriteX = 100.5f; },
         FrameOutcome::Partial},
        {"a label's new text", [](FrameReuseTest&, SceneState& s) { s.label = "Harbor!"; }, FrameOutcome::Partial},
        {"a rotated quad turned", [](FrameReuseTest&, SceneState& s) { s.angle += 0.01f; }, FrameOutcome::Partial},
        {"a texture's new contents", [](FrameReuseTest& t, SceneState&) { t.RewriteSprite(0x80FF0000u); },
         FrameOutcome::Partial},
        {"another clear colour, under the background",
         [](FrameReuseTest&, SceneState& s) { s.clearColor = 0x00102030u; }, FrameOutcome::Skipped},
        {"an exposed window", [](FrameReuseTest&, SceneState&) { RedrawPresentedFrames(); }, FrameOutcome::Drawn},
        {"reuse switched off", [](FrameReuseTest&, SceneState&) { SetFrameReuse(false); }, FrameOutcome::Drawn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneState s;
        RewriteSprite(0x8000FF00u);
        Frame(s);
        ASSERT_EQ(Frame(s), FrameOutcome::Skipped);
        const int presentsBefore = presents;
        c.change(*this, s);
        EXPECT_EQ(Frame(s), c.expected);
        EXPECT_EQ(presents, presentsBefore + (c.expected == FrameOutcome::Skipped ? 0 : 1));
        const std::vector<uint32_t> shown = presented;
        SetFrameReuse(true);
        EXPECT_EQ(shown, WholeDrawing(s));
    }
}

// A frame whose first draws changed more of the target than a frame drawn in
// part redraws (a new picture over the whole target) keeps no records of
// the draws after them and is drawn whole; the frame after it is drawn
// whole too (there is nothing whole to compare it with), the next one
// drawn as it is skipped. A changed clear that the picture over it hides
// gives nothing up.
TEST_F(FrameReuseTest, AFrameWhoseFirstDrawsChangedMostOfTheTargetRecordsNoMoreAndIsDrawnWhole) {
    Surface* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), kOk);
    const auto recorded = [&] { return backBuffer->GetImage()->frameLog->DrawCount(); };
    SceneState s;
    Frame(s);
    ASSERT_EQ(Frame(s), FrameOutcome::Skipped);
    Draw(s);
    const size_t all = recorded();
    ASSERT_EQ(Present(), FrameOutcome::Skipped);

    s.clearColor = 0x00605040u;
    Draw(s);
    EXPECT_EQ(recorded(), all);
    EXPECT_EQ(Present(), FrameOutcome::Skipped);

    RewriteSprite(0xFF102030u, background);
    Draw(s);
    EXPECT_EQ(recorded(), 1u) << "the clear alone";
    EXPECT_EQ(Present(), FrameOutcome::Drawn);
    const std::vector<uint32_t> shown = presented;
    EXPECT_EQ(Frame(s), FrameOutcome::Drawn);
    EXPECT_EQ(Frame(s), FrameOutcome::Skipped);
    EXPECT_EQ(presented, shown);
    EXPECT_EQ(shown, WholeDrawing(s));
    backBuffer->Release();
}

// Blend factors and alpha test settings changed while blending and the test
// are off draw the same pixels: the frame is skipped.
TEST_F(FrameReuseTest, BlendAndAlphaTestSettingsUnusedByADrawLeaveItTheSame) {
    const auto frame = [&](uint32_t destBlend, uint32_t alphaFunc) {
        device->Clear(0, nullptr, ClearFlag::Target, 0x00203040u, 1, 0);
        device->SetTexture(0, background);
        Blend(false);
        device->SetRenderState(RS::DestBlend, destBlend);
        device->SetRenderState(RS::AlphaFunc, alphaFunc);
        Quad(8, 8, 72, 56, 0xFFFFFFFF);
        return Present();
    };
    EXPECT_EQ(frame(Blend::InvSrcAlpha, Cmp::Always), FrameOutcome::Drawn);
    EXPECT_EQ(frame(Blend::One, Cmp::Never), FrameOutcome::Skipped);
}

// The same vertices through another transform or viewport land elsewhere:
// the frame is drawn again, with the pixels a whole drawing gives.
TEST_F(FrameReuseTest, TheSameVerticesMovedByTheTransformOrTheViewportAreDrawnAgain) {
    const struct {
        const char* name;
        std::function<void(Device*)> move;
    } cases[] = {
        {"the world transform",
         [](Device* d) {
             Matrix world = IdentityMatrix();
             world.m[3][0] = 3.0f;
             d->SetTransform(TS::World, &world);
         }},
        {"the viewport",
         [](Device* d) {
             const Viewport half{0, 0, 64, 96, 0.0f, 1.0f};
             d->SetViewport(&half);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneState s;
        Frame(s);
        ASSERT_EQ(Frame(s), FrameOutcome::Skipped);
        c.move(device);
        EXPECT_NE(Frame(s), FrameOutcome::Skipped);
        const std::vector<uint32_t> shown = presented;
        EXPECT_EQ(shown, WholeDrawing(s));
        const Matrix identity = IdentityMatrix();
        device->SetTransform(TS::World, &identity);
        const Viewport whole{0, 0, uint32_t(width), uint32_t(height), 0.0f, 1.0f};
        device->SetViewport(&whole);
        EXPECT_NE(Frame(s), FrameOutcome::Skipped);
        EXPECT_NE(presented, shown);
    }
}

// Two draws change, far apart in the drawing order and on the screen: only
// their rectangles are drawn and presented again, not those of the draws
// between them that stayed as they were (here the sprite).
TEST_F(FrameReuseTest, OnlyTheDrawsThatChangedAreDrawnAgainNotThoseBetweenThem) {
    SceneState s;
    s.spriteX = 8;
    s.spriteY = 40;
    const ClipRect sprite{8, 40, 20, 52};
    std::vector<std::vector<ClipRect>> presentedRects;
    SetPresentHook([&](void*, const uint32_t* px, int, int h, int pitch) {
        presented.assign(px, px + size_t(pitch) * h);
        ++presents;
        presentedRects.push_back(PresentRects() ? *PresentRects() : std::vector<ClipRect>{});
        return true;
    });
    Frame(s);
    ASSERT_EQ(Frame(s), FrameOutcome::Skipped);
    s.angle += 0.01f;
    s.label = "Harbous";
    ASSERT_EQ(Frame(s), FrameOutcome::Partial);
    ASSERT_FALSE(presentedRects.empty());
    const std::vector<ClipRect> rects = presentedRects.back();
    ASSERT_FALSE(rects.empty()) << "presented whole";
    for (const ClipRect& r : rects)
        EXPECT_TRUE(r.x1 <= sprite.x0 || sprite.x1 <= r.x0 || r.y1 <= sprite.y0 || sprite.y1 <= r.y0)
            << "[" << r.x0 << " " << r.y0 << " " << r.x1 << " " << r.y1 << "] reaches the sprite, which stayed";
    const std::vector<uint32_t> shown = presented;
    EXPECT_EQ(shown, WholeDrawing(s));
}

TEST_F(FrameReuseTest, ReadingTheBackBufferBeforeThePresentDrawsTheFrame) {
    SceneState s;
    Frame(s);
    ASSERT_EQ(Frame(s), FrameOutcome::Skipped);
    Draw(s);
    const std::vector<uint32_t> screenshot = BackBuffer();
    const int presentsBefore = presents;
    EXPECT_EQ(Present(), FrameOutcome::Drawn);
    EXPECT_EQ(presents, presentsBefore + 1);
    EXPECT_EQ(screenshot, presented);
}

TEST_F(FrameReuseTest, DrawsQueuedBeforeATextureIsRewrittenShowItsOldContents) {
    SceneState s;
    RewriteSprite(0x8000FF00u);
    Frame(s);
    // The draws already queued sample the green sprite: the same frame as
    // the last one. The frame after them samples the red one.
    Draw(s);
    RewriteSprite(0x80FF0000u);
    EXPECT_EQ(Present(), FrameOutcome::Skipped);
    const std::vector<uint32_t> green = presented;
    EXPECT_EQ(Frame(s), FrameOutcome::Partial);
    const std::vector<uint32_t> red = presented;
    EXPECT_NE(red, green);
    EXPECT_EQ(red, WholeDrawing(s));
    RewriteSprite(0x8000FF00u);
    EXPECT_EQ(green, WholeDrawing(s));
}

// A state set again after others (a texture drawn again after another)
// takes the copy the frame already made of it: the pixels are a whole
// drawing's. A frame whose every draw was dropped (a vertex layout its stream
// cannot hold) keeps none of its states: a texture rewritten after it shows
// its new contents in the next frame.
TEST_F(FrameReuseTest, StatesSetAgainDrawAsBeforeAndSeeTheirTexturesRewritten) {
    SceneState s;
    s.badge = true;
    RewriteSprite(0x8000FF00u);
    Frame(s);
    ASSERT_EQ(Frame(s), FrameOutcome::Skipped);
    EXPECT_EQ(presented, WholeDrawing(s));

    Blend(true);
    device->SetTexture(0, spriteTexture);
    device->SetFVF(0x242);
    for (uint32_t filter : {TexFilter::Linear, TexFilter::Point}) {
        Filter(filter);
        Quad(s.spriteX, s.spriteY, s.spriteX + 12, s.spriteY + 12, 0xFFFFFFFF);
    }
    device->SetFVF(0x142);
    Present();
    RewriteSprite(0x80FF0000u);
    EXPECT_NE(Frame(s), FrameOutcome::Skipped);
    const std::vector<uint32_t> red = presented;
    EXPECT_EQ(red, WholeDrawing(s));
}

TEST_F(FrameReuseTest, AFrameThatDrawsOverWhatWasThereIsAlwaysDrawn) {
    SceneState s;
    s.clear = false;
    device->Clear(0, nullptr, ClearFlag::Target, 0, 1, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(s), FrameOutcome::Drawn);
    EXPECT_EQ(presents, 3);
}

TEST_F(FrameReuseTest, ADeviceResetDrawsTheNextFrame) {
    SceneState s;
    Frame(s);
    ASSERT_EQ(Frame(s), FrameOutcome::Skipped);
    ResetDevice(device->PresentParams().presentationInterval);
    EXPECT_EQ(Frame(s), FrameOutcome::Drawn);
    EXPECT_EQ(Frame(s), FrameOutcome::Skipped);
}

// A run of frames where things move, appear and stop: with reuse on, every
// frame's pixels are those of the same frame drawn whole.
TEST_F(FrameReuseTest, PartlyDrawnFramesEqualWholeDrawingsPixelForPixel) {
    std::vector<SceneState> frames;
    SceneState s;
    for (int t = 0; t < 24; ++t) {
        if (t % 3 != 2)
            s.spriteX += 1.37f; // still every third frame
        if (t == 6)
            s.label = "Lighthouse";
        if (t == 9)
            s.label = "Map";
        if (t >= 12 && t < 15)
            s.angle += 0.05f;
        if (t == 18)
            s.spriteY = 70.75f;
        frames.push_back(s);
    }
    const std::vector<std::vector<uint32_t>> whole = WholeDrawings(frames, [this](const SceneState& f) { Frame(f); });
    RedrawPresentedFrames();
    outcomes.clear();
    for (size_t i = 0; i < frames.size(); ++i) {
        Frame(frames[i]);
        ASSERT_EQ(presented, whole[i]) << "frame " << i;
    }
    EXPECT_EQ(BackBuffer(), whole.back());
    EXPECT_GT(std::count(outcomes.begin(), outcomes.end(), FrameOutcome::Partial), 12);
    EXPECT_GT(std::count(outcomes.begin(), outcomes.end(), FrameOutcome::Skipped), 4);
}

// Sparks drawn all at once, scattered round a sprite that stays: as they
// rise, only their own small rectangles are drawn again, not the box that
// holds them all (the sprite in its middle), with the pixels of a whole
// drawing.
TEST_F(FrameReuseTest, ScatteredPartsOfOneDrawRedrawOnlyTheirOwnRectangles) {
    SceneState s;
    s.spriteX = 56;
    s.spriteY = 40;
    const ClipRect sprite{56, 40, 68, 52};
    s.sparks = {{6, 20}, {30, 60}, {10, 88}, {50, 84}, {80, 30}, {118, 12}, {100, 86}, {118, 60}, {40, 8}};
    PresentedRects record;
    RecordPresentedRects(record);
    Frame(s);
    ASSERT_EQ(Frame(s), FrameOutcome::Skipped);
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (auto& spark : s.sparks)
            spark.second -= 1.25f;
        ASSERT_EQ(Frame(s), FrameOutcome::Partial);
        const std::vector<ClipRect> rects = record.frames.back();
        ASSERT_FALSE(rects.empty()) << "presented whole";
        EXPECT_FALSE(PresentedRects::Meets(rects, sprite)) << "the sprite, which stayed, drawn again";
        // Nine sparks of 3 x 3 pixels, each with its margins and its place
        // before: far less than the 112 x 80 box they lie in.
        EXPECT_LT(PresentedRects::Area(rects), 112 * 80 / 4);
        const std::vector<uint32_t> shown = presented;
        EXPECT_EQ(shown, WholeDrawing(s));
    }
}

// Sparks rising while new ones are born and old ones go: each frame redraws
// the places of the sparks before and after (not the box round them all),
// with the pixels of a whole drawing, however the sparks of one frame pair
// with those of the last.
TEST_F(FrameReuseTest, SparksBornAndGoneRedrawOnlyTheirOwnPlaces) {
    SceneState s;
    s.spriteX = 56;
    s.spriteY = 40;
    const ClipRect sprite{56, 40, 68, 52};
    s.sparks = {{6, 60}, {30, 70}, {50, 84}, {80, 74}, {100, 86}, {118, 60}};
    PresentedRects record;
    RecordPresentedRects(record);
    Frame(s);
    const std::vector<std::pair<float, float>> born = {{20.5f, 88}, {90.25f, 90}, {110, 89.5f}};
    for (size_t step = 0; step < 6; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (auto& spark : s.sparks)
            spark.second -= 1.5f;
        if (step % 2 == 0)
            s.sparks.push_back(born[step / 2]); // born last
        else
            s.sparks.erase(s.sparks.begin()); // the oldest gone
        ASSERT_NE(Frame(s), FrameOutcome::Skipped);
        const std::vector<ClipRect> rects = record.frames.back();
        const std::vector<uint32_t> shown = presented;
        EXPECT_EQ(shown, WholeDrawing(s));
        if (rects.empty())
            continue; // drawn whole to keep the bottom layers
        EXPECT_FALSE(PresentedRects::Meets(rects, sprite)) << "the sprite, which stayed, drawn again";
        EXPECT_LT(PresentedRects::Area(rects), 112 * 80 / 4);
    }
}

// A filled quad changes only the pixels whose centres its triangles hold:
// stepping by fractions of a pixel, it redraws no more than the pixels from
// the one its left (top) edge lies in to the one past its right (bottom)
// edge, where it stood and where it stands, with the pixels of a whole
// drawing.
TEST_F(FrameReuseTest, AQuadSteppingByFractionsRedrawsOnlyThePixelsItsTrianglesReach) {
    struct Case {
        float x, y, step;
    };
    const Case cases[] = {{40, 30, 0.5f},
                          {40.25f, 30.75f, 1},
                          {40.5f, 30.5f, -0.25f},
                          {40.999f, 31.001f, 0.002f},
                          {41.001f, 29.999f, -1.5f},
                          {39.5f, 30, 0.125f}};
    PresentedRects record;
    RecordPresentedRects(record);
    int partial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.x) + ", " + std::to_string(c.y) + " by " + std::to_string(c.step));
        SceneState s;
        s.spriteX = c.x;
        s.spriteY = c.y;
        RedrawPresentedFrames();
        Frame(s);
        for (int step = 0; step < 3; ++step) {
            const float wasX = s.spriteX, wasY = s.spriteY;
            s.spriteX += c.step;
            s.spriteY += c.step / 2;
            // Now and then a frame is drawn whole to keep the bottom layers.
            const FrameOutcome outcome = Frame(s);
            ASSERT_NE(outcome, FrameOutcome::Skipped);
            partial += outcome == FrameOutcome::Partial ? 1 : 0;
            const std::vector<ClipRect> rects = record.frames.back();
            const std::vector<uint32_t> shown = presented;
            ASSERT_EQ(shown, WholeDrawing(s));
            if (outcome != FrameOutcome::Partial)
                continue;
            // The quad's corners lie half a pixel up and left of its
            // coordinates (Quad); a thousandth of a pixel allows for the
            // projection's rounding.
            constexpr double kSlack = 1e-3, kSide = 12;
            const ClipRect reach{int(std::floor(std::min(wasX, s.spriteX) - 0.5 - kSlack)),
                                 int(std::floor(std::min(wasY, s.spriteY) - 0.5 - kSlack)),
                                 int(std::ceil(std::max(wasX, s.spriteX) + kSide - 0.5 + kSlack)) + 1,
                                 int(std::ceil(std::max(wasY, s.spriteY) + kSide - 0.5 + kSlack)) + 1};
            ASSERT_FALSE(rects.empty()) << "presented whole";
            for (const ClipRect& r : rects)
                EXPECT_TRUE(r.x0 >= reach.x0 && r.y0 >= reach.y0 && r.x1 <= reach.x1 && r.y1 <= reach.y1)
                    << "[" << r.x0 << " " << r.y0 << " " << r.x1 << " " << r.y1 << "] beyond [" << reach.x0 << " "
                    << reach.y0 << " " << reach.x1 << " " << reach.y1 << "]";
        }
    }
    EXPECT_GT(partial, 12);
}

// Triangles drawn as their edges or corners reach a pixel beyond their
// filled pixels: a quad drawn so, stepping by fractions of a pixel over an
// opaque background, gives the pictures of whole drawings in every fill
// mode.
TEST_F(FrameReuseTest, AQuadDrawnAsLinesOrPointsRedrawsAllItReaches) {
    struct Step {
        uint32_t fill;
        float x, y;
    };
    std::vector<Step> steps;
    for (uint32_t fill : {Fill::Solid, Fill::Wireframe, Fill::Point})
        for (float x : {20.0f, 20.5f, 20.75f, 21.25f, 22.0f, 22.5f})
            steps.push_back(Step{fill, x, x / 2 + 10.25f});
    auto draw = [this](const Step& step) {
        ClearedBackground(TexFilter::Point);
        device->SetTexture(0, nullptr);
        device->SetRenderState(RS::FillMode, step.fill);
        Quad(step.x, step.y, step.x + 9.5f, step.y + 7.25f, 0xFFFFC040u);
        device->SetRenderState(RS::FillMode, Fill::Solid);
        Present();
    };
    const std::vector<std::vector<uint32_t>> whole = WholeDrawings(steps, draw);
    outcomes.clear();
    DrawAgainAsWhole(steps, draw, whole);
    EXPECT_GT(std::count(outcomes.begin(), outcomes.end(), FrameOutcome::Partial), 12);
}

// A draw that comes between unchanged ones, and goes again: only its own
// rectangle is drawn, not those of the draws after it (the sprite, the
// label), with the pixels of a whole drawing.
TEST_F(FrameReuseTest, ADrawThatComesOrGoesRedrawsOnlyItsOwnRectangle) {
    SceneState s;
    const ClipRect badge{100, 8, 110, 18}, sprite{40, 30, 53, 43};
    PresentedRects record;
    RecordPresentedRects(record);
    Frame(s);
    ASSERT_EQ(Frame(s), FrameOutcome::Skipped);
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        s.badge = shown;
        ASSERT_EQ(Frame(s), FrameOutcome::Partial);
        const std::vector<ClipRect> rects = record.frames.back();
        ASSERT_FALSE(rects.empty()) << "presented whole";
        EXPECT_TRUE(PresentedRects::Meets(rects, badge));
        EXPECT_FALSE(PresentedRects::Meets(rects, sprite)) << "the sprite drawn after it drawn again";
        EXPECT_LE(PresentedRects::Area(rects), 16 * 16);
        const std::vector<uint32_t> now = presented;
        EXPECT_EQ(now, WholeDrawing(s));
        EXPECT_EQ(Frame(s), FrameOutcome::Skipped);
    }
}

// A movie's texture changes at its own rate, slower than the frames: the
// frames between its changes are skipped, and a change draws only the
// movie's rectangle, with the pixels of a whole drawing.
TEST_F(FrameReuseTest, AMovieFrameRedrawsOnlyItsRectangleAndAFrameWithoutOneSkips) {
    SceneState s;
    s.movie = true;
    const ClipRect movie{58, 48, 74, 64};
    PresentedRects record;
    RecordPresentedRects(record);
    RewriteSprite(0x8000FF00u, movieTexture);
    Frame(s);
    ASSERT_EQ(Frame(s), FrameOutcome::Skipped);
    // Three frames of the display per frame of the movie (20 of 60 a second).
    const uint32_t movieFrames[] = {0x80FF0000u, 0x800000FFu, 0xFF00FF00u, 0x40FFFFFFu};
    for (uint32_t colour : movieFrames) {
        RewriteSprite(colour, movieTexture);
        ASSERT_EQ(Frame(s), FrameOutcome::Partial);
        const std::vector<ClipRect> rects = record.frames.back();
        ASSERT_FALSE(rects.empty());
        for (const ClipRect& r : rects)
            EXPECT_TRUE(r.x0 >= movie.x0 && r.y0 >= movie.y0 && r.x1 <= movie.x1 && r.y1 <= movie.y1)
                << "[" << r.x0 << " " << r.y0 << " " << r.x1 << " " << r.y1 << "] outside the movie";
        const std::vector<uint32_t> shown = presented;
        EXPECT_EQ(Frame(s), FrameOutcome::Skipped);
        EXPECT_EQ(Frame(s), FrameOutcome::Skipped);
        EXPECT_EQ(shown, WholeDrawing(s));
    }
}

// The rectangles a partial drawing draws: disjoint, within the target, every
// changed pixel in one of them; small ones apart stay apart, as does a small
// one beside a large one, and overlapping or neighbouring ones that fill
// their union become one.
TEST(FrameDamage, MergedRectanglesAreDisjointCoverWhatChangedAndStaySmall) {
    struct Case {
        const char* name;
        std::vector<ClipRect> rects;
        size_t mostRects;
        int64_t mostArea;
    };
    std::vector<ClipRect> scattered, many;
    for (int i = 0; i < 12; ++i)
        scattered.push_back(ClipRect{(i % 4) * 60 + 5, (i / 4) * 60 + 5, (i % 4) * 60 + 15, (i / 4) * 60 + 15});
    for (int i = 0; i < 400; ++i)
        many.push_back(ClipRect{(i % 20) * 12, (i / 20) * 12, (i % 20) * 12 + 3, (i / 20) * 12 + 3});
    const Case cases[] = {
        {"a sprite before and after a step", {{10, 10, 30, 30}, {12, 10, 32, 30}}, 1, 22 * 20},
        {"the glyphs of a line", {{10, 10, 16, 20}, {17, 10, 23, 20}, {24, 10, 30, 20}}, 1, 20 * 10},
        {"sparks apart", scattered, 12, 12 * 100},
        {"two crossing bars", {{0, 40, 240, 50}, {100, 0, 110, 200}}, 5, 240 * 10 + 200 * 10},
        {"a large one and a long one reaching into it",
         {{20, 20, 120, 120}, {110, 60, 160, 70}},
         4,
         100 * 100 + 40 * 10},
        {"a large one and a spark beside its corner", {{20, 20, 120, 80}, {122, 74, 128, 80}}, 2, 100 * 60 + 6 * 6},
        {"beyond the target's edges", {{-20, -20, 10, 10}, {230, 190, 300, 300}}, 2, 100 + 100},
        {"too many to draw one by one", many, 128, 240 * 240},
    };
    constexpr int kWidth = 240, kHeight = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClipRect> merged = c.rects;
        const int64_t area = MergeDamage(merged, kWidth, kHeight);
        EXPECT_LE(merged.size(), c.mostRects);
        EXPECT_LE(area, c.mostArea);
        std::vector<int> cover(size_t(kWidth) * kHeight, 0);
        int64_t counted = 0;
        for (const ClipRect& r : merged) {
            ASSERT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= kWidth && r.y1 <= kHeight && r.x0 < r.x1 && r.y0 < r.y1);
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x)
                    ++cover[size_t(y) * kWidth + size_t(x)];
            counted += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
        }
        EXPECT_EQ(counted, area);
        EXPECT_EQ(std::count_if(cover.begin(), cover.end(), [](int n) { return n > 1; }), 0) << "overlapping";
        for (const ClipRect& r : c.rects)
            for (int y = std::max(r.y0, 0); y < std::min(r.y1, kHeight); ++y)
                for (int x = std::max(r.x0, 0); x < std::min(r.x1, kWidth); ++x)
                    ASSERT_EQ(cover[size_t(y) * kWidth + size_t(x)], 1) << "pixel " << x << "," << y << " left out";
    }
}

// The picture drawn first into a render texture, then onto the back buffer
// scaled up: a sprite moving in the texture redraws only the part of the back
// buffer its texels land on, with the pixels of a whole drawing.
TEST_F(FrameReuseTest, AChangeInARenderTextureRedrawsOnlyWhereItLands) {
    Picture picture;
    MakePicture(64, 48, picture);
    auto frame = [&](float spriteX) {
        DrawBackgroundInto(picture.surface, 64, 48);
        device->SetTexture(0, spriteTexture);
        Blend(true);
        Quad(spriteX, 10, spriteX + 6, 16, 0xFFFFFFFF);
        return ShowPicture(picture, 0, 0, float(width), float(height));
    };
    const float positions[] = {20, 20, 21.5f, 23, 23, 40};
    const std::vector<std::vector<uint32_t>> whole = WholeDrawings(positions, frame);
    RedrawPresentedFrames();
    const FrameOutcome expected[] = {FrameOutcome::Drawn,   FrameOutcome::Skipped, FrameOutcome::Partial,
                                     FrameOutcome::Partial, FrameOutcome::Skipped, FrameOutcome::Partial};
    for (size_t i = 0; i < std::size(positions); ++i) {
        EXPECT_EQ(frame(positions[i]), expected[i]) << "frame " << i;
        EXPECT_EQ(presented, whole[i]) << "frame " << i;
    }
    ReleasePicture(picture);
}

// Bottom layers kept apart: a cleared target, a filtered background, a movie
// stretched over it all and a blended veil stay while a sprite moves over
// them (blended, so it reads the veil's pixels), and changed rectangles
// start from a copy of those layers. Every frame has the pixels of a whole
// drawing while the layers stay, change in place (the movie's next
// picture, a background rewritten), change in part (a badge among them
// moves), change their blended top (the veil's colour) and while the
// device is reset; with the copy switched off none is used.
TEST_F(FrameReuseTest, FramesDrawnFromKeptBottomLayersEqualWholeDrawings) {
    struct Layers {
        float spriteX = 10.25f, badgeX = 100;
        uint32_t movieColor = 0xFF336699u, backgroundColor = 0, veil = 0x40FFFFFFu;
        bool reset = false;
    };
    std::vector<Layers> frames;
    Layers l;
    for (int t = 0; t < 56; ++t) {
        l.spriteX += 1.37f;
        l.reset = t == 44;
        if (t == 14 || t == 30)
            l.movieColor += 0x00102030u; // the movie's next picture
        if (t == 20)
            l.backgroundColor = 0xFF808080u;
        if (t >= 24 && t < 27)
            l.badgeX -= 3;
        if (t == 36)
            l.veil = 0x60FFE0C0u;
        frames.push_back(l);
    }
    uint32_t movieColor = 0, backgroundColor = 0;
    auto frame = [&](const Layers& f) {
        if (f.reset)
            ResetDevice(kPresentIntervalImmediate);
        if (f.movieColor != movieColor)
            RewriteSprite(movieColor = f.movieColor, movieTexture);
        if (f.backgroundColor != backgroundColor) {
            std::vector<uint32_t> bg(16 * 16);
            for (size_t i = 0; i < bg.size(); ++i)
                bg[i] = f.backgroundColor ^ uint32_t(i * 0x010203u);
            LockedRect lr;
            ASSERT_EQ(background->LockRect(0, &lr, nullptr, 0), kOk);
            for (int y = 0; y < 16; ++y)
                std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch, bg.data() + y * 16, 16 * 4);
            background->UnlockRect(0);
            backgroundColor = f.backgroundColor;
        }
        ClearedBackground(TexFilter::Linear);
        device->SetTexture(0, movieTexture);
        Quad(0, 0, float(width), float(height), 0xFFFFFFFF, 0.1f, 0.05f, 0.9f, 0.8f);
        Blend(true);
        device->SetTexture(0, nullptr);
        Quad(f.badgeX, 8, f.badgeX + 10, 18, 0xC0FFFF00u);
        Quad(0, 0, float(width), float(height), f.veil);
        device->SetTexture(0, spriteTexture);
        Quad(f.spriteX, 30.5f, f.spriteX + 12, 42.5f, 0xFFFFFFFF);
        device->SetTexture(0, glyphs);
        Quad(6, 80, 10, 86, 0xFF808080u);
        device->SetTexture(0, nullptr);
        Present();
    };
    const std::vector<std::vector<uint32_t>> whole = WholeDrawings(frames, frame);
    for (bool kept : {true, false}) {
        SetBaseLayerCache(kept);
        movieColor = backgroundColor = 0;
        RedrawPresentedFrames();
        outcomes.clear();
        const FrameCounts before = GetFrameCounts();
        for (size_t i = 0; i < frames.size(); ++i) {
            frame(frames[i]);
            ASSERT_EQ(presented, whole[i]) << "frame " << i << (kept ? " from kept layers" : " drawn in part");
        }
        const FrameCounts after = GetFrameCounts();
        if (kept)
            EXPECT_GT(after.fromKeptLayers - before.fromKeptLayers, 20u);
        else
            EXPECT_EQ(after.fromKeptLayers, before.fromKeptLayers);
        EXPECT_GT(std::count(outcomes.begin(), outcomes.end(), FrameOutcome::Partial), 35);
    }
    SetBaseLayerCache(true);
}

// A movie's panel, opaque, shows a new picture every frame over the layers
// kept apart while a sprite passes in and out over its edge: the pixels
// the panel overwrites are not copied from the kept layers first, the
// others are, and each frame equals its whole drawing.
TEST_F(FrameReuseTest, AnOpaquePanelChangingOverKeptLayersCoversOnlyItsOwnPixels) {
    struct Step {
        float spriteX;
        uint32_t movieColor;
    };
    std::vector<Step> frames;
    for (int t = 0; t < 40; ++t)
        frames.push_back(Step{18.0f + 1.75f * float(t), 0xFF204060u + uint32_t(t) * 0x00050301u});
    auto frame = [this](const Step& f) {
        RewriteSprite(f.movieColor, movieTexture);
        ClearedBackground(TexFilter::Linear);
        device->SetTexture(0, movieTexture);
        Quad(40, 20, 80, 60, 0xFFFFFFFF);
        Blend(true);
        device->SetTexture(0, spriteTexture);
        Quad(f.spriteX, 30.5f, f.spriteX + 12, 42.5f, 0xFFFFFFFF);
        device->SetTexture(0, nullptr);
        Present();
    };
    EXPECT_GT(DrawAgainAsWhole(frames, frame, WholeDrawings(frames, frame)), 20u);
}

// A menu's case: only the clear and one filtered picture over the whole
// target stay under a draw that changes every frame (the quad above them
// turns). Those two are kept apart and copied, not drawn again, and each
// frame drawn from them equals its whole drawing.
TEST_F(FrameReuseTest, AClearAndOnePictureOverTheWholeTargetAreKeptUnderWhatChangesAboveThem) {
    std::vector<SceneState> frames(30);
    for (size_t t = 0; t < frames.size(); ++t)
        frames[t].angle = 0.3f + 0.05f * float(t);
    auto frame = [this](const SceneState& f) { Frame(f); };
    EXPECT_GT(DrawAgainAsWhole(frames, frame, WholeDrawings(frames, frame)), 15u);
}

// A render texture drawn over the back buffer at several scales and
// sub-texel offsets, bilinear and point sampled, changes in small places,
// some on its edges: each frame drawn where the changed texels land has the
// pixels of a whole drawing.
TEST_F(FrameReuseTest, ChangedTexelsOfARenderTextureReachEveryPixelThatReadsThem) {
    Picture picture;
    MakePicture(40, 30, picture);
    struct Placement {
        float x0, y0, x1, y1;
        uint32_t filter;
    };
    // The last three copy texel for pixel: on whole pixels, and a hair
    // before them (bilinear then reads the texel before each pixel's own).
    const Placement placements[] = {{0.5f, 0.5f, 40.5f, 30.5f, TexFilter::Linear},
                                    {0.25f, 0.75f, 40.25f, 30.75f, TexFilter::Linear},
                                    {3.3f, 2.1f, 3.3f + 40 * 1.37f, 2.1f + 30 * 1.37f, TexFilter::Linear},
                                    {1.6f, 0.4f, 1.6f + 40 * 2.5f, 0.4f + 30 * 2.5f, TexFilter::Point},
                                    {0, 0, float(width), float(height), TexFilter::Linear},
                                    {0, 0, 40, 30, TexFilter::Linear},
                                    {3, 2, 43, 32, TexFilter::Point},
                                    {2.9985f, 1.9985f, 42.9985f, 31.9985f, TexFilter::Linear}};
    // Where a small square is drawn into the texture, frame by frame: inside,
    // on each edge and in a corner.
    const float spots[][2] = {{10, 10}, {11, 10}, {0, 12}, {36, 12}, {18, 0}, {18, 26}, {36, 26}, {20, 14}};
    for (const Placement& at : placements) {
        auto frame = [&](float sx, float sy) {
            DrawBackgroundInto(picture.surface, 40, 30);
            device->SetTexture(0, nullptr);
            Quad(sx, sy, sx + 4, sy + 4, 0xFFFFFF00u);
            Filter(at.filter);
            return ShowPicture(picture, at.x0, at.y0, at.x1, at.y1);
        };
        const std::vector<std::vector<uint32_t>> whole =
            WholeDrawings(spots, [&](const auto& spot) { frame(spot[0], spot[1]); });
        // No copy of the picture's bottom layers: making one draws a frame
        // whole, and every frame here after the first is to be drawn in part.
        SetBaseLayerCache(false);
        RedrawPresentedFrames();
        for (size_t i = 0; i < std::size(spots); ++i) {
            const FrameOutcome outcome = frame(spots[i][0], spots[i][1]);
            if (i > 0)
                EXPECT_EQ(outcome, FrameOutcome::Partial) << "frame " << i << " placed at " << at.x0 << ", " << at.y0;
            ASSERT_EQ(presented, whole[i]) << "frame " << i << " placed at " << at.x0 << ", " << at.y0;
        }
    }
    ReleasePicture(picture);
}

// A picture copied texel for pixel onto the back buffer (on whole pixels,
// or a hair beside them, as a transform may leave it): where a square moved
// in it, the back buffer is drawn and presented again only over the
// square's texels and the pixel after them each way (placed a hair to the
// right, a pixel reads the texel before its own too, bilinear filtered),
// not with the margins of a scaled or shifted picture. Each frame has the
// pixels of a whole drawing.
TEST_F(FrameReuseTest, APictureCopiedTexelForPixelIsDrawnAgainOnlyWhereItsTexelsChanged) {
    Picture picture;
    MakePicture(40, 30, picture);
    PresentedRects record;
    RecordPresentedRects(record);
    // No copy of the picture's bottom layers: making one draws it whole.
    SetBaseLayerCache(false);
    for (float hair : {0.0f, -0.0015f, 0.0015f}) {
        auto frame = [&](float sx) {
            DrawBackgroundInto(picture.surface, 40, 30);
            device->SetTexture(0, nullptr);
            Quad(sx, 12, sx + 4, 16, 0xFFFFFF00u);
            Filter(TexFilter::Linear);
            return ShowPicture(picture, 5 + hair, 3 + hair, 45 + hair, 33 + hair);
        };
        const float spots[] = {10, 11, 20};
        const std::vector<std::vector<uint32_t>> whole = WholeDrawings(spots, frame);
        RedrawPresentedFrames();
        for (size_t i = 0; i < std::size(spots); ++i) {
            record.frames.clear();
            const FrameOutcome outcome = frame(spots[i]);
            ASSERT_EQ(presented, whole[i]) << "frame " << i << ", a hair of " << hair;
            if (i == 0)
                continue;
            ASSERT_EQ(outcome, FrameOutcome::Partial) << "frame " << i << ", a hair of " << hair;
            // The square's pixels in the picture, before and after the step
            // (a filled quad reaches the pixel after its right and bottom
            // edges: columns sx - 1 to sx + 4, rows 11 to 16), moved by the
            // placement, and one more after them each way.
            const int from = int(std::min(spots[i - 1], spots[i])), to = int(std::max(spots[i - 1], spots[i]));
            const ClipRect reach{from + 4, 14, to + 11, 21};
            ASSERT_EQ(record.frames.size(), 1u);
            ASSERT_FALSE(record.frames[0].empty());
            for (const ClipRect& r : record.frames[0])
                EXPECT_TRUE(r.x0 >= reach.x0 && r.y0 >= reach.y0 && r.x1 <= reach.x1 && r.y1 <= reach.y1)
                    << "frame " << i << ", a hair of " << hair << ": [" << r.x0 << " " << r.y0 << " " << r.x1 << " "
                    << r.y1 << "] beyond the square's texels";
        }
    }
    ReleasePicture(picture);
}

// A picture in a render texture, scaled onto the back buffer, holds a square
// that moves and one drawn anew in each frame with the same pixels (its
// vertices differ only in texture coordinates it does not read). The back
// buffer is drawn and presented again only over the moving square's
// texels: the other's pixels did not change, and a frame in which only it
// is drawn anew is not drawn nor presented at all. The reference loops give
// the same pixels but redraw every rectangle drawn in the texture.
TEST_F(FrameReuseTest, TexelsDrawnAgainWithTheSamePixelsReachNeitherBackBufferNorWindow) {
    Picture picture;
    MakePicture(40, 30, picture);
    PresentedRects record;
    RecordPresentedRects(record);
    SetBaseLayerCache(false);
    struct Step {
        float movingX;
        float sameU; // the still square's unused texture coordinate
    };
    const Step steps[] = {{4, 0}, {6, 0.5f}, {6, 0.25f}, {9, 0.75f}, {9, 0}};
    auto frame = [&](const Step& step) {
        DrawBackgroundInto(picture.surface, 40, 30);
        device->SetTexture(0, nullptr);
        Quad(step.movingX, 4, step.movingX + 4, 8, 0xFFFFFF00u);
        Quad(28, 18, 34, 24, 0xFF00FFFFu, step.sameU, 0, step.sameU + 1, 1);
        Filter(TexFilter::Linear);
        return ShowPicture(picture, 2.5f, 1.5f, 2.5f + 40 * 2.5f, 1.5f + 30 * 2.5f);
    };
    // The still square's texels (and a texel's margin) where the picture
    // shows them.
    const ClipRect still{2 + 27 * 5 / 2, 1 + 17 * 5 / 2, 3 + 35 * 5 / 2 + 1, 2 + 25 * 5 / 2 + 1};
    const std::vector<std::vector<uint32_t>> whole = WholeDrawings(steps, frame);
    struct Run {
        const char* name;
        bool reference;
        FrameOutcome stillOnly; // the outcome of a frame where only the still square is drawn anew
        bool stillPresented;    // whether the still square's place is presented again
    };
    const Run runs[] = {{"fast loops", false, FrameOutcome::Skipped, false},
                        {"reference loops", true, FrameOutcome::Partial, true}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        SetRasterReferenceOnly(run.reference);
        RedrawPresentedFrames();
        for (size_t i = 0; i < std::size(steps); ++i) {
            record.frames.clear();
            const FrameOutcome outcome = frame(steps[i]);
            EXPECT_EQ(presented, whole[i]) << "frame " << i;
            if (i == 0)
                continue;
            const bool moved = steps[i].movingX != steps[i - 1].movingX;
            EXPECT_EQ(outcome, moved ? FrameOutcome::Partial : run.stillOnly) << "frame " << i;
            if (outcome == FrameOutcome::Skipped)
                continue;
            ASSERT_EQ(record.frames.size(), 1u) << "frame " << i;
            EXPECT_EQ(PresentedRects::Meets(record.frames[0], still), run.stillPresented) << "frame " << i;
        }
        SetRasterReferenceOnly(false);
    }
    EXPECT_EQ(presented, whole.back());
    ReleasePicture(picture);
}

// The same in a texture large enough for its drawings in part to be shared
// among the rasterizer's workers: a panel over a third of it changes colour
// or is drawn anew with the same pixels. Each frame equals its whole drawing,
// and a frame with no pixel changed is not drawn nor presented.
TEST_F(FrameReuseTest, ALargeTextureDrawnInPartOnTheWorkersPassesOnWhatChanged) {
    Picture picture;
    constexpr int kWidth = 1024, kHeight = 768;
    MakePicture(kWidth, kHeight, picture);
    SetBaseLayerCache(false);
    struct Step {
        uint32_t color;
        float unusedU;
    };
    const Step steps[] = {{0xFF408020u, 0}, {0xFF204080u, 0}, {0xFF204080u, 0.5f}, {0xFF408020u, 0.5f}};
    auto frame = [&](const Step& step) {
        DrawBackgroundInto(picture.surface, kWidth, kHeight);
        device->SetTexture(0, nullptr);
        Quad(100, 90, 700, 570, step.color, step.unusedU, 0, step.unusedU + 1, 1);
        Filter(TexFilter::Linear);
        return ShowPicture(picture, 0, 0, float(width), float(height));
    };
    const std::vector<std::vector<uint32_t>> whole = WholeDrawings(steps, frame);
    RedrawPresentedFrames();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const FrameOutcome outcome = frame(steps[i]);
        EXPECT_EQ(presented, whole[i]) << "frame " << i;
        if (i > 0)
            EXPECT_EQ(outcome, steps[i].color != steps[i - 1].color ? FrameOutcome::Partial : FrameOutcome::Skipped)
                << "frame " << i;
    }
    ReleasePicture(picture);
}

// Where two pictures differ, by rows: each run of rows holding a difference
// becomes one rectangle from its leftmost to its rightmost differing column,
// within the rectangle compared, whatever the pitches.
TEST(FrameDamage, DifferingRowsCoverEveryDifferenceAndNoRowWithout) {
    struct Case {
        const char* name;
        ClipRect compared;
        std::vector<std::pair<int, int>> differing; // columns and rows that differ
        std::vector<ClipRect> expected;
    };
    const Case cases[] = {
        {"none", {3, 2, 40, 20}, {}, {}},
        {"one pixel", {3, 2, 40, 20}, {{17, 9}}, {{17, 9, 18, 10}}},
        {"the first and last columns", {3, 2, 40, 20}, {{3, 5}, {39, 5}}, {{3, 5, 40, 6}}},
        {"a run of rows, widest where it reaches", {0, 0, 37, 12}, {{10, 3}, {30, 4}, {12, 5}}, {{10, 3, 31, 6}}},
        {"two runs apart", {0, 0, 37, 12}, {{5, 1}, {20, 7}, {21, 8}}, {{5, 1, 6, 2}, {20, 7, 22, 9}}},
        {"the last row", {1, 1, 9, 7}, {{8, 6}}, {{8, 6, 9, 7}}},
        {"outside the rectangle compared", {10, 10, 20, 20}, {{5, 12}, {25, 12}, {12, 5}}, {}},
    };
    constexpr int kWidth = 48, kHeight = 24, kBeforePitch = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> before(size_t(kBeforePitch) * kHeight), after(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                before[size_t(y) * kBeforePitch + size_t(x)] = after[size_t(y) * kWidth + size_t(x)] =
                    uint32_t(x * 31 + y * 7);
        for (const auto& [x, y] : c.differing)
            after[size_t(y) * kWidth + size_t(x)] ^= 0x00010000u;
        std::vector<ClipRect> found;
        const ClipRect& r = c.compared;
        AddDifferingRows(before.data() + size_t(r.y0) * kBeforePitch + size_t(r.x0), kBeforePitch,
                         after.data() + size_t(r.y0) * kWidth + size_t(r.x0), kWidth, r, found);
        ASSERT_EQ(found.size(), c.expected.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_TRUE(found[i].x0 == c.expected[i].x0 && found[i].y0 == c.expected[i].y0 &&
                        found[i].x1 == c.expected[i].x1 && found[i].y1 == c.expected[i].y1)
                << "rectangle " << i << ": [" << found[i].x0 << " " << found[i].y0 << " " << found[i].x1 << " "
                << found[i].y1 << "]";
    }
}

// An opaque banner of cells drawn at once (a cloth's grid) sways a little
// every frame over the layers kept apart while a sprite crosses it: the kept
// pixels its cells overwrite need no copy, those of the fringe its steps
// uncover do, and with a pixel's gap between the cells those of the gap show
// through. Each frame equals its whole drawing.
TEST_F(FrameReuseTest, AnOpaqueMeshSwayingOverKeptLayersOverwritesOnlyItsCellsPixels) {
    for (float gap : {0.0f, 1.0f}) {
        std::vector<float> sways;
        for (int t = 0; t < 30; ++t)
            sways.push_back(0.3f * float(t % 9));
        auto frame = [&](float sway) {
            ClearedBackground(TexFilter::Linear);
            // Two rows of three cells of 14 x 10 pixels, their texels a
            // sixth and a half of the texture each.
            std::vector<QuadVertex> cells;
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 3; ++column) {
                    const float x0 = 30 + sway + float(column) * (14 + gap) - 0.5f;
                    const float y0 = 20 + 0.5f * sway + float(row) * (10 + gap) - 0.5f;
                    const float x1 = x0 + 14, y1 = y0 + 10;
                    const float u0 = float(column) / 3, u1 = float(column + 1) / 3, v0 = float(row) / 2,
                                v1 = float(row + 1) / 2;
                    const QuadVertex q[6] = {{x0, y0, 0, 0xFFFFFFFF, u0, v0}, {x1, y0, 0, 0xFFFFFFFF, u1, v0},
                                             {x0, y1, 0, 0xFFFFFFFF, u0, v1}, {x1, y0, 0, 0xFFFFFFFF, u1, v0},
                                             {x1, y1, 0, 0xFFFFFFFF, u1, v1}, {x0, y1, 0, 0xFFFFFFFF, u0, v1}};
                    cells.insert(cells.end(), std::begin(q), std::end(q));
                }
            device->SetTexture(0, movieTexture);
            Blend(false);
            DrawVertices(cells.data(), int(cells.size()));
            Blend(true);
            device->SetTexture(0, spriteTexture);
            Quad(20 + 2.5f * sway, 24, 32 + 2.5f * sway, 36, 0xFFFFFFFF);
            device->SetTexture(0, nullptr);
            Present();
        };
        EXPECT_GT(DrawAgainAsWhole(sways, frame, WholeDrawings(sways, frame)), 20u) << "a gap of " << gap;
    }
}

// A panel drawn over a sprite that moves under it, the panel the same in
// every frame. Where the panel overwrites every pixel whatever lay under it,
// the sprite's steps do not show and the frames are skipped; where it may
// let a pixel through (a translucent texel or vertex colour, an alpha test,
// a border sampled at its edges, a part of the sprite's path left out), the
// sprite's steps are drawn. Every frame has the pixels of a whole drawing.
struct PanelCase {
    const char* name;
    bool hides; // a frame where only the sprite moved is skipped
    bool translucentTexel = false, blend = true, alphaTest = false, border = false;
    uint32_t color = 0xFFFFFFFFu;
    ClipRect rect{28, 16, 100, 72};
    // 1: one quad; 9: corners, edges and middle in one draw; 8: without
    // the middle.
    int pieces = 1;
    // Added to the one quad's corners: 0.5 puts its edges on pixel centres.
    float shift = 0;
};

class PanelTest : public FrameReuseTest {
public:
    void SetUp() override {
        FrameReuseTest::SetUp();
        std::vector<uint32_t> texels(16 * 16);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = 0xFF000000u | uint32_t(i * 0x030507u);
        panelTexture = MakeTexture(16, 16, texels);
        // One texel, over the sprite's path, half transparent.
        texels[8 * 16 + 8] = 0x80FFFFFFu;
        translucentTexture = MakeTexture(16, 16, texels);
    }
    void TearDown() override {
        for (Texture* t : {panelTexture, translucentTexture})
            if (t)
                t->Release();
        FrameReuseTest::TearDown();
    }

    // The panel's alpha is its texture's times its vertices'.
    void DrawPanel(const PanelCase& c, Texture* texture) {
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, TSS::AlphaOp, TOP::Modulate);
        device->SetTextureStageState(0, TSS::AlphaArg2, TA::Diffuse);
        Blend(c.blend);
        Filter(TexFilter::Linear);
        if (c.alphaTest) {
            device->SetRenderState(RS::AlphaTestEnable, 1);
            device->SetRenderState(RS::AlphaFunc, Cmp::Less);
            device->SetRenderState(RS::AlphaRef, 0x80);
        }
        if (c.border) {
            device->SetSamplerState(0, Samp::AddressU, TAddress::Border);
            device->SetSamplerState(0, Samp::AddressV, TAddress::Border);
        }
        const ClipRect& r = c.rect;
        if (c.pieces > 1) {
            // 12 pixels wide at the edges.
            const float xs[4] = {float(r.x0), float(r.x0 + 12), float(r.x1 - 12), float(r.x1)};
            const float ys[4] = {float(r.y0), float(r.y0 + 12), float(r.y1 - 12), float(r.y1)};
            std::vector<QuadVertex> quads;
            static constexpr int kCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    for (const auto& k : kCorners) {
                        if (c.pieces == 8 && row == 1 && column == 1)
                            break;
                        const float x = xs[column + k[0]], y = ys[row + k[1]];
                        const float u = (x - float(r.x0)) / float(r.x1 - r.x0);
                        const float v = (y - float(r.y0)) / float(r.y1 - r.y0);
                        quads.push_back(QuadVertex{x - 0.5f, y - 0.5f, 0, c.color, u, v});
                    }
            DrawVertices(quads.data(), int(quads.size()));
        } else {
            Quad(float(r.x0) + c.shift, float(r.y0) + c.shift, float(r.x1) + c.shift, float(r.y1) + c.shift, c.color);
        }
        device->SetTextureStageState(0, TSS::AlphaOp, TOP::SelectArg1);
        device->SetTextureStageState(0, TSS::AlphaArg2, TA::Current);
        device->SetRenderState(RS::AlphaTestEnable, 0);
        device->SetSamplerState(0, Samp::AddressU, TAddress::Wrap);
        device->SetSamplerState(0, Samp::AddressV, TAddress::Wrap);
    }

    // The background, the sprite (24 x 24, blended) at spriteX, the panel
    // over it and a label beside it; presented.
    FrameOutcome PanelFrame(const PanelCase& c, float spriteX, Texture* texture = nullptr) {
        ClearedBackground(TexFilter::Linear);
        device->SetTexture(0, spriteTexture);
        Blend(true);
        Quad(spriteX, 36, spriteX + 24, 60, 0xFFFFFFFF);
        DrawPanel(c, texture ? texture : c.translucentTexel ? translucentTexture : panelTexture);
        device->SetTexture(0, glyphs);
        Blend(true);
        Quad(6, 80, 10, 86, 0xFF808080u);
        return Present();
    }

    Texture* panelTexture = nullptr;
    Texture* translucentTexture = nullptr;
};

TEST_F(PanelTest, AnOpaquePanelThatStayedHidesTheChangesUnderItAndNoOtherPanelDoes) {
    const PanelCase cases[] = {
        {.name = "an opaque texture, blended", .hides = true},
        {.name = "an opaque texture in nine pieces tiling the panel", .hides = true, .pieces = 9},
        {.name = "blending off, whatever the texels' alpha", .hides = true, .translucentTexel = true, .blend = false},
        {.name = "one translucent texel", .hides = false, .translucentTexel = true},
        {.name = "a translucent vertex colour", .hides = false, .color = 0xF0FFFFFFu},
        {.name = "an alpha test", .hides = false, .alphaTest = true},
        {.name = "a border sampled at its edges", .hides = false, .border = true},
        {.name = "nine pieces with the middle left out", .hides = false, .pieces = 8},
        {.name = "covering a part of the sprite's path", .hides = false, .rect = ClipRect{28, 16, 60, 72}},
        {.name = "covering a part of the sprite's path, its edges on pixel centres",
         .hides = false,
         .rect = ClipRect{28, 16, 60, 72},
         .shift = 0.5f},
    };
    const float steps[] = {44, 44, 45, 47.5f, 47.5f, 50};
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::vector<uint32_t>> whole = WholeDrawings(steps, [&](float x) { PanelFrame(c, x); });
        RedrawPresentedFrames();
        outcomes.clear();
        for (size_t i = 0; i < std::size(steps); ++i) {
            const int presentsBefore = presents;
            const FrameOutcome outcome = PanelFrame(c, steps[i]);
            if (i == 0)
                EXPECT_EQ(outcome, FrameOutcome::Drawn);
            else if (steps[i] == steps[i - 1])
                EXPECT_EQ(outcome, FrameOutcome::Skipped) << "frame " << i;
            else if (c.hides)
                EXPECT_EQ(outcome, FrameOutcome::Skipped) << "frame " << i;
            else
                EXPECT_NE(outcome, FrameOutcome::Skipped) << "frame " << i;
            EXPECT_EQ(presents, presentsBefore + (outcome == FrameOutcome::Skipped ? 0 : 1));
            ASSERT_EQ(presented, whole[i]) << "frame " << i;
        }
    }
}

// The panel's texture rewritten, one texel made translucent and then opaque
// again: the panel is drawn again each time, and the sprite's steps under it
// show while the texel is translucent, not before nor after.
TEST_F(PanelTest, APanelHidesWhatIsUnderItOnlyWhileItsTexelsAreOpaque) {
    struct Step {
        float spriteX;
        uint32_t texel; // the panel's texel over the sprite's path
        bool skipped;
    };
    const Step steps[] = {{44, 0xFF102030u, false}, {45, 0xFF102030u, true},  {45, 0x80102030u, false},
                          {46, 0x80102030u, false}, {46, 0xFF102030u, false}, {47, 0xFF102030u, true}};
    uint32_t texel = 0;
    auto frame = [&](const Step& step) {
        if (step.texel != texel) {
            LockedRect lr;
            const Rect one{8, 8, 9, 9};
            ASSERT_EQ(panelTexture->LockRect(0, &lr, &one, 0), kOk);
            *static_cast<uint32_t*>(lr.bits) = texel = step.texel;
            panelTexture->UnlockRect(0);
        }
        PanelFrame(PanelCase{.name = "rewritten", .hides = true}, step.spriteX);
    };
    const std::vector<std::vector<uint32_t>> whole = WholeDrawings(steps, frame);
    RedrawPresentedFrames();
    outcomes.clear();
    for (size_t i = 0; i < std::size(steps); ++i) {
        frame(steps[i]);
        ASSERT_EQ(outcomes.size(), i + 1);
        EXPECT_EQ(outcomes.back() == FrameOutcome::Skipped, steps[i].skipped) << "frame " << i;
        ASSERT_EQ(presented, whole[i]) << "frame " << i;
    }
}

// The menu's case: a banner waves under a dialog's panel in the picture drawn
// into a render texture, which is shown on the back buffer, while a spark
// moves beside the panel. The banner's steps reach neither the render
// texture nor the back buffer nor the window; the spark's are drawn and
// presented alone, with the pixels of a whole drawing.
TEST_F(PanelTest, AChangeHiddenInARenderTextureReachesNeitherTargetNorTheWindow) {
    Picture picture;
    MakePicture(128, 96, picture);
    const PanelCase panel{.name = "the dialog's panel", .hides = true};
    const ClipRect panelRect = panel.rect;
    struct Step {
        float bannerX, sparkX;
        FrameOutcome outcome;
    };
    const Step steps[] = {{44, 10, FrameOutcome::Drawn},      {45, 10, FrameOutcome::Skipped},
                          {46.5f, 10, FrameOutcome::Skipped}, {47, 14, FrameOutcome::Partial},
                          {48, 14, FrameOutcome::Skipped},    {49, 20.5f, FrameOutcome::Partial}};
    auto frame = [&](const Step& step) {
        DrawBackgroundInto(picture.surface, 128, 96);
        device->SetTexture(0, spriteTexture);
        Blend(true);
        Quad(step.bannerX, 36, step.bannerX + 24, 60, 0xFFFFFFFF);
        DrawPanel(panel, panelTexture);
        device->SetTexture(0, nullptr);
        Quad(step.sparkX, 80, step.sparkX + 3, 83, 0xC0FFFF00u);
        return ShowPicture(picture, 0, 0, 128, 96);
    };
    const std::vector<std::vector<uint32_t>> whole = WholeDrawings(steps, frame);
    PresentedRects record;
    RecordPresentedRects(record);
    RedrawPresentedFrames();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const size_t presentsBefore = record.frames.size();
        EXPECT_EQ(frame(steps[i]), steps[i].outcome) << "frame " << i;
        ASSERT_EQ(presented, whole[i]) << "frame " << i;
        if (steps[i].outcome != FrameOutcome::Partial)
            continue;
        ASSERT_EQ(record.frames.size(), presentsBefore + 1);
        const std::vector<ClipRect>& rects = record.frames.back();
        ASSERT_FALSE(rects.empty()) << "presented whole";
        EXPECT_FALSE(PresentedRects::Meets(rects, panelRect)) << "frame " << i << ": the panel presented";
    }
    ReleasePicture(picture);
}

// A layer that changes in every frame under an opaque panel, with a veil
// over the whole target above them: the clear, that layer, the panel and
// the veil still draw the same pixels, so they are kept apart and copied
// into the rectangles of a sprite moving above them, and every frame has
// the pixels of a whole drawing.
TEST_F(PanelTest, ALayerChangingUnderAPanelDoesNotBarTheBottomLayersKeptApart) {
    std::vector<float> steps;
    for (int t = 0; t < 30; ++t)
        steps.push_back(float(t));
    auto frame = [&](float t) {
        device->Clear(0, nullptr, ClearFlag::Target, 0x00203040u, 1, 0);
        device->SetTexture(0, spriteTexture);
        Blend(true);
        Filter(TexFilter::Linear);
        const float bannerX = 40 + std::fmod(t * 1.5f, 30.0f);
        Quad(bannerX, 36, bannerX + 24, 60, 0xFFFFFFFF);
        DrawPanel(PanelCase{.name = "panel", .hides = true}, panelTexture);
        device->SetTexture(0, nullptr);
        Blend(true);
        Quad(0, 0, float(width), float(height), 0x40FFFFFFu);
        device->SetTexture(0, glyphs);
        Quad(4 + t * 2, 78, 10 + t * 2, 84, 0xFFFFFFFF);
        Present();
    };
    EXPECT_GT(DrawAgainAsWhole(steps, frame, WholeDrawings(steps, frame)), 15u);
}

// A partly drawn frame reaches a real window through the default presenter:
// the window shows what the whole drawing would, frame after frame.
TEST_F(FrameReuseTest, AWindowShowsPartlyDrawnFramesWhole) {
    OffscreenVideo video;
    if (!video.Ok())
        GTEST_SKIP() << "no video driver: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("frames", 0, 0, int(width), int(height), 0);
    ASSERT_NE(window, nullptr);
    SetPresentHook([&](void* target, const uint32_t* px, int w, int h, int pitch) {
        presented.assign(px, px + size_t(pitch) * h);
        ++presents;
        return PresentToSdlWindow(target, px, w, h, pitch);
    });
    auto shown = [&] {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        std::vector<uint32_t> rgb;
        for (int y = 0; surface && y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) {
                const uint32_t raw = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                        size_t(y) * surface->pitch + size_t(x) * 4);
                uint8_t r, g, b;
                SDL_GetRGB(raw, surface->format, &r, &g, &b);
                rgb.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | b);
            }
        return rgb;
    };
    auto rgbOf = [](const std::vector<uint32_t>& px) {
        std::vector<uint32_t> rgb;
        for (uint32_t p : px)
            rgb.push_back(p & 0xFFFFFFu);
        return rgb;
    };
    auto frame = [&](const SceneState& s) {
        Draw(s);
        device->EndScene();
        EXPECT_EQ(device->Present(nullptr, nullptr, window, nullptr), kOk);
        device->BeginScene();
        return outcomes.back();
    };
    SceneState s;
    std::vector<SceneState> scenes;
    for (int i = 0; i < 6; ++i) {
        s.spriteX += 7.5f;
        s.label = i % 2 ? "Map" : "Harbour";
        scenes.push_back(s);
    }
    std::vector<std::vector<uint32_t>> whole = WholeDrawings(scenes, frame);
    for (std::vector<uint32_t>& picture : whole)
        picture = rgbOf(picture);
    // The default presenter from here: it copies into the window's surface
    // before the wait for the refresh and shows the surface after it.
    SetPresentHook(nullptr);
    RedrawPresentedFrames();
    int partial = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        partial += frame(scenes[i]) == FrameOutcome::Partial ? 1 : 0;
        EXPECT_EQ(shown(), whole[i]) << "frame " << i;
    }
    EXPECT_EQ(partial, int(scenes.size()) - 1);
    SDL_DestroyWindow(window);
}

// Rectangles far apart in rows of many, and one more beside one of them: it
// is joined with that one wherever that one stands in the list (the first,
// the last, either side of a group of four or eight), and with no other.
TEST(FrameDamageTest, ARectangleBesideOneOfManyJoinsThatOneWhereverItStands) {
    for (int count : {1, 7, 8, 9, 16, 17, 40}) {
        for (int beside : {0, 3, 4, 6, 7, 8, 9, 15, 16, count - 1}) {
            if (beside >= count)
                continue;
            SCOPED_TRACE("beside the " + std::to_string(beside) + "th of " + std::to_string(count));
            std::vector<ClipRect> rects;
            for (int i = 0; i < count; ++i)
                rects.push_back(ClipRect{(i % 10) * 40, (i / 10) * 40, (i % 10) * 40 + 10, (i / 10) * 40 + 10});
            const ClipRect near = rects[size_t(beside)];
            rects.push_back(ClipRect{near.x0 + 11, near.y0, near.x1 + 11, near.y1});
            EXPECT_EQ(MergeDamage(rects, 400, 200), int64_t(count - 1) * 100 + 21 * 10);
            ASSERT_EQ(rects.size(), size_t(count));
            EXPECT_EQ(std::count_if(rects.begin(), rects.end(),
                                    [&](const ClipRect& r) {
                                        return r.x0 == near.x0 && r.y0 == near.y0 && r.x1 == near.x1 + 11 &&
                                               r.y1 == near.y1;
                                    }),
                      1);
        }
    }
}

TEST(FrameDamageTest, RectanglesMergeIntoDisjointOnesCoveringThem) {
    struct Case {
        const char* name;
        std::vector<ClipRect> in;
        int64_t area;
        size_t count;
    };
    const Case cases[] = {
        {"apart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, 200, 2},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, 225, 1},
        {"nearly touching", {{0, 0, 10, 10}, {12, 0, 20, 10}}, 200, 1},
        {"a chain joined by the last", {{0, 0, 10, 10}, {40, 0, 50, 10}, {9, 0, 41, 10}}, 500, 1},
        {"outside the target and empty", {{-20, -20, -10, -10}, {90, 90, 200, 200}, {5, 5, 5, 9}}, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClipRect> rects = c.in;
        EXPECT_EQ(MergeDamage(rects, 100, 100), c.area);
        EXPECT_EQ(rects.size(), c.count);
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_TRUE(rects[i].x1 <= rects[j].x0 || rects[j].x1 <= rects[i].x0 || rects[i].y1 <= rects[j].y0 ||
                            rects[j].y1 <= rects[i].y0);
    }
    // Many scattered rectangles end as fewer (the case of too many below).
}

} // namespace
} // namespace OrvexTest

namespace OrvexTest {
namespace {

// The comparison the test programs run under: a drawing reused over pixels
// that no longer hold what the last drawing left (here written behind the
// device's back) differs from the same drawing drawn whole, and is reported
// with the pixel where it first differs; drawings that change where they
// are drawn are not.
TEST_F(FrameReuseTest, TheComparisonWithWholeDrawingsReportsPixelsLeftStale) {
    std::vector<FrameMismatch> reported;
    FrameMismatchHook before = SetFrameMismatchHook([&](const FrameMismatch& m) { reported.push_back(m); });
    const bool wasOn = IsFrameCompareOn();
    SetFrameCompare(true);
    SceneState s;
    Frame(s);
    s.spriteX += 3.0f;
    EXPECT_EQ(Frame(s), FrameOutcome::Partial);
    EXPECT_TRUE(reported.empty());

    Surface* bb = nullptr;
    SwapChain* chain = nullptr;
    ASSERT_EQ(device->GetSwapChain(0, &chain), kOk);
    ASSERT_EQ(chain->GetBackBuffer(0, 0, &bb), kOk);
    bb->GetImage()->pixels[size_t(5) * width + 7] = 0xFF123456u;
    bb->Release();
    chain->Release();
    EXPECT_EQ(Frame(s), FrameOutcome::Skipped);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].width, width);
    EXPECT_EQ(reported[0].differing, 1);
    EXPECT_EQ(reported[0].firstX, 7);
    EXPECT_EQ(reported[0].firstY, 5);
    EXPECT_EQ(reported[0].tracked, 0xFF123456u);
    EXPECT_NE(reported[0].whole, 0xFF123456u);
    // Every drawing that leaves the stale pixel is reported again.
    Frame(s);
    EXPECT_EQ(reported.size(), 2u);

    SetFrameCompare(wasOn);
    SetFrameMismatchHook(std::move(before));
}

} // namespace
} // namespace OrvexTest
