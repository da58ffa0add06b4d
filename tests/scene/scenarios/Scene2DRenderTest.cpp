// The frame steps of 2D scenes through the real engine root, hierarchies and
// graphics renderer (recording what is queued): the render step with its
// targets and the shared render texture, the wide scene's draw orders, the
// view standing still under an open close-up, the gestures' permissions
// taken at their start, leaving and the binding of nested scenes' objects.
#include "Scene2DTestSupport.h"

#include "game/inventory/IInventory.h"
#include "game/zoom/IZoomScene.h"
#include "graphics/GfxRenderTarget.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Panel.h"
#include "platform/windows/GestureEventInfo.h"

namespace Scene2DTest {

namespace {

// Counts as an open close-up from the start. Clearing the flag leaves it active but shut, which is
// a different state from having no active close-up.
class TZoomScene final : public IZoomScene {
public:
    bool IsContentOpen() const override { return open; }
    bool open = true;
};

// A target that only takes up a place in the hierarchy's list.
class TTarget final : public IGfxRenderTarget {
public:
    uint32_t GetWidth() override { return 1; }
    uint32_t GetHeight() override { return 1; }
    bool AddToRenderer() override { return false; }
    bool GetOverlay() override { return false; }
    bool SetOverlay(bool) override { return false; }
};

class TInventory final : public IInventory {
public:
    std::shared_ptr<IHierarchyObject> GetSelectedItem() const override { return nullptr; }
    int32_t GetInteractionState() const override { return state; }
    void SetPlayerCanDropItem(bool) override {}
    int32_t state = 0;
};

} // namespace

class Scene2DFrame : public Fixture {
protected:
    void TearDown() override {
        // The active close-up and the inventory sit in static slots that outlast a test. Left in
        // place, an open close-up would hold the next test's views still.
        IZoomScene::SetActive(nullptr);
        IInventory::SetInstance(nullptr);
        Fixture::TearDown();
    }
    std::shared_ptr<IGfxScene> Gfx(const std::shared_ptr<CBaseScene2D>& scene) {
        // Goes down to the concrete class and up again through IGfxScene2D, to have the same
        // pointer type as a queue entry's scene. A scene of another class gives null.
        return std::static_pointer_cast<IGfxScene2D>(std::dynamic_pointer_cast<CGfxScene2D>(scene->GetGfxScene()));
    }
    // What one frame of the hierarchy queued.
    std::vector<PassRecordingRenderer::SQueued> Frame() {
        // Cleared first, so the result holds this draw's entries alone. The copy is taken before
        // RenderFrame, so it does not depend on what rendering does to the renderer's list.
        renderer->queued.clear();
        hierarchy->Draw();
        std::vector<PassRecordingRenderer::SQueued> queued = renderer->queued;
        renderer->RenderFrame();
        return queued;
    }
};

TEST_F(Scene2DFrame, TheRenderTextureIsTheResolutionByTheDownscaleAndScalesByItsInverse) {
    struct Case {
        int32_t downscale;
        uint32_t width, height;
    };
    // The size is 1024 x 768 divided by the downscale and cut to whole pixels, not rounded: 7
    // gives 146.29 x 109.71 and so 146 x 109, and 3 gives 341 x 256.
    for (const Case c : {Case{3, 341, 256}, Case{1, 1024, 768}, Case{2, 512, 384}, Case{7, 146, 109}}) {
        auto scene = MakeScene();
        scene->m_renderTextureName = "copy";
        scene->RequestRenderTexture(c.downscale);
        renderer->made.clear();
        const auto queued = Frame();
        ASSERT_EQ(renderer->made.size(), 1u) << c.downscale;
        EXPECT_EQ(renderer->made[0].name, "copy");
        EXPECT_TRUE(renderer->made[0].preserve);
        auto texture = std::dynamic_pointer_cast<CGfxRenderTexture>(CBaseScene2D::GetSharedRenderTexture());
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetWidth(), c.width) << c.downscale;
        EXPECT_EQ(texture->GetHeight(), c.height) << c.downscale;
        EXPECT_TRUE(texture->IsCreated());
        // The view scales x and y by the inverse of the downscale and leaves depth alone. With 2,
        // a scene point at x = 1000 lands at 500 in the texture.
        const Matrix4& view = *texture->GetViewTransform();
        EXPECT_FLOAT_EQ(view.m[0][0], 1.0f / static_cast<float>(c.downscale));
        EXPECT_FLOAT_EQ(view.m[1][1], 1.0f / static_cast<float>(c.downscale));
        EXPECT_FLOAT_EQ(view.m[2][2], 1.0f);
        EXPECT_FLOAT_EQ(view.m[3][3], 1.0f);
        EXPECT_FLOAT_EQ(view.m[3][0], 0.0f);
        // The texture first, then the window.
        ASSERT_EQ(queued.size(), 2u);
        EXPECT_EQ(queued[0].target, texture);
        EXPECT_EQ(queued[1].target, nullptr);
        // The texture is shared by all scenes and reused while it exists. Without this release the
        // next case would get the old one, with the old size, and nothing new in the renderer's
        // list of made textures.
        CBaseScene2D::ReleaseSharedRenderTexture();
    }
}

