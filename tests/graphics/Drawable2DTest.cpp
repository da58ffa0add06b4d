/*
 * Checks what a 2D drawable's colour and blend mode do to its visibility, to the packed colour
 * value and to the render states in force during a draw. A small concrete drawable runs the usual
 * sequence: save the states, switch depth testing off, apply the blend mode, draw, restore. The
 * recording renderer keeps the states of that draw, so a test can compare them with a table after
 * the drawable has put the old ones back. Scenes appear only to show that collecting follows
 * visibility.
 */
#include "RecordingRenderer.h"
#include "graphics/GfxObject2D.h"
#include "graphics/GfxScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace Drawable2DTest {
using namespace Orvex;
using OrvexTest::RecordingRenderer;

// A 2D drawable that draws one triangle under its blend mode, keeping the
// drawing discipline of the concrete drawables.
class TriangleDrawable : public CGfxObject2D {
public:
    bool Render(std::shared_ptr<IRenderer> renderer) override {
        // Save has to come before the first state change and Restore after the draw; in between
        // the renderer carries this drawable's states, which the recorded draw captures.
        SGfx2DRenderStates saved;
        saved.Save(*renderer);
        renderer->EnableZBuffer(false);
        ApplyBlendMode(*renderer, GetBlendMode(), *GetColor());
        renderer->Render(1, 0, 1);
        saved.Restore(*renderer);
        return true;
    }
};

