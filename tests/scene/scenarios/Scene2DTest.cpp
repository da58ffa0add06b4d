// 2D scenes through the real engine root, hierarchies and graphics
// renderer: the view and its matrix, scripted zooms and clamping, the
// player's pinch and pan, edge scrolling, the wide scene's rectangles and
// backgrounds, device-profile factors, the shared render texture, and a
// scene loaded from a hierarchy document drawing its objects.
#include "Scene2DTestSupport.h"

#include "core/engine/PlatformKinds.h"
#include "game/hints/IDiary.h"
#include "gui/widgets/Panel.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/scenarios/ZoomingRectangle.h"

namespace Scene2DTest {

using Scene2D = Fixture;

// The current diary as the scenes see it.
class TShownDiary final : public IDiary {
public:
    std::shared_ptr<CWidget> GetDiaryButton() const override { return nullptr; }
    bool IsShown() override { return shown; }
    bool shown = false;
};

TEST_F(Scene2D, ConversionsAndTheViewMatrixPlaceTheScenesObjects) {
    auto scene = MakeScene();
    ASSERT_TRUE(scene);
    auto object = Create<CHierarchyObject2D>(*hierarchy, "Object", "CHierarchyObject2D", scene);
    object->SetPosition(vec2{300.0f, 200.0f});
    EXPECT_TRUE(Near(object->GetWorldPosition(), vec2{300.0f, 200.0f})) << "the whole scene fills the screen";

    // A duration of 0 sets the view at once. The zoom is the screen size by the view size, 1024 /
    // 512 = 2, and a point goes to (point - offset) x zoom: (300 - 100) x 2 = 400 and (200 - 50) x
    // 2 = 300.
    scene->AnimateView(vec2{100.0f, 50.0f}, vec2{512.0f, 384.0f}, 0.0f);
    EXPECT_TRUE(Near(scene->GetZoom(), vec2{2.0f, 2.0f}));
    EXPECT_TRUE(Near(scene->SceneToScreen(vec2{300.0f, 200.0f}), vec2{400.0f, 300.0f}));
    EXPECT_TRUE(Near(scene->ScreenToScene(vec2{400.0f, 300.0f}), vec2{300.0f, 200.0f}));
    EXPECT_TRUE(Near(scene->SceneVectorToScreen(vec2{10.0f, -5.0f}), vec2{20.0f, -10.0f}));
    // The object's cached place follows the view change.
    EXPECT_TRUE(Near(object->GetWorldPosition(), vec2{400.0f, 300.0f}));
    EXPECT_TRUE(Near(object->LocalToWorld(vec2{10.0f, 0.0f}, true), vec2{420.0f, 300.0f}));

    // A project screen larger than the base size scales the view.
    project->screen = vec2{2048.0f, 1536.0f};
    // The view is now the whole 1024 x 768 again, but the screen is 2048 wide, so the scale is
    // still 2 and, with no offset, 300 becomes 600 and 200 becomes 400.
    scene->SetViewSize(vec2{1024.0f, 768.0f});
    scene->SetViewOffset(vec2{0.0f, 0.0f});
    EXPECT_TRUE(Near(object->GetWorldPosition(), vec2{600.0f, 400.0f}));
}

TEST_F(Scene2D, ViewAnimationsEaseAndAZeroDurationCancelsThem) {
    auto scene = MakeScene();
    scene->AnimateView(vec2{100.0f, 100.0f}, vec2{512.0f, 384.0f}, 2.0f);
    EXPECT_TRUE(scene->IsViewAnimating());
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{0.0f, 0.0f})) << "nothing moves before an update";
    // The easing curve 3t^2 - 2t^3 gives exactly 0.5 at t = 0.5, so offset and size are both half
    // way: 50 of 100, and 1024 - 256 = 768.
    hierarchy->Update(1.0f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{50.0f, 50.0f})) << "half way at half time";
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{768.0f, 576.0f}));
    // This half second brings the time to 1.5 of 2, so t = 0.75 and the curve gives 1.6875 -
    // 0.84375 = 0.84375 of the way.
    hierarchy->Update(0.5f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{84.375f, 84.375f})) << "3t^2 - 2t^3 at t = 0.75";
    hierarchy->Update(5.0f);
    EXPECT_FALSE(scene->IsViewAnimating());
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{100.0f, 100.0f}));

    scene->AnimateView(vec2{0.0f, 0.0f}, vec2{1024.0f, 768.0f}, 3.0f);
    hierarchy->Update(0.1f);
    // A negative duration counts as 0. Both set the view at once and drop the three-second
    // animation still running.
    for (float duration : {0.0f, -1.0f}) {
        scene->AnimateView(vec2{10.0f, 20.0f}, vec2{900.0f, 700.0f}, duration);
        EXPECT_FALSE(scene->IsViewAnimating()) << duration;
        EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{10.0f, 20.0f})) << duration;
        // If the old animation were still alive, this second would pull the size towards 1024 x
        // 768. The 900 x 700 given, not the screen's shape, is taken as it stands.
        hierarchy->Update(1.0f);
        EXPECT_TRUE(Near(scene->GetViewSize(), vec2{900.0f, 700.0f})) << "the old animation is gone";
    }
}