TEST_F(Scene2DFrame, TheRenderTextureIsMadeOnlyOutsideTheEditorAndRetriedAfterAFailure) {
    hierarchy = Make(true);
    auto edited = Create<CNonWideScene2D>(*hierarchy, "Scene", "CNonWideScene2D", hierarchy->GetRoot());
    edited->m_renderTextureName = "copy";
    edited->RequestRenderTexture(2);
    hierarchy->Draw();
    EXPECT_TRUE(renderer->made.empty()) << "never in the editor";
    EXPECT_TRUE(edited->IsRenderTextureRequested());

    auto scene = MakeScene();
    scene->m_renderTextureName = "copy";
    scene->RequestRenderTexture(2);
    // With creation failing, the frame goes to the window alone, so one entry is queued rather
    // than two. The request survives, and a later frame meets it without being asked again.
    renderer->failTextures = true;
    const auto failed = Frame();
    EXPECT_EQ(CBaseScene2D::GetSharedRenderTexture(), nullptr);
    EXPECT_TRUE(scene->IsRenderTextureRequested()) << "the request waits";
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].target, nullptr);
    renderer->failTextures = false;
    const auto made = Frame();
    EXPECT_NE(CBaseScene2D::GetSharedRenderTexture(), nullptr);
    EXPECT_FALSE(scene->IsRenderTextureRequested());
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(Frame().size(), 1u) << "only in the frame it is due";
}

TEST_F(Scene2DFrame, ScenesQueueEveryGraphicsSceneIntoEveryTargetTargetByTarget) {
    auto scene = MakeScene();
    auto holder = Create<CHierarchyObject2D>(*hierarchy, "Holder", "CHierarchyObject2D", scene);
    auto child = Create<CNonWideScene2D>(*hierarchy, "Child", "CNonWideScene2D", holder);
    ASSERT_TRUE(child);

    // Without registered targets: the window.
    auto queued = Frame();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].target, nullptr);
    EXPECT_EQ(queued[0].scene, Gfx(scene));
    EXPECT_EQ(queued[1].target, nullptr);
    EXPECT_EQ(queued[1].scene, Gfx(child)) << "the child scene is queued by its top scene";

    std::shared_ptr<IGfxRenderTarget> first = renderer->CreateRenderTexture("first", 8, 8, false);
    std::shared_ptr<IGfxRenderTarget> second = renderer->CreateRenderTexture("second", 8, 8, false);
    hierarchy->AddRenderTarget(first);
    hierarchy->AddRenderTarget(second);
    // Adding a target a second time changes nothing: the count stays at 2, and the first target
    // does not get the scenes twice.
    hierarchy->AddRenderTarget(first);
    EXPECT_EQ(hierarchy->GetRenderTargetCount(), 2u);
    queued = Frame();
    ASSERT_EQ(queued.size(), 4u);
    // Targets are the outer loop and graphics scenes the inner one, parent before child: two
    // targets times two scenes give four entries, with the first target complete before the second
    // begins.
    const std::shared_ptr<IGfxRenderTarget> targets[] = {first, first, second, second};
    const std::shared_ptr<IGfxScene> scenes[] = {Gfx(scene), Gfx(child), Gfx(scene), Gfx(child)};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(queued[i].target, targets[i]) << i;
        EXPECT_EQ(queued[i].scene, scenes[i]) << i;
    }

    // An expired target drops out; the last one removed brings the window back.
    {
        // The hierarchy does not keep its targets alive. The count goes from 3 back to 2 when this
        // block ends, with no call to remove the target.
        auto passing = std::make_shared<TTarget>();
        hierarchy->AddRenderTarget(passing);
        EXPECT_EQ(hierarchy->GetRenderTargetCount(), 3u);
    }
    EXPECT_EQ(hierarchy->GetRenderTargetCount(), 2u);
    hierarchy->RemoveRenderTarget(second);
    EXPECT_EQ(hierarchy->GetRenderTarget(0), first);
    EXPECT_EQ(hierarchy->GetRenderTarget(1), nullptr);
    EXPECT_EQ(Frame().size(), 2u);
    hierarchy->RemoveRenderTarget(first);
    queued = Frame();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].target, nullptr);
}