TEST(Drawable2D, NewDrawableIsOpaqueWhiteWithAlphaBlending) {
    TriangleDrawable drawable;
    EXPECT_EQ(*drawable.GetColor(), (color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(drawable.GetBlendMode(), 1);
    // GetColor gives a pointer to the drawable's own colour: SetColor writes in place, so a
    // pointer taken earlier stays the same and reads the new values.
    const color* stored = drawable.GetColor();
    drawable.SetColor(color{0.5f, 0.25f, 0.0f, 0.75f});
    EXPECT_EQ(stored, drawable.GetColor());
    EXPECT_EQ(*stored, (color{0.5f, 0.25f, 0.0f, 0.75f}));
    EXPECT_TRUE(drawable.SetBlendMode(7));
    EXPECT_EQ(drawable.GetBlendMode(), 7);
}

TEST(Drawable2D, TransparentDrawablesDropOutOnlyWhenTheyBlend) {
    struct Case {
        float alpha;
        int32_t mode;
        bool visible;
    };
    // Alpha counts only in modes 1 and 2, where 0.005 hides the drawable and 0.01 no longer does.
    // Modes 0, 3 and 4 ignore 0.005, and mode 7 ignores even 0.
    const Case cases[] = {
        {0.005f, 0, true}, {0.005f, 1, false}, {0.005f, 2, false}, {0.005f, 3, true},
        {0.005f, 4, true}, {0.0f, 7, true},    {0.01f, 1, true},   {0.01f, 2, true},
    };
    for (const Case& c : cases) {
        auto drawable = std::make_shared<TriangleDrawable>();
        // An unattached drawable is invisible whatever its alpha, so the rows that expect true
        // depend on this call.
        drawable->Attach();
        drawable->SetColor(color{1.0f, 1.0f, 1.0f, c.alpha});
        drawable->SetBlendMode(c.mode);
        EXPECT_EQ(drawable->IsVisible(), c.visible) << "alpha " << c.alpha << " mode " << c.mode;
        // The scene collects exactly the visible ones.
        CGfxScene2D scene;
        scene.AddObject(drawable);
        std::vector<std::shared_ptr<CGfxObject>> list;
        scene.CollectOwnDrawables(list);
        EXPECT_EQ(list.size(), c.visible ? 1u : 0u);
    }
    // Opaque white by default, so only the missing attachment can hide it.
    TriangleDrawable detached;
    EXPECT_FALSE(detached.IsVisible());
}

TEST(Drawable2D, ColorPacksAsArgbTruncatingEachChannel) {
    // A channel is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and packs as 7F, 0.3
    // gives 76.5 and packs as 4C, 0.8 gives CC. Alpha takes the top byte, then red, green and
    // blue.
    EXPECT_EQ((color{1.0f, 0.5f, 0.0f, 1.0f}.ToARGB()), 0xFFFF7F00u);
    EXPECT_EQ((color{0.5f, 0.0f, 0.8f, 1.0f}.ToARGB()), 0xFF7F00CCu);
    EXPECT_EQ((color{0.0f, 0.0f, 0.0f, 0.0f}.ToARGB()), 0u);
    EXPECT_EQ((color{0.3f, 1.0f, 0.3f, 1.0f}.ToARGB()), 0xFF4CFF4Cu);
    // A level's colour may hold anything: a component with no 32-bit
    // truncation (NaN, an infinity, a huge number) packs as 0, the others
    // as ever.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ((color{nan, 1.0f, 0.0f, 1.0f}.ToARGB()), 0xFF00FF00u);
    EXPECT_EQ((color{1.0f, inf, -inf, 1.0f}.ToARGB()), 0xFFFF0000u);
    EXPECT_EQ((color{0.0f, 0.0f, 1e30f, 1.0f}.ToARGB()), 0xFF000000u);
    // The lower limit, -2^31, still fits and is kept; 2^31 is one past the largest int32_t and
    // gives 0.
    EXPECT_EQ(TruncToInt32(-2147483648.0f), INT32_MIN);
    EXPECT_EQ(TruncToInt32(-1.9f), -1);
    EXPECT_EQ(TruncToInt32(2147483648.0f), 0);
}

TEST(Drawable2D, BlendModesSetTheirStatesForTheDrawAndRestoreThemAfter) {
    struct Expect {
        int32_t mode;
        int32_t src, dst, op;
        bool alphaTest;
        int32_t colorArg0;
    };
    const Expect table[] = {
        {0, 1, 0, 0, false, 1}, {1, 4, 5, 0, false, 1}, {2, 4, 1, 0, true, 1},
        {3, 4, 1, 2, true, 1},  {4, 4, 5, 0, false, 2}, {7, 4, 5, 0, false, 1},
    };
    auto renderer = std::make_shared<RecordingRenderer>();
    renderer->Init(SNativeWindow{}, 64, 64);
    const color red{1.0f, 0.0f, 0.0f, 1.0f};
    for (const Expect& e : table) {
        // One renderer serves the whole table, so the previous row's draw must go before the check
        // for exactly one.
        renderer->draws.clear();
        const int32_t src = renderer->GetSrcBlend(), dst = renderer->GetDstBlend(), op = renderer->GetBlendOp();
        const bool alphaTest = renderer->IsAlphaTestEnabled(), depth = renderer->IsZBufferEnabled();
        const int32_t arg = renderer->GetColorArg(0, 0), cmp = renderer->GetAlphaCmpFunc();
        // Copied by value, because the getter returns a pointer and the comparison after the draw
        // needs the old colour.
        const color constant = *renderer->GetStageConstColor(0);

        TriangleDrawable drawable;
        drawable.SetColor(red);
        drawable.SetBlendMode(e.mode);
        drawable.Render(renderer);
        ASSERT_EQ(renderer->draws.size(), 1u);
        const OrvexTest::SRecordedDraw& draw = renderer->draws[0];
        EXPECT_EQ(draw.srcBlend, e.src) << "mode " << e.mode;
        EXPECT_EQ(draw.dstBlend, e.dst) << "mode " << e.mode;
        EXPECT_EQ(draw.blendOp, e.op) << "mode " << e.mode;
        EXPECT_EQ(draw.alphaTest, e.alphaTest) << "mode " << e.mode;
        EXPECT_FALSE(draw.depthTest);
        // The compare function and reference value only take effect with the alpha test on, so the
        // other rows leave them unchecked.
        if (e.alphaTest) {
            EXPECT_EQ(draw.alphaCmp, 6);
            EXPECT_EQ(draw.alphaRef, 0.0f);
        }
        EXPECT_EQ(draw.colorArg0, e.colorArg0) << "mode " << e.mode;
        // Mode 4 selects colour argument 2 instead of 1 and finds the drawable's colour in the
        // constant of stage 0.
        if (e.mode == 4) {
            EXPECT_EQ(draw.stageConst0, red);
        }

        EXPECT_EQ(renderer->GetSrcBlend(), src);
        EXPECT_EQ(renderer->GetDstBlend(), dst);
        EXPECT_EQ(renderer->GetBlendOp(), op);
        EXPECT_EQ(renderer->IsAlphaTestEnabled(), alphaTest);
        EXPECT_EQ(renderer->IsZBufferEnabled(), depth);
        EXPECT_EQ(renderer->GetAlphaCmpFunc(), cmp);
        EXPECT_EQ(renderer->GetColorArg(0, 0), arg);
        EXPECT_EQ(*renderer->GetStageConstColor(0), constant);
    }
    renderer->Shutdown();
}

} // namespace Drawable2DTest