TEST_F(Scene2D, ZoomToPointKeepsThePointUnderTheSamePixel) {
    auto scene = MakeScene();
    scene->m_rect.maxZoomMode = SVisibleRect::kMaxZoomCustom;
    scene->m_rect.maxZoomFactor = 4.0f;
    struct Case {
        vec2 point;
        float zoom;
        bool clamp;
    };
    // The clamped cases keep their point as well, because zooming in about a point inside the view
    // gives a view inside the old one, and clamping has nothing to move. The last case asks for 10
    // with a maximum of 4 and gets it, since it is unclamped.
    const Case cases[] = {
        {{512.0f, 384.0f}, 2.0f, false}, {{100.0f, 700.0f}, 3.0f, false}, {{0.0f, 0.0f}, 2.0f, true},
        {{1000.0f, 20.0f}, 4.0f, true},  {{300.0f, 300.0f}, 1.5f, true},  {{700.0f, 100.0f}, 10.0f, false},
    };
    for (const Case& c : cases) {
        scene->ResetView(0.0f);
        // The first zoom gives the view an offset and a size of its own, so that the second is
        // tested from a view that is not the plain start. The reference place is measured between
        // the two.
        scene->ZoomToPoint(c.point, 0.0f, vec2{1.5f, 1.5f}, false);
        const vec2 before = scene->SceneToScreen(c.point);
        scene->ZoomToPoint(c.point, 0.0f, vec2{c.zoom, c.zoom}, c.clamp);
        // (1000, 20) at 4 gives a 256 x 192 view at (750, 15), and (1000 - 750) x 4 is 1000 again.
        EXPECT_TRUE(Near(scene->SceneToScreen(c.point), before)) << c.point.x << "," << c.point.y << " x" << c.zoom;
        EXPECT_TRUE(Near(scene->GetViewSize(), vec2{1024.0f / c.zoom, 768.0f / c.zoom}));
    }
    // Objects inside the scene (hierarchy switchers) drive it through its
    // view interface.
    auto view = std::dynamic_pointer_cast<IScene2DView>(scene);
    ASSERT_TRUE(view);
    scene->ResetView(0.0f);
    EXPECT_EQ(view->GetOwnVisibleRectSize(), (vec2{1024.0f, 768.0f}));
    // At zoom 1 the screen point (100, 100) is the scene point (100, 100). Zooming to 2 about it
    // moves the offset to (50, 50), and (100 - 50) x 2 leaves it on the same pixel.
    view->ZoomToPoint(view->ScreenToScene(vec2{100.0f, 100.0f}), 0.0f, vec2{2.0f, 2.0f}, false);
    EXPECT_TRUE(Near(scene->SceneToScreen(vec2{100.0f, 100.0f}), vec2{100.0f, 100.0f}));
    EXPECT_TRUE(Near(view->GetViewSize(), vec2{512.0f, 384.0f}));

    // Clamping shifts the view back inside when it must: the point moves.
    scene->ResetView(0.0f);
    scene->AnimateView(vec2{-100.0f, 0.0f}, vec2{512.0f, 384.0f}, 0.0f);
    // The view is at zoom 2 already, so the size stays and unclamped the offset would remain
    // (-100, 0). Clamping brings x up to 0, and the point goes from screen x 200 to 0. The
    // expected y works out to 0.
    scene->ZoomToPoint(vec2{0.0f, 100.0f}, 0.0f, vec2{2.0f, 2.0f}, true);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{0.0f, 100.0f - 100.0f / 384.0f * 384.0f}));
}