TEST_F(Scene2DFrame, ANestedSceneQueuesOnlyIntoTheRenderTextureAndOnlyWhenDue) {
    auto scene = MakeScene();
    auto child = Create<CNonWideScene2D>(*hierarchy, "Child", "CNonWideScene2D", scene);
    auto grandChild = Create<CNonWideScene2D>(*hierarchy, "GrandChild", "CNonWideScene2D", child);
    ASSERT_TRUE(grandChild);
    EXPECT_EQ(Frame().size(), 3u) << "the top scene queues all three into the window";

    child->m_renderTextureName = "close-up";
    // A downscale of 4 makes the texture 1024 / 4 = 256 wide. The request belongs to the child, so
    // the grandchild goes into the texture with it but the outer scene does not.
    child->RequestRenderTexture(4);
    const auto queued = Frame();
    std::shared_ptr<IGfxRenderTexture> texture = CBaseScene2D::GetSharedRenderTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 256u);
    // Children refresh first: the nested scene's two scenes into the
    // texture, then the top scene's three into the window.
    ASSERT_EQ(queued.size(), 5u);
    EXPECT_EQ(queued[0].target, texture);
    EXPECT_EQ(queued[0].scene, Gfx(child));
    EXPECT_EQ(queued[1].target, texture);
    EXPECT_EQ(queued[1].scene, Gfx(grandChild));
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(queued[i].target, nullptr) << i;
    EXPECT_EQ(Frame().size(), 3u);
}

TEST_F(Scene2DFrame, AWideSceneTakesFourDrawOrdersBeforeItsObjects) {
    auto panelOrder = [&](const char* cls) -> uint32_t {
        hierarchy = Make();
        auto scene = Create<CBaseScene2D>(*hierarchy, "Scene", cls, hierarchy->GetRoot());
        scene->OnLoaded();
        auto panel = Create<CPanel>(*hierarchy, "Panel", "CPanel", scene);
        panel->SetWidth(16.0f);
        panel->SetHeight(16.0f);
        panel->SetTexture("white.png");
        hierarchy->Activate();
        hierarchy->Draw();
        // A panel without drawables reads as 0, and the check against 0 below keeps such a panel
        // from serving as the base of the comparison.
        const uint32_t order = panel->GetGfxItems().empty() ? 0u : panel->GetGfxItems()[0]->GetOrder();
        renderer->RenderFrame();
        hierarchy->Deactivate();
        return order;
    };
    const uint32_t plain = panelOrder("CNonWideScene2D");
    ASSERT_NE(plain, 0u);
    EXPECT_EQ(panelOrder("CWideScene2D"), plain + 4);
}

TEST_F(Scene2DFrame, TheViewHoldsStillWhileACloseUpIsOpen) {
    auto scene = MakeScene();
    scene->m_rect.maxZoomMode = SVisibleRect::kMaxZoomCustom;
    scene->m_rect.maxZoomFactor = 2.0f;
    // Zooming to 2 about the centre gives a 512 x 384 view at (512 - 256, 384 - 192) = (256, 192).
    // The motion to (0, 0) is started before the close-up opens, so it must be held, not refused.
    scene->ZoomToCenterUniform(vec2{512.0f, 384.0f}, 0.0f, 2.0f, true);
    scene->AnimateView(vec2{0.0f, 0.0f}, vec2{512.0f, 384.0f}, 1.0f);
    auto zoom = std::make_shared<TZoomScene>();
    IZoomScene::SetActive(zoom);
    hierarchy->Update(0.5f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{256.0f, 192.0f})) << "the motion waits";
    EXPECT_FALSE(scene->CanUserDrag());
    EXPECT_FALSE(scene->CanUserZoom());

    zoom->open = false;
    hierarchy->Update(1.0f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{0.0f, 0.0f})) << "and goes on once the close-up is shut";

    // Edge scrolling waits too.
    scene->UpdateEdgeRegion(vec2{1024.0f, 400.0f});
    // The pointer is at the right edge and the view has 512 units of room to scroll into, so it is
    // the open close-up that keeps it still. Once none is active, 0.1 seconds move the view 30
    // units.
    zoom->open = true;
    hierarchy->Update(0.1f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{0.0f, 0.0f}));
    IZoomScene::SetActive(nullptr);
    hierarchy->Update(0.1f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{30.0f, 0.0f}));
}

