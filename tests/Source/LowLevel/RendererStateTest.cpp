/*
 * Exercises the null renderer's bookkeeping of render state and the functions that build
 * projection and view matrices. Fixture tests call a setter, compare the value it answers with the
 * one held before, then read the dirty flags to see whether the change was noticed. Because Init
 * and earlier setters can leave those flags set, a test clears them just before the step it
 * measures. Stage-related tests also depend on Init, which raises the stage count from 1 to 8. The
 * matrix tests need no renderer and check results by arithmetic.
 */
#include "RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace RendererStateTest {
using namespace Orvex;

// A null renderer whose dirty flags a test can clear.
class TestRenderer : public cNullRenderer {
public:
    void ClearDirty() {
        m_statesDirty = false;
        m_transformsDirty = false;
    }
};

class RendererState : public ::testing::Test {
protected:
    // Runs for tests that never call Init too, so Shutdown has to cope with a renderer that was
    // only constructed. The member is still alive here, as members are destroyed after this body.
    ~RendererState() override { renderer.Shutdown(); }
    // Kept out of SetUp because some tests look at the renderer before it is initialised.
    void Init() { renderer.Init(SNativeWindow{}, 800, 600); }
    TestRenderer renderer;
};

// Init is not called, so these are the values the constructor leaves. Other tests in the fixture
// rely on several of them as the first "previous" answer, such as source blend 4.
TEST_F(RendererState, DefaultsAfterConstruction) {
    EXPECT_TRUE(renderer.IsAlphaBlendEnabled());
    EXPECT_FALSE(renderer.IsAlphaTestEnabled());
    EXPECT_TRUE(renderer.IsZWriteEnabled());
    EXPECT_FALSE(renderer.IsZBufferEnabled());
    EXPECT_EQ(renderer.GetSrcBlend(), 4);
    EXPECT_EQ(renderer.GetDstBlend(), 5);
    EXPECT_EQ(renderer.GetDrawMode(), 2);
    EXPECT_EQ(renderer.GetCullMode(), 2);
    EXPECT_EQ(renderer.GetAlphaCmpFunc(), 7);
    EXPECT_EQ(renderer.GetColorArg(0, 0), 1);
    EXPECT_EQ(renderer.GetColorArg(0, 1), 0);
    EXPECT_EQ(renderer.GetTextureWrapU(3), 1);
    EXPECT_TRUE(renderer.IsStageEnabled(0));
    EXPECT_FALSE(renderer.IsStageEnabled(1));
    // The extra parentheses are required: the preprocessor does not treat braces as grouping, so
    // the commas in the colour would split the macro's arguments.
    EXPECT_EQ(*renderer.GetClearColor(), (color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(renderer.GetOverdrawFactor(), 0.9f);
    EXPECT_EQ(renderer.GetTextureCacheBudget(), 33554432u);
    EXPECT_EQ(renderer.GetStageCount(), 1);
    EXPECT_TRUE(renderer.IsReady());
    EXPECT_FALSE(renderer.QueryPlaceholder());
}

TEST_F(RendererState, StagesBeyondTheCountAnswerFixedValuesAndChangeNothing) {
    // Before Init only stage 0 exists.
    EXPECT_EQ(renderer.SetMinFilter(1, 1), 2);
    EXPECT_EQ(renderer.SetMagFilter(1, 1), 2);
    EXPECT_EQ(renderer.SetTextureWrapU(1, 0), 0);
    EXPECT_EQ(renderer.SetColorOp(1, 3), 1);
    EXPECT_FALSE(renderer.EnableStage(1, true));
    // The refused setter answers white, not the colour passed in, and the getter below gives the
    // same white, which shows that the zero colour was not stored.
    EXPECT_EQ(*renderer.SetStageConstColor(1, color{0, 0, 0, 0}), (color{1, 1, 1, 1}));
    EXPECT_EQ(*renderer.GetStageConstColor(1), (color{1, 1, 1, 1}));
    EXPECT_EQ(renderer.GetColorOp(1), 0);
    EXPECT_FALSE(renderer.IsStageEnabled(1));
    // A selector above 1 is refused as well.
    EXPECT_EQ(renderer.SetColorArg(0, 2, 3), 2);
    EXPECT_EQ(renderer.SetAlphaArg(0, 2, 3), 2);
    EXPECT_EQ(renderer.GetColorArg(0, 1), 0);

    Init();
    EXPECT_EQ(renderer.GetStageCount(), 8);
    EXPECT_EQ(renderer.SetMinFilter(1, 1), 2);
    // The call above answers 2 whether it is refused or accepted, since 2 is also the initial
    // filter. Only this answer of 1 proves that stage 1 now stores what it is given.
    EXPECT_EQ(renderer.SetMinFilter(1, 0), 1);
    // With 8 stages the valid indices are 0 to 7, so 8 is the first one refused.
    EXPECT_EQ(renderer.SetMinFilter(8, 0), 2);
}

TEST_F(RendererState, SettersAnswerThePreviousValueAndMarkDirtyOnlyOnChange) {
    Init();
    renderer.ClearDirty();
    EXPECT_TRUE(renderer.EnableAlphaTest(true) == false);
    EXPECT_TRUE(renderer.AreStatesDirty());
    renderer.ClearDirty();
    // Setting the value already held answers true, the current value, and must leave the flag just
    // cleared alone.
    EXPECT_TRUE(renderer.EnableAlphaTest(true));
    EXPECT_FALSE(renderer.AreStatesDirty());

    EXPECT_EQ(renderer.SetSrcBlend(1), 4);
    EXPECT_EQ(renderer.SetSrcBlend(1), 1);
    EXPECT_FLOAT_EQ(renderer.SetAlphaRefVal(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(renderer.SetAlphaRefVal(0.25f), 0.5f);
    renderer.ClearDirty();
    // The operation of stage 2 is already 0, so a stage setter follows the same rule as the plain
    // ones: no change, no mark.
    EXPECT_EQ(renderer.SetAlphaOp(2, 0), 0);
    EXPECT_FALSE(renderer.AreStatesDirty());

    // The overdraw factor is stored without marking anything.
    EXPECT_FLOAT_EQ(renderer.SetOverdrawFactor(0.87f), 0.9f);
    EXPECT_FALSE(renderer.AreStatesDirty());

    // The viewport always marks.
    renderer.SetViewport(0, 0, 0, 0);
    EXPECT_TRUE(renderer.AreStatesDirty());
}

TEST_F(RendererState, ColourAndMatrixSettersHandOutTheKeptPreviousValue) {
    Init();
    renderer.ClearDirty();
    // The returned pointer leads to a separate copy of the old colour. If it pointed at the
    // current colour, reading it after the call would show the new red instead of black.
    const color* previous = renderer.SetClearColor(color{1, 0, 0, 1});
    EXPECT_EQ(*previous, (color{0, 0, 0, 1}));
    EXPECT_NE(previous, renderer.GetClearColor());
    EXPECT_TRUE(renderer.AreStatesDirty());
    renderer.ClearDirty();
    // The same colour again answers the cached one.
    EXPECT_EQ(renderer.SetClearColor(color{1, 0, 0, 1}), renderer.GetClearColor());
    EXPECT_FALSE(renderer.AreStatesDirty());

    Matrix4 moved = Matrix4::Translation(5, 6, 0);
    const Matrix4* before = renderer.SetWorldTransform(moved);
    EXPECT_TRUE(MatrixEquals(*before, Matrix4()));
    EXPECT_TRUE(renderer.AreTransformsDirty());
    // The two flags are independent: a world transform marks the transforms and leaves the render
    // states unmarked.
    EXPECT_FALSE(renderer.AreStatesDirty());
    renderer.ClearDirty();
    // With an equal matrix the setter answers the address of the current one, so pointer equality
    // is enough to tell that the unchanged path was taken.
    EXPECT_EQ(renderer.SetWorldTransform(moved), renderer.GetWorldTransform());
    EXPECT_FALSE(renderer.AreTransformsDirty());
}

TEST_F(RendererState, OverdrawViewResetsTheBlendStateOnlyWhenSwitchedOff) {
    Init();
    renderer.SetSrcBlend(11);
    renderer.SetDstBlend(10);
    renderer.EnableLighting(true);
    renderer.ClearDirty();
    // The view is already off, so this is no switch: the custom blend factors 11 and 10 survive
    // and nothing is marked.
    EXPECT_FALSE(renderer.EnableOverdrawView(false));
    EXPECT_EQ(renderer.GetSrcBlend(), 11);
    EXPECT_FALSE(renderer.AreStatesDirty());

    EXPECT_FALSE(renderer.EnableOverdrawView(true));
    EXPECT_EQ(renderer.GetSrcBlend(), 11);
    // Going from on to off puts the blend factors back to the constructor's 4 and 5, not to the 11
    // and 10 set before the view was switched on. A caller with its own blending has to set it
    // again.
    EXPECT_TRUE(renderer.EnableOverdrawView(false));
    EXPECT_EQ(renderer.GetSrcBlend(), 4);
    EXPECT_EQ(renderer.GetDstBlend(), 5);
    EXPECT_EQ(*renderer.GetAmbientColor(), (color{1, 1, 1, 1}));
    EXPECT_EQ(*renderer.GetBlendColor(), (color{0, 0, 0, 0}));
}

TEST_F(RendererState, RenderWindowFallsBackToTheDefaultWhenEmptyOrInAScene) {
    Init();
    std::shared_ptr<IRenderTarget> other;
    renderer.CreateRenderWindow(other, SNativeWindow{});
    ASSERT_TRUE(other);
    // The setter answers the window that was current before the call, here the default one made
    // current by Init.
    EXPECT_EQ(renderer.SetRenderWindow(other), renderer.GetDefaultWindow());
    EXPECT_EQ(renderer.GetRenderWindow(), other);
    EXPECT_EQ(renderer.SetRenderWindow(nullptr), other);
    EXPECT_EQ(renderer.GetRenderWindow(), renderer.GetDefaultWindow());

    renderer.BeginScene();
    renderer.SetRenderWindow(other);
    // Between BeginScene and EndScene a request for another window leaves the default one current.
    EXPECT_EQ(renderer.GetRenderWindow(), renderer.GetDefaultWindow());
    renderer.EndScene();
}

TEST_F(RendererState, BoundResourcesAreHeldWeakly) {
    Init();
    uint32_t pixel = 0;
    std::shared_ptr<ITexture> texture;
    renderer.CreateTexture(texture, 1, 1, &pixel);
    ASSERT_TRUE(texture);
    renderer.ClearDirty();
    renderer.SetTexture(0, texture);
    EXPECT_TRUE(renderer.AreStatesDirty());
    renderer.ClearDirty();
    renderer.SetTexture(0, texture);
    EXPECT_FALSE(renderer.AreStatesDirty());
    // This drops the last strong reference. The stage does not keep the texture alive, so its
    // getter answers null from here on, and whoever binds a texture must hold it for as long as it
    // is drawn.
    texture.reset();
    EXPECT_EQ(renderer.GetStageTexture(0), nullptr);
    // Binding nothing to a stage whose texture expired changes nothing.
    renderer.SetTexture(0, nullptr);
    EXPECT_FALSE(renderer.AreStatesDirty());

    std::shared_ptr<IVertexBuffer> buffer;
    renderer.CreateVertexBufferForFormat(buffer, kVertexFormatColorTex1, 4);
    EXPECT_TRUE(renderer.SetVertexBuffer(buffer));
    EXPECT_TRUE(renderer.AreStatesDirty());
    buffer.reset();
    EXPECT_EQ(renderer.GetCurrentVertexBuffer(), nullptr);
}

TEST(RendererMatrices, OrthoMapsPixelsToTheClipSquare) {
    Matrix4 m;
    ASSERT_TRUE(MakeOrtho2DProjection(m, 1024, 768, 0, 2));
    // Multiplies a row vector by the matrix, so the translation is taken from row 3. A
    // column-vector product would give different results for the same matrix.
    auto apply = [&](float x, float y, float z) {
        float out[3];
        for (int c = 0; c < 3; ++c)
            out[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
        return std::vector<float>(out, out + 3);
    };
    // Pixel y grows downwards while clip y grows upwards, so the top left pixel maps to (-1, 1).
    // At the far corner x is -1 + 1024 * 2 / 1024 = 1 and y is 1 - 768 * 2 / 768 = -1. Depth 2,
    // the far plane, maps to -1.
    EXPECT_EQ(apply(0, 0, 0), (std::vector<float>{-1, 1, 0}));
    EXPECT_EQ(apply(1024, 768, 2), (std::vector<float>{1, -1, -1}));

    Matrix4 untouched = Matrix4::Translation(1, 2, 3);
    // A zero width and a negative height are refused before the output is written, so the caller's
    // matrix keeps its translation.
    EXPECT_FALSE(MakeOrtho2DProjection(untouched, 0, 768, 0, 2));
    EXPECT_FALSE(MakeOrtho2DProjection(untouched, 1024, -1, 0, 2));
    EXPECT_TRUE(MatrixEquals(untouched, Matrix4::Translation(1, 2, 3)));
}

TEST(RendererMatrices, PerspectiveAndLookAt) {
    Matrix4 m;
    EXPECT_FALSE(MakePerspectiveFov(m, 0.0f, 1.0f, 1.0f, 10.0f));
    // Equal near and far planes would make the depth scale divide by zero.
    EXPECT_FALSE(MakePerspectiveFov(m, 1.0f, 1.0f, 5.0f, 5.0f));
    ASSERT_TRUE(MakePerspectiveFov(m, 1.0f, 2.0f, 1.0f, 11.0f));
    const float c = std::cos(0.5f) / std::sin(0.5f);
    EXPECT_FLOAT_EQ(m.m[0][0], c / 2.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], c);
    // With near 1 and far 11 the depth scale is 11 / (11 - 1) and the offset is the same value
    // negated. Depth 1 gives 1.1 - 1.1 = 0, and depth 11 gives (12.1 - 1.1) / 11 = 1, the divisor
    // being the depth itself because element [2][3] is 1.
    EXPECT_FLOAT_EQ(m.m[2][2], 11.0f / 10.0f);
    EXPECT_FLOAT_EQ(m.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(m.m[3][2], -11.0f / 10.0f);

    // The default view looks from (0, 0, 4) at the origin: a point at the
    // origin lands at depth 4.
    MakeLookAt(m, vec3{0, 0, 4}, vec3{0, 0, 0}, vec3{0, 1, 0});
    EXPECT_FLOAT_EQ(m.m[3][2], 4.0f);
    // Looking from positive z towards the origin makes the forward axis (0, 0, -1). Crossing up
    // with it gives (-1, 0, 0) as the right axis, hence the two negative diagonal elements.
    EXPECT_FLOAT_EQ(m.m[2][2], -1.0f);
    EXPECT_FLOAT_EQ(m.m[0][0], -1.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
}

} // namespace RendererStateTest