TEST_F(Scene2D, ClampingKeepsTheViewInsideTheVisibleRectAndWithinTheMaximumZoom) {
    auto scene = MakeScene();
    scene->m_rect.SetRect(100.0f, 0.0f, 900.0f, 600.0f);
    scene->m_rect.maxZoomMode = SVisibleRect::kMaxZoomCustom;
    scene->m_rect.maxZoomFactor = 2.0f;
    // With deformation off, the clamped view has to keep the screen's 4:3. A maximum zoom of 2 on
    // the 800 x 600 rectangle sets the smallest view at 400 x 300.
    scene->m_rect.allowDeformation = false;
    struct Case {
        float left, top, right, bottom;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 2000.0f, 1500.0f},                                      // far too large
        {500.0f, 300.0f, 510.0f, 307.0f},                                    // far too small
        {-400.0f, -300.0f, 0.0f, 0.0f},                                      // outside, top left
        {850.0f, 550.0f, 1050.0f, 700.0f}, {200.0f, 100.0f, 600.0f, 400.0f}, // inside already
        {300.0f, 0.0f, 400.0f, 600.0f},                                      // tall
    };
    for (const Case& c : cases) {
        // The limits have to hold whichever anchor is passed, so each rectangle runs through three
        // of them. The small margins in the checks allow for float rounding.
        for (const vec2 anchor : {vec2{0.5f, 0.5f}, vec2{0.0f, 1.0f}, vec2{0.9f, 0.1f}}) {
            SVisibleRect rect;
            rect.SetRect(c.left, c.top, c.right, c.bottom);
            scene->ClampViewRect(rect, anchor);
            const std::string label = std::to_string(c.left) + "," + std::to_string(c.top);
            EXPECT_GE(rect.Left(), 100.0f - 0.01f) << label;
            EXPECT_GE(rect.Top(), -0.01f) << label;
            EXPECT_LE(rect.Right(), 900.0f + 0.01f) << label;
            EXPECT_LE(rect.Bottom(), 600.0f + 0.01f) << label;
            EXPECT_GE(rect.Width(), 400.0f - 0.01f) << label << ": zoomed past the maximum";
            EXPECT_GE(rect.Height(), 300.0f - 0.01f) << label;
            EXPECT_NEAR(rect.Width() / rect.Height(), 4.0f / 3.0f, 0.02f) << label << ": the screen's aspect";
        }
    }
    // ResetView shows the whole visible rectangle, fitted to the screen.
    scene->ResetView(0.0f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{100.0f, 0.0f}));
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{800.0f, 600.0f}));
    // A factor under 1 cannot make the view larger than the visible rect.
    scene->m_rect.maxZoomFactor = 0.0f;
    // Zoom 0.5 asks for 2048 x 1536 scene units. Clamping cuts that to the whole visible
    // rectangle, the upper limit on the view.
    scene->ZoomToCenter(vec2{500.0f, 300.0f}, 0.0f, vec2{0.5f, 0.5f}, true);
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{800.0f, 600.0f}));
}

TEST_F(Scene2D, ScriptedZoomsFollowTheirCentreAndTheMaximumZoom) {
    auto scene = MakeScene();
    scene->m_rect.maxZoomMode = SVisibleRect::kMaxZoomCustom;
    scene->m_rect.maxZoomFactor = 2.0f;
    scene->ZoomToMax(vec2{512.0f, 384.0f}, 0.0f);
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{512.0f, 384.0f}));
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{256.0f, 192.0f}));
    // Zoom 8 is held at 2. Centred on (0, 0), the view would begin at (-256, -192), so it is moved
    // to the corner.
    scene->ZoomToCenterUniform(vec2{0.0f, 0.0f}, 0.0f, 8.0f, true);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{0.0f, 0.0f})) << "clamped into the corner";
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{512.0f, 384.0f})) << "no further than the maximum";
    scene->ZoomToCenterUniform(vec2{0.0f, 0.0f}, 0.0f, 8.0f, false);
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{128.0f, 96.0f})) << "unclamped";
    scene->m_rect.startAlign = vec2{0.0f, 0.0f};
    scene->ResetView(0.0f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{0.0f, 0.0f}));
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{1024.0f, 768.0f}));
}

