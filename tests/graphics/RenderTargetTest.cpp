/*
 * Checks render targets against the null renderer: textures that appear in the image cache under
 * their own name, and windows that follow the low-level window targets. A texture target is made
 * first and gets its low-level target only in Create, which also fills the cached image of that
 * name; Release empties that image again. A window takes its target from the renderer as soon as
 * it is made. Without a renderer both can be made but hold nothing.
 */
#include "GraphicsTestSupport.h"

#include "graphics/GfxRenderTarget.h"

#include <gtest/gtest.h>

namespace RenderTargetTest {
using namespace Orvex;
using OrvexTest::GfxLayer;

TEST(RenderTexture, CreatesOnceAndPublishesItselfAsAnImage) {
    GfxLayer layer;
    // A drawable asked for the name before the texture existed.
    std::shared_ptr<CGfxImage> image = layer.images->AcquireResource("Pass");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 0u);

    std::shared_ptr<CGfxRenderTexture> target = CGfxRenderTexture::Make("pass", 256, 128, true);
    EXPECT_FALSE(target->IsCreated());
    EXPECT_TRUE(MatrixEquals(*target->GetViewTransform(), Matrix4()));
    ASSERT_TRUE(target->Create());
    std::shared_ptr<IRenderTarget> lowLevel = target->GetLowLevelTarget();
    ASSERT_TRUE(lowLevel);
    // A second Create succeeds but keeps the existing low-level target.
    EXPECT_TRUE(target->Create());
    EXPECT_EQ(target->GetLowLevelTarget(), lowLevel);
    EXPECT_EQ(lowLevel->GetTexture()->GetName(), "pass");

    EXPECT_EQ(image->GetWidth(), 256u);
    EXPECT_EQ(image->GetTexture(), lowLevel->GetTexture());

    EXPECT_TRUE(target->Release());
    EXPECT_FALSE(target->IsCreated());
    // Release empties the image but leaves it in the cache, so drawables holding it need not ask
    // again.
    EXPECT_EQ(image->GetWidth(), 0u);
    EXPECT_EQ(layer.images->GetResource("pass"), image);
    // Published again into the same image object.
    ASSERT_TRUE(target->Create());
    EXPECT_EQ(image->GetHeight(), 128u);
    // Destroying the target withdraws the texture just as Release does.
    target.reset();
    EXPECT_EQ(image->GetWidth(), 0u);
}

TEST(RenderTexture, ViewTransformAndTargetList) {
    GfxLayer layer;
    std::shared_ptr<CGfxRenderTexture> target = CGfxRenderTexture::Make("t", 8, 8, false);
    const Matrix4 moved = Matrix4::Translation(3, 0, 0);
    target->SetViewTransform(&moved);
    EXPECT_TRUE(MatrixEquals(*target->GetViewTransform(), moved));
    EXPECT_TRUE(target->AddToRenderer());
    // Adding is not checked for duplicates: two calls give two entries. The target need not be
    // created first.
    EXPECT_TRUE(target->AddToRenderer());
    EXPECT_EQ(layer.targets->targets.size(), 2u);
    EXPECT_FALSE(target->GetOverlay());
    target->SetOverlay(true);
    EXPECT_TRUE(target->GetOverlay());
}

TEST(RenderWindow, FollowsTheLowLevelWindowTargets) {
    GfxLayer layer;
    std::shared_ptr<CGfxRenderWindow> window = CGfxRenderWindow::Make();
    EXPECT_EQ(window->GetLowLevelTarget(), layer.renderer->GetDefaultWindow());
    EXPECT_EQ(window->GetWidth(), 800u);
    EXPECT_TRUE(MatrixEquals(*window->GetViewTransform(), Matrix4()));

    std::shared_ptr<IRenderTarget> before = window->GetLowLevelTarget();
    EXPECT_TRUE(window->SetWindow(0));
    // Window 0 is the default one, so the target stays the same.
    EXPECT_EQ(window->GetLowLevelTarget(), before);

    EXPECT_TRUE(window->SetWindow(7));
    std::shared_ptr<IRenderTarget> other = window->GetLowLevelTarget();
    ASSERT_TRUE(other);
    EXPECT_NE(other, before);
    window->RecreateRenderResources();
    // The old target is still held in other, so a new one cannot reuse its address and pass for it
    // by chance.
    EXPECT_NE(window->GetLowLevelTarget(), other);
    EXPECT_EQ(window->GetWindow(), 7);

    window->ReleaseRenderResources();
    EXPECT_EQ(window->GetWidth(), 0u);
    EXPECT_EQ(window->GetHeight(), 0u);
    EXPECT_FALSE(window->Resize(10, 10));
    int visited = 0;
    // The sum counts only this window, whatever other targets exist; it must be listed exactly
    // once, even after its resources are released.
    CGfxRenderTarget::ForEachTarget([&](CGfxRenderTarget& t) { visited += &t == window.get(); });
    EXPECT_EQ(visited, 1);
}

// No GfxLayer is made here on purpose: the calls must fail by returning false, and the window must
// report a width of 0.
TEST(RenderTargets, WithoutARendererNothingIsCreated) {
    std::shared_ptr<CGfxRenderTexture> target = CGfxRenderTexture::Make("t", 8, 8, false);
    EXPECT_FALSE(target->Create());
    EXPECT_FALSE(target->AddToRenderer());
    std::shared_ptr<CGfxRenderWindow> window = CGfxRenderWindow::Make();
    EXPECT_EQ(window->GetWidth(), 0u);
    EXPECT_FALSE(window->SetWindow(3));
}

} // namespace RenderTargetTest