// Permission to zoom is settled when a pinch begins. The change to scale 2 is ignored even though
// zooming is allowed again by then; the same change after a new beginning halves the view to 512 x
// 384.
TEST_F(Scene2DFrame, APinchBegunWhileZoomingWasRefusedChangesNothing) {
    root->SetDeviceProfile(Profile("2.0"));
    auto scene = MakeScene();
    scene->SetZoomBlocked(true);
    SZoomGestureEventInfo pinch;
    pinch.position = vec2{512.0f, 384.0f};
    pinch.state = GESTURESTATE_BEGAN;
    pinch.scale = 1.0f;
    scene->OnInputGestureBegan(nullptr, pinch);
    scene->SetZoomBlocked(false);
    ASSERT_TRUE(scene->CanUserZoom());
    pinch.state = GESTURESTATE_CHANGED;
    pinch.scale = 2.0f;
    scene->OnInputGestureChanged(nullptr, pinch);
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{1024.0f, 768.0f}));
    // The next pinch, begun while allowed, zooms.
    pinch.state = GESTURESTATE_BEGAN;
    pinch.scale = 1.0f;
    scene->OnInputGestureBegan(nullptr, pinch);
    pinch.state = GESTURESTATE_CHANGED;
    pinch.scale = 2.0f;
    scene->OnInputGestureChanged(nullptr, pinch);
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{512.0f, 384.0f}));
}

TEST_F(Scene2DFrame, AGrabPansWithoutItsWidgetWhileTheInventoryDropsAnItem) {
    auto scene = MakeScene();
    scene->m_rect.maxZoomMode = SVisibleRect::kMaxZoomCustom;
    scene->m_rect.maxZoomFactor = 2.0f;
    auto panel = Create<CPanel>(*hierarchy, "Panel", "CPanel", scene);
    panel->SetWidth(20.0f);
    panel->SetHeight(20.0f);
    auto inventory = std::make_shared<TInventory>();
    IInventory::SetInstance(inventory);
    struct Case {
        int32_t state;
        bool pans;
    };
    // Of the four states just 3 lets the grab move the view. The drag becomes active in the others
    // too, so the difference shows in the movement and not in the drag's state.
    for (const Case c : {Case{3, true}, Case{2, false}, Case{0, false}, Case{4, false}}) {
        inventory->state = c.state;
        // Zooming again for each case puts the view back at (256, 192), or the pan of the first
        // case would carry over into the next.
        scene->ZoomToCenterUniform(vec2{512.0f, 384.0f}, 0.0f, 2.0f, true);
        SGrabGestureEventInfo grab;
        grab.position = vec2{500.0f, 400.0f};
        grab.grabPhase = GESTURESTATE_BEGAN;
        scene->OnInputGestureChanged(panel, grab);
        ASSERT_TRUE(scene->IsDragActive()) << c.state;
        grab.grabPhase = GESTURESTATE_CHANGED;
        grab.change = vec2{100.0f, 0.0f};
        scene->OnInputGestureChanged(panel, grab);
        // 100 screen pixels at zoom 2 are 50 scene units, and the view moves against the finger,
        // from 256 to 206. For the other states the test shows just that the view did not end up
        // there.
        EXPECT_EQ(Near(scene->GetViewOffset(), vec2{256.0f - 50.0f, 192.0f}), c.pans) << c.state;
        grab.grabPhase = GESTURESTATE_ENDED;
        scene->OnInputGestureEnded(panel, grab);
    }
}

TEST_F(Scene2DFrame, LeavingResetsTheViewAndDropsExpiredDrawables) {
    auto scene = MakeScene();
    hierarchy->Activate();
    hierarchy->Enter();
    {
        // The image dies at the end of this block, but the graphics scene still counts its entry;
        // it is leaving that drops it.
        std::shared_ptr<IGfxImage2D> gone = renderer->CreateImage2D();
        scene->GetGfxScene()->AddObject(std::dynamic_pointer_cast<IGfxObject>(gone));
    }
    ASSERT_EQ(scene->GetGfxScene()->GetObjectCount(), 1u);
    scene->AnimateView(vec2{100.0f, 100.0f}, vec2{512.0f, 384.0f}, 0.0f);
    hierarchy->Leave();
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{0.0f, 0.0f}));
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{1024.0f, 768.0f}));
    EXPECT_EQ(scene->GetGfxScene()->GetObjectCount(), 0u);
    hierarchy->Deactivate();
}

TEST_F(Scene2DFrame, AfterLoadEveryObjectDrawsIntoItsOwnScenesGraphicsScene) {
    auto scene = MakeScene();
    auto inner = Create<CNonWideScene2D>(*hierarchy, "Inner", "CNonWideScene2D", scene);
    auto outerObject = Create<CHierarchyObject2D>(*hierarchy, "A", "CHierarchyObject2D", scene);
    auto innerObject = Create<CHierarchyObject2D>(*hierarchy, "B", "CHierarchyObject2D", inner);
    // OnLoaded is called on the outer scene alone. If it bound everything below it to its own
    // graphics scene, B would be drawn into the outer one and follow the outer view.
    scene->OnLoaded();
    EXPECT_EQ(outerObject->GetCurrentGfxScene(), scene->GetGfxScene());
    EXPECT_EQ(innerObject->GetCurrentGfxScene(), inner->GetGfxScene()) << "not the enclosing scene's";
}

} // namespace Scene2DTest