TEST_F(Scene2D, PinchZoomsOnlyWhenTheProfileAllowsMoreThanOne) {
    struct Case {
        const char* factor;
        bool zooms;
    };
    for (const Case c : {Case{"", false}, Case{"2.0", true}, Case{"1", false}, Case{"junk", false}}) {
        root->SetDeviceProfile(Profile(c.factor));
        auto scene = MakeScene();
        EXPECT_EQ(scene->CanUserZoom(), c.zooms) << c.factor;
        SZoomGestureEventInfo pinch;
        pinch.position = vec2{256.0f, 192.0f};
        pinch.state = GESTURESTATE_BEGAN;
        pinch.scale = 1.0f;
        scene->OnInputGestureBegan(nullptr, pinch);
        EXPECT_EQ(scene->IsPinchActive(), c.zooms);
        pinch.state = GESTURESTATE_CHANGED;
        pinch.scale = 1.5f;
        scene->OnInputGestureChanged(nullptr, pinch);
        if (c.zooms) {
            EXPECT_TRUE(Near(scene->GetViewSize(), vec2{1024.0f / 1.5f, 768.0f / 1.5f})) << c.factor;
            // The pinch point is scene (256, 192) at zoom 1. At 1.5 the offset becomes 256 - 256 /
            // 1.5 = 85.33, and (256 - 85.33) x 1.5 is 256 again.
            EXPECT_TRUE(Near(scene->SceneToScreen(vec2{256.0f, 192.0f}), pinch.position)) << "the pinch point stays";
            pinch.scale = 5.0f;
            scene->OnInputGestureChanged(nullptr, pinch);
            EXPECT_TRUE(Near(scene->GetViewSize(), vec2{512.0f, 384.0f})) << "no further than the profile's 2";
        } else {
            EXPECT_TRUE(Near(scene->GetViewSize(), vec2{1024.0f, 768.0f})) << c.factor;
        }
        pinch.state = GESTURESTATE_ENDED;
        scene->OnInputGestureEnded(nullptr, pinch);
        EXPECT_FALSE(scene->IsPinchActive());
    }
    // Blocked, animating or flagged scenes take no pinch.
    root->SetDeviceProfile(Profile("2.0"));
    auto scene = MakeScene();
    // Each obstacle is taken away again before the next is set, so every refusal has a single
    // cause.
    scene->SetZoomBlocked(true);
    EXPECT_FALSE(scene->CanUserZoom());
    scene->SetZoomBlocked(false);
    project->stateFlag = true;
    EXPECT_FALSE(scene->CanUserZoom());
    project->stateFlag = false;
    scene->AnimateView(vec2{}, vec2{500.0f, 400.0f}, 1.0f);
    EXPECT_FALSE(scene->CanUserZoom());
    scene->AnimateView(vec2{}, vec2{1024.0f, 768.0f}, 0.0f);
    // A diary on screen keeps the player's zoom; a hidden one does not.
    auto diary = std::make_shared<TShownDiary>();
    IDiary::SetCurrent(diary);
    diary->shown = true;
    EXPECT_FALSE(scene->CanUserZoom());
    diary->shown = false;
    EXPECT_TRUE(scene->CanUserZoom());
    // The slot for the current diary outlives the test, so it is cleared here. With no diary left,
    // the last check rests on the rectangle's own flag.
    IDiary::SetCurrent(nullptr);
    scene->m_rect.allowUserZooming = false;
    EXPECT_FALSE(scene->CanUserZoom());
}

TEST_F(Scene2D, EnteredScenesHearDragAndPinchFromTheWidgetInputManager) {
    root->SetDeviceProfile(Profile("2.0"));
    auto scene = MakeScene();
    std::shared_ptr<CWidgetsInputManager> manager = input->GetWidgetsInputManager();
    auto pinchAt = [&](float scale) {
        // One sequence spans the whole pinch: it is opened first, the gesture's began, changed and
        // ended go out under its number, and it is closed last. The scale of 1 at the beginning is
        // the reference for the later one.
        const int32_t sequence = manager->BeginSequence(vec2{512.0f, 384.0f}, false);
        SZoomGestureEventInfo pinch;
        pinch.position = vec2{512.0f, 384.0f};
        pinch.scale = 1.0f;
        pinch.state = GESTURESTATE_BEGAN;
        manager->OnGestureBegan(sequence, pinch);
        pinch.scale = scale;
        pinch.state = GESTURESTATE_CHANGED;
        manager->OnGestureChanged(sequence, pinch);
        pinch.state = GESTURESTATE_ENDED;
        manager->OnGestureEnded(sequence, pinch);
        manager->EndSequence(sequence);
    };
    pinchAt(2.0f);
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{1024.0f, 768.0f})) << "not entered, not listening";
    // Entering is what makes the scene listen, so the same pinch that did nothing before now
    // halves the view. Leaving undoes both, the listening and the zoom.
    hierarchy->Enter();
    pinchAt(2.0f);
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{512.0f, 384.0f}));
    EXPECT_FALSE(scene->IsPinchActive());
    hierarchy->Leave();
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{1024.0f, 768.0f})) << "leaving resets the view";
    pinchAt(2.0f);
    EXPECT_TRUE(Near(scene->GetViewSize(), vec2{1024.0f, 768.0f})) << "no longer listening";
}

TEST_F(Scene2D, DraggingPansAZoomedViewInsideTheVisibleRect) {
    auto scene = MakeScene();
    SDragGestureEventInfo drag;
    drag.state = GESTURESTATE_BEGAN;
    scene->OnInputGestureBegan(nullptr, drag);
    EXPECT_FALSE(scene->IsDragActive()) << "nothing to pan while the whole rect shows";

    scene->m_rect.maxZoomMode = SVisibleRect::kMaxZoomCustom;
    scene->m_rect.maxZoomFactor = 2.0f;
    scene->ZoomToCenterUniform(vec2{512.0f, 384.0f}, 0.0f, 2.0f, true);
    scene->OnInputGestureBegan(nullptr, drag);
    ASSERT_TRUE(scene->IsDragActive());
    drag.state = GESTURESTATE_CHANGED;
    // Screen pixels are divided by the zoom and taken from the offset: (100, -40) becomes (50,
    // -20), giving (206, 212).
    drag.change = vec2{100.0f, -40.0f};
    scene->OnInputGestureChanged(nullptr, drag);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{256.0f - 50.0f, 192.0f + 20.0f})) << "content follows the finger";
    // 2500 scene units would carry x to -2294, so it stops at 0; y keeps its 212.
    drag.change = vec2{5000.0f, 0.0f};
    scene->OnInputGestureChanged(nullptr, drag);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{0.0f, 212.0f})) << "kept inside";

    // A busy follower stops panning.
    auto follower = Create<CHierarchyObject2D>(*hierarchy, "Follower", "CHierarchyObject2D", scene);
    // The flight lasts one second and this test never updates the hierarchy, so the follower stays
    // busy throughout. Adding it twice counts once, so a single removal frees the view again.
    follower->StartFlight(vec2{}, vec2{100.0f, 0.0f}, 1.0f, false, 0);
    scene->AddFollower(follower);
    scene->AddFollower(follower);
    EXPECT_EQ(scene->GetFollowerCount(), 1u);
    drag.change = vec2{-100.0f, 0.0f};
    scene->OnInputGestureChanged(nullptr, drag);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{0.0f, 212.0f}));
    scene->RemoveFollower(follower);
    // The drag refused while the follower was busy is lost, not made up: x ends at 0 + 50, not
    // 100.
    scene->OnInputGestureChanged(nullptr, drag);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{50.0f, 212.0f}));

    drag.state = GESTURESTATE_ENDED;
    scene->OnInputGestureEnded(nullptr, drag);
    EXPECT_FALSE(scene->IsDragActive());
}

TEST_F(Scene2D, EdgeRegionsAndEdgeScrolling) {
    auto scene = MakeScene();
    struct Case {
        vec2 point;
        uint8_t region;
        float intensity;
    };
    // The edge bands are a tenth of the screen, 102.4 pixels wide at the sides and 76.8 high at
    // top and bottom. Strength falls evenly from 1 at the edge to 0: y = 760 is 8 from the bottom,
    // and 1 - 8 / 76.8 = 0.8958. In the corner the top wins over the left, and a point beyond the
    // edge counts as 1.
    const Case cases[] = {
        {{500.0f, 0.0f}, CBaseScene2D::kEdgeTop, 1.0f},
        {{500.0f, 38.4f}, CBaseScene2D::kEdgeTop, 0.5f},
        {{500.0f, 760.0f}, CBaseScene2D::kEdgeBottom, 0.8958333f},
        {{20.0f, 400.0f}, CBaseScene2D::kEdgeLeft, 0.8046875f},
        {{1000.0f, 400.0f}, CBaseScene2D::kEdgeRight, 0.765625f},
        {{500.0f, 400.0f}, CBaseScene2D::kEdgeNone, 0.0f},
        {{0.0f, 0.0f}, CBaseScene2D::kEdgeTop, 1.0f},
        {{500.0f, -200.0f}, CBaseScene2D::kEdgeTop, 1.0f},
    };
    for (const Case& c : cases) {
        scene->UpdateEdgeRegion(c.point);
        EXPECT_EQ(scene->GetEdgeRegion(), c.region) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(scene->GetEdgeIntensity(), c.intensity, 0.001f) << c.point.x << "," << c.point.y;
    }
    scene->m_rect.maxZoomMode = SVisibleRect::kMaxZoomCustom;
    scene->m_rect.maxZoomFactor = 2.0f;
    scene->ZoomToCenterUniform(vec2{512.0f, 384.0f}, 0.0f, 2.0f, true);
    scene->UpdateEdgeRegion(vec2{1024.0f, 400.0f});
    // At full strength, 0.1 seconds move the view 30 units, so the 10 seconds that follow would
    // ask for 3000. The 512 wide view can begin no further right than 1024 - 512 = 512.
    hierarchy->Update(0.1f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{256.0f + 30.0f, 192.0f}));
    hierarchy->Update(10.0f);
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{512.0f, 192.0f})) << "stops at the visible rect's edge";
}

TEST_F(Scene2D, WideScenesShowTheMiddleFourByThreeUnlessTheGameRunsWide) {
    project->base = vec2{1280.0f, 768.0f};
    project->screen = vec2{1024.0f, 768.0f};
    auto narrow = MakeScene<CWideScene2D>("CWideScene2D");
    ASSERT_TRUE(narrow);
    // The painting is 1280 wide and the screen 1024, so (1280 - 1024) / 2 = 128 is cut off on each
    // side and the shown part runs from 128 to 1152.
    EXPECT_EQ(narrow->GetScreenRect().topLeft, (vec2{128.0f, 0.0f}));
    EXPECT_EQ(narrow->GetScreenRect().bottomRight, (vec2{1152.0f, 768.0f}));
    EXPECT_FALSE(narrow->UsesFullRect());
    EXPECT_TRUE(Near(narrow->GetViewOffset(), vec2{128.0f, 0.0f}));
    EXPECT_TRUE(Near(narrow->GetViewSize(), vec2{1024.0f, 768.0f}));

    project->widescreen = project->widescreenProject = true;
    project->screen = vec2{1280.0f, 768.0f};
    auto wide = MakeScene<CWideScene2D>("CWideScene2D");
    EXPECT_TRUE(wide->UsesFullRect());
    EXPECT_EQ(wide->GetOwnVisibleRect().bottomRight, (vec2{1280.0f, 768.0f}));
    EXPECT_TRUE(Near(wide->GetViewOffset(), vec2{0.0f, 0.0f}));
    EXPECT_TRUE(Near(wide->GetViewSize(), vec2{1280.0f, 768.0f}));

    // The editor always shows the whole painting.
    project->widescreen = false;
    // The game is no longer wide at this point, so the full rectangle can come from the editor
    // hierarchy alone.
    auto editor = Make(true);
    auto edited = Create<CWideScene2D>(*editor, "Scene", "CWideScene2D", editor->GetRoot());
    EXPECT_TRUE(edited->UsesFullRect());

    // A non-wide scene is 1024 x 768 whatever the project.
    auto nonWide = MakeScene();
    EXPECT_EQ(nonWide->GetBaseSize(), (vec2{1024.0f, 768.0f}));
    EXPECT_TRUE(nonWide->AllowsDeformation()) << "in a wide-screen project";
    project->widescreenProject = false;
    nonWide->m_rect.allowDeformation = false;
    EXPECT_FALSE(nonWide->AllowsDeformation());
}

TEST_F(Scene2D, CurrentBackgroundIsClampedAndTheRenderTextureDownscaleBounded) {
    auto scene = MakeScene<CWideScene2D>("CWideScene2D");
    // There are two backgrounds, 0 and 1, and a number outside is brought to the nearer one. The
    // last case leaves 0, which the toggles after it start from.
    for (auto [written, stored] : {std::pair{5, 1}, {-2, 0}, {1, 1}, {0, 0}}) {
        scene->SetCurrentBackground(written);
        EXPECT_EQ(scene->GetCurrentBackground(), stored) << written;
    }
    scene->ToggleBackground();
    EXPECT_EQ(scene->GetCurrentBackground(), 1);
    scene->ToggleBackground();
    EXPECT_EQ(scene->GetCurrentBackground(), 0);
    EXPECT_EQ(scene->GetBackgroundImage(), nullptr) << "no names, no image";

    // The divisor is held between 1 and 16, so 0 or a negative number cannot reach the division of
    // the screen size; 1 means full size.
    for (auto [asked, stored] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {7, 7}, {16, 16}, {17, 16}, {1000, 16}}) {
        scene->RequestRenderTexture(asked);
        EXPECT_EQ(scene->GetRenderTextureDownscale(), stored) << asked;
    }
}

TEST_F(Scene2D, ARenderTextureRequestMakesTheOneSharedTextureAtTheNextRefresh) {
    auto scene = MakeScene();
    scene->RequestRenderTexture(2);
    hierarchy->Draw();
    EXPECT_EQ(CBaseScene2D::GetSharedRenderTexture(), nullptr) << "no name, no texture";
    EXPECT_TRUE(scene->IsRenderTextureRequested());

    scene->m_renderTextureName = "scene_copy";
    hierarchy->Draw();
    std::shared_ptr<IGfxRenderTexture> texture = CBaseScene2D::GetSharedRenderTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 512u);
    EXPECT_EQ(texture->GetHeight(), 384u);
    EXPECT_FALSE(scene->IsRenderTextureRequested());

    // Another scene's request uses the same texture.
    auto other = Create<CNonWideScene2D>(*hierarchy, "Other", "CNonWideScene2D", hierarchy->GetRoot());
    other->m_renderTextureName = "other_copy";
    // Downscale 1 would make a 1024 x 768 texture, but the one that exists is handed on as it is,
    // 512 x 384, and the request counts as met.
    other->RequestRenderTexture(1);
    hierarchy->Draw();
    EXPECT_EQ(CBaseScene2D::GetSharedRenderTexture(), texture);
    EXPECT_FALSE(other->IsRenderTextureRequested());
    renderer->RenderFrame();

    // Detaching a scene releases it.
    hierarchy->DeleteObject(other);
    // The texture goes even though the first scene, which had it made, is still there.
    EXPECT_EQ(CBaseScene2D::GetSharedRenderTexture(), nullptr);
}

TEST_F(Scene2D, DeviceProfileFactorsAreReadPerSceneTypeAndCached) {
    auto scene = MakeScene();
    EXPECT_EQ(scene->GetAtlasDownscaleFactor(), 1.0f) << "no profile";
    std::shared_ptr<IDeviceTypeInfo> profile = Profile();
    profile->SetAttribute("AtlasDownscaleFactor.SceneType(HO)", "0.75");
    profile->SetAttribute("MaxZoomFactor.SceneType(HO)", "1.8");
    root->SetDeviceProfile(profile);
    EXPECT_EQ(scene->GetAtlasDownscaleFactor(), 1.0f) << "the desktop profile's Location";
    EXPECT_TRUE(SetProperty(scene, "Scene Type", CBaseScene2D::kSceneHO));
    EXPECT_EQ(scene->GetAtlasDownscaleFactor(), 0.75f);
    EXPECT_FLOAT_EQ(scene->GetMaxZoomFactor(), 1.8f);
    // Cached until the profile object changes.
    profile->SetAttribute("AtlasDownscaleFactor.SceneType(HO)", "0.5");
    // The factor was read once from this profile object, so a change to its attribute goes unseen.
    // Code that needs new values must set a new profile object, as the test does next.
    EXPECT_EQ(scene->GetAtlasDownscaleFactor(), 0.75f);
    std::shared_ptr<IDeviceTypeInfo> next = Profile();
    next->SetAttribute("AtlasDownscaleFactor.SceneType(HO)", "0.5");
    root->SetDeviceProfile(next);
    EXPECT_EQ(scene->GetAtlasDownscaleFactor(), 0.5f);
    // The new profile has no zoom entry, and the factor falls back to 1 rather than keeping the
    // 1.8 of the old one.
    EXPECT_FLOAT_EQ(scene->GetMaxZoomFactor(), 1.0f);
    // The policy overrides the profile; an unknown type reads as Location.
    EXPECT_TRUE(SetProperty(scene, "Texture Downscale Policy", CBaseScene2D::kPolicyFull));
    EXPECT_EQ(scene->GetAtlasDownscaleFactor(), 1.0f);
    EXPECT_TRUE(SetProperty(scene, "Texture Downscale Policy", CBaseScene2D::kPolicyHalf));
    EXPECT_EQ(scene->GetAtlasDownscaleFactor(), 0.5f);
    EXPECT_STREQ(LocationKindName(42), "Location");
    EXPECT_STREQ(LocationKindName(6), "Mainmenu");
}

TEST_F(Scene2D, NestedScenesHookTheirGraphicsSceneUnderTheEnclosingOne) {
    auto outer = MakeScene();
    auto holder = Create<CHierarchyObject2D>(*hierarchy, "Holder", "CHierarchyObject2D", outer);
    auto inner = Create<CNonWideScene2D>(*hierarchy, "Inner", "CNonWideScene2D", holder);
    EXPECT_EQ(inner->GetParentScene(), outer);
    EXPECT_EQ(outer->GetGfxScene()->GetSceneCount(), 1u);
    auto object = Create<CHierarchyObject2D>(*hierarchy, "Object", "CHierarchyObject2D", inner);
    EXPECT_EQ(object->GetCurrentGfxScene(), inner->GetGfxScene());

    hierarchy->Draw();
    EXPECT_EQ(renderer->GetPassCount(), 2u) << "the inner scene is queued with the outer one";
    renderer->RenderFrame();

    // Moved under the root, the inner scene has no scene above it, so it is taken off the outer
    // graphics scene, which would otherwise go on queuing it.
    ASSERT_TRUE(hierarchy->MoveWithinHierarchy(inner, hierarchy->GetRoot()));
    EXPECT_EQ(inner->GetParentScene(), nullptr);
    EXPECT_EQ(outer->GetGfxScene()->GetSceneCount(), 0u);
}

TEST_F(Scene2D, ASceneLoadedFromADocumentDrawsItsBackgroundAndPanelsThroughTheRenderer) {
    project->base = vec2{1280.0f, 768.0f};
    std::string document;
    {
        // This hierarchy just serves to write the document. What is checked later comes from the
        // text alone, through a second hierarchy.
        auto h = Make();
        auto scene = Create<CWideScene2D>(*h, "Scene", "CWideScene2D", h->GetRoot());
        scene->m_backgroundTexture = "white.png";
        auto panel = Create<CPanel>(*h, "Panel", "CPanel", scene);
        ASSERT_TRUE(panel);
        panel->SetWidth(64.0f);
        panel->SetHeight(32.0f);
        panel->SetPosition(vec2{400.0f, 300.0f});
        panel->SetTexture("white.png");
        auto nonWide = Create<CNonWideScene2D>(*h, "Square", "CNonWideScene2D", h->GetRoot());
        nonWide->m_rect.SetRect(100.0f, 50.0f, 900.0f, 650.0f);
        nonWide->m_rect.maxZoomFactor = 3.0f;
        std::vector<uint8_t> bytes;
        h->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        document.assign(bytes.begin(), bytes.end());
    }
    auto loaded = Make();
    loaded->LoadDocumentNode(ParseXML(std::string(document)), true);
    loaded->Activate();
    loaded->Enter();
    auto scene = RttiCast<CWideScene2D>(loaded->FindObject("Loc.Scene"));
    ASSERT_TRUE(scene) << document;
    EXPECT_TRUE(Near(scene->GetViewOffset(), vec2{128.0f, 0.0f})) << "the middle of the wide painting";
    auto square = RttiCast<CNonWideScene2D>(loaded->FindObject("Loc.Square"));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->GetOwnVisibleRect().topLeft, (vec2{100.0f, 50.0f}));
    EXPECT_EQ(square->GetOwnVisibleRect().bottomRight, (vec2{900.0f, 650.0f}));
    EXPECT_EQ(square->GetOwnVisibleRect().maxZoomFactor, 3.0f);
    EXPECT_TRUE(Near(square->GetViewOffset(), vec2{100.0f, 50.0f}));

    // The background under the panel, both placed by the view.
    backEnd->draws.clear();
    loaded->Render();
    // Two draws, one for the background and one for the panel; the square scene has no image and
    // adds none.
    ASSERT_EQ(backEnd->draws.size(), 2u);
    EXPECT_NEAR(backEnd->draws[0].world.m[3][0], -128.0f, 0.01f) << "the painting's left edge, off screen";
    EXPECT_NEAR(backEnd->draws[0].world.m[3][1], 0.0f, 0.01f);
    // The world matrix scales a unit square, so its first entry is the panel's width in pixels: 64
    // at zoom 1.
    EXPECT_NEAR(backEnd->draws[1].world.m[0][0], 64.0f, 0.01f);
    EXPECT_NEAR(backEnd->draws[1].world.m[3][0], 400.0f - 128.0f, 0.01f);
    EXPECT_NEAR(backEnd->draws[1].world.m[3][1], 300.0f, 0.01f);

    scene->AnimateView(vec2{200.0f, 100.0f}, vec2{512.0f, 384.0f}, 0.0f);
    loaded->Update(0.0f);
    backEnd->draws.clear();
    loaded->Render();
    ASSERT_EQ(backEnd->draws.size(), 2u);
    EXPECT_NEAR(backEnd->draws[1].world.m[3][0], 400.0f, 0.01f) << "(400 - 200) x 2";
    EXPECT_NEAR(backEnd->draws[1].world.m[3][1], 400.0f, 0.01f);
    EXPECT_NEAR(backEnd->draws[1].world.m[0][0], 2.0f * 64.0f, 0.01f) << "drawn twice the size";

    // Switching to an empty alternative drops the background.
    scene->SetCurrentBackground(1);
    EXPECT_EQ(scene->GetBackgroundImage(), nullptr);
    backEnd->draws.clear();
    loaded->Render();
    EXPECT_EQ(backEnd->draws.size(), 1u);
    loaded->Leave();
    loaded->Deactivate();
}

} // namespace Scene2DTest
