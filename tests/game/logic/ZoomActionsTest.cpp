// The zoom actions and the set-zooming-rectangle action through real
// hierarchies, 2D scenes, zoom contents and sudden-zoom objects.
#include "LogicTestSupport.h"

#include "game/logic/actions/SetZoomingRectangleAction.h"
#include "game/logic/actions/ZoomActions.h"
#include "game/zoom/SuddenZoom.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "gui/widgets/Widget.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/ISceneProject.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/WideScene2D.h"
#include "scene/scenarios/ZoomingRectangle.h"

#include <cmath>

namespace LogicTest {

namespace {

// Writes what a sudden zoom asks of the cursor layers.
class TLayerCursor final : public ICursor {
public:
    // Named-cursor changes are not logged, so the exact log comparisons further down hold layer
    // calls alone.
    void SetNamedCursor(int32_t, const std::string&) override {}
    void SetLayerEnabled(int32_t layer, bool enabled) override {
        log.push_back("layer " + std::to_string(layer) + (enabled ? " on" : " off"));
    }
    void RemoveLayer(int32_t layer) override { log.push_back("remove " + std::to_string(layer)); }
    std::vector<std::string> log;
};

::testing::AssertionResult ViewNear(const vec2& a, const vec2& b, float tolerance = 0.01f) {
    // Each axis is compared on its own and the limit is inclusive, so a point off by the tolerance
    // on both axes still passes. A NaN compares false and therefore ends as a failure.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

} // namespace

// Gives each test a loaded scene that is not wide, whose whole area is a 1024 by 768 view at the
// origin. The tests fire actions placed under this scene, advance time by hand through the
// hierarchy or the object under test, and read the result back from the scene's view.
class ZoomActionsTest : public LogicFixture {
protected:
    void SetUp() override {
        // The base fixture comes up first and goes down last, so the scene lives strictly inside
        // its lifetime.
        LogicFixture::SetUp();
        m_scene = Make<CNonWideScene2D>("CNonWideScene2D", "Scene");
        // With a custom maximum of 2, a full zoom shows half of each side: 1024 / 2 = 512 by 768 /
        // 2 = 384. The zoom-to-point test relies on these numbers and later switches the mode
        // away.
        m_scene->m_rect.maxZoomMode = SVisibleRect::kMaxZoomCustom;
        m_scene->m_rect.maxZoomFactor = 2.0f;
        m_scene->OnLoaded();
    }
    void TearDown() override {
        m_scene.reset();
        LogicFixture::TearDown();
    }
    std::shared_ptr<CNonWideScene2D> m_scene;
};

TEST_F(ZoomActionsTest, SettingAZoomingRectangleMovesTheViewThereAndNoneMovesItBack) {
    auto rect = Make<CZoomingRectangle>("CZoomingRectangle", "Rect", m_scene);
    rect->SetPosition(vec2{100.0f, 60.0f});
    // 400 by 300 has the same 4:3 shape as the 1024 by 768 scene, so the view can match the
    // rectangle exactly on both axes.
    rect->SetWidth(400.0f);
    rect->SetHeight(300.0f);
    auto action = Make<CSetZoomingRectangleAction>("CSetZoomingRectangleAction", "Set", m_scene);
    action->m_rect = rect;
    // With a time of 0 the view is in place as soon as Fire returns, which is why no Update comes
    // before the checks.
    action->m_time = 0.0f;
    EXPECT_TRUE(action->Fire()) << "no target scene: the one it lies in";
    EXPECT_EQ(m_scene->GetExternalZoomingRectangle(), rect);
    EXPECT_TRUE(ViewNear(m_scene->GetViewOffset(), vec2{100.0f, 60.0f}));
    EXPECT_TRUE(ViewNear(m_scene->GetViewSize(), vec2{400.0f, 300.0f}));

    // Without a rectangle the view returns to the scene's own area over the time.
    action->m_rect.Reset();
    action->m_time = 2.0f;
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(m_scene->GetExternalZoomingRectangle(), nullptr);
    EXPECT_TRUE(m_scene->IsViewAnimating());
    m_hierarchy->Update(1.0f);
    // Half way from (100, 60) to (0, 0) is (50, 30). An easing that is symmetric in time would
    // pass here as well as a linear one.
    EXPECT_TRUE(ViewNear(m_scene->GetViewOffset(), vec2{50.0f, 30.0f})) << "half way at half time";
    m_hierarchy->Update(1.0f);
    EXPECT_TRUE(ViewNear(m_scene->GetViewOffset(), vec2{0.0f, 0.0f}));
    EXPECT_TRUE(ViewNear(m_scene->GetViewSize(), vec2{1024.0f, 768.0f}));

    // A named scene wins; without any scene the action fails.
    auto other = Make<CNonWideScene2D>("CNonWideScene2D", "Other");
    // The rectangle still lies in m_scene, so this shows that the action's own target picks the
    // scene, not the place of the rectangle or of the action.
    action->m_targetScene = other;
    action->m_rect = rect;
    action->m_time = 0.0f;
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(other->GetExternalZoomingRectangle(), rect);
    EXPECT_EQ(m_scene->GetExternalZoomingRectangle(), nullptr);
    // Made without a parent, it has neither a target scene nor an enclosing one to fall back on.
    auto loose = Make<CSetZoomingRectangleAction>("CSetZoomingRectangleAction", "Loose");
    EXPECT_FALSE(loose->Fire());
}

TEST_F(ZoomActionsTest, ASuddenZoomReachesItsEndScaleAndRestartsWhenFiredAgain) {
    auto object = Make<CHierarchyObject2D>("CHierarchyObject2D", "Object", m_scene);
    auto action = Make<CSuddenZoomAction>("CSuddenZoomAction", "Zoom", m_scene);
    EXPECT_FALSE(action->Fire()) << "no zoom target";
    EXPECT_FALSE(action->IsRunning());

    action->m_zoomTarget = object;
    // A time of 0 is not an instant zoom here: Fire raises it to 0.01 seconds and writes that back
    // to the field, so the zoom still needs updates to finish.
    action->m_zoomTime = 0.0f;
    EXPECT_TRUE(action->Fire());
    EXPECT_FLOAT_EQ(action->m_zoomTime, 0.01f) << "raised, and kept in the property";
    // 0.004 of 0.01 seconds is 40 per cent of the way, and the next 0.006 completes it. Neither
    // scale has been set on the action yet, so (2, 2) is its default end scale. The tolerances are
    // tighter than usual because scales are small numbers.
    m_hierarchy->Update(0.004f);
    EXPECT_FALSE(ViewNear(object->GetScale(), vec2{2.0f, 2.0f}, 0.001f));
    m_hierarchy->Update(0.006f);
    EXPECT_TRUE(ViewNear(object->GetScale(), vec2{2.0f, 2.0f}, 0.0001f));
    EXPECT_FALSE(action->IsRunning());

    // Different values per axis show that x and y are interpolated separately. Both grow by 2 over
    // one second, so at half time they are 1 + 1 = 2 and 0.5 + 1 = 1.5.
    action->m_startScale = vec2{1.0f, 0.5f};
    action->m_endScale = vec2{3.0f, 2.5f};
    action->m_zoomTime = 1.0f;
    EXPECT_TRUE(action->Fire());
    m_hierarchy->Update(0.5f);
    EXPECT_TRUE(ViewNear(object->GetScale(), vec2{2.0f, 1.5f}));
    EXPECT_TRUE(action->Fire()) << "refired half-way";
    // A quarter second after the restart gives 1 + 2 * 0.25 = 1.5 and 0.5 + 2 * 0.25 = 1. Had the
    // first run simply gone on, it would be at three quarters, (2.5, 2).
    m_hierarchy->Update(0.25f);
    EXPECT_TRUE(ViewNear(object->GetScale(), vec2{1.5f, 1.0f})) << "from the start scale again";
    // 0.25 + 0.75 makes a full second counted from the second Fire, so the restart also reset the
    // elapsed time.
    m_hierarchy->Update(0.75f);
    EXPECT_TRUE(ViewNear(object->GetScale(), vec2{3.0f, 2.5f}));
    EXPECT_FALSE(action->IsRunning());
}

TEST_F(ZoomActionsTest, ZoomingToAPointWithBlockLeavesThePlayerUnableToZoomUntilUnblocked) {
    auto zoom = Make<CZoomToPointAction>("CZoomToPointAction", "ZoomIn", m_scene);
    zoom->m_target = m_scene;
    // The point becomes the centre of the view. At factor 2 the view is 512 by 384, so its offset
    // is 512 - 256 = 256 and 384 - 192 = 192.
    zoom->m_position = vec2{512.0f, 384.0f};
    zoom->m_time = 1.0f;
    zoom->SetBlockZooming(true);
    EXPECT_TRUE(zoom->Fire());
    // The block is set by Fire itself, a full second before the view arrives. It keeps the player
    // from zooming but does not stop the animation that the same action started.
    EXPECT_TRUE(m_scene->IsZoomBlocked());
    m_hierarchy->Update(1.0f);
    EXPECT_TRUE(ViewNear(m_scene->GetViewOffset(), vec2{256.0f, 192.0f})) << "the view still zooms";
    EXPECT_TRUE(ViewNear(m_scene->GetViewSize(), vec2{512.0f, 384.0f}));
    EXPECT_FALSE(m_scene->CanUserZoom());

    auto unblock = Make<CUnblockZoomingAction>("CUnblockZoomingAction", "Unblock", m_scene);
    unblock->m_target = m_scene;
    EXPECT_TRUE(unblock->Fire());
    EXPECT_TRUE(m_scene->CanUserZoom());
    auto block = Make<CBlockZoomingAction>("CBlockZoomingAction", "Block", m_scene);
    block->m_target = m_scene;
    EXPECT_TRUE(block->Fire());
    EXPECT_FALSE(m_scene->CanUserZoom());

    // Unzooming animates back out; its own block follows the same rule.
    EXPECT_TRUE(unblock->Fire());
    auto unzoom = Make<CUnzoomAction>("CUnzoomAction", "Unzoom", m_scene);
    unzoom->m_target = m_scene;
    unzoom->m_time = 0.0f;
    EXPECT_TRUE(unzoom->Fire());
    EXPECT_TRUE(ViewNear(m_scene->GetViewSize(), vec2{1024.0f, 768.0f}));
    // The unblock action fired just before has cleared the flag, and an unzoom without its own
    // block leaves it cleared.
    EXPECT_FALSE(m_scene->IsZoomBlocked());
    unzoom->SetBlockZooming(true);
    EXPECT_TRUE(unzoom->Fire());
    EXPECT_TRUE(m_scene->IsZoomBlocked());
    // The value given through the setter can be read back through the property as well, so both
    // reach the same setting.
    EXPECT_TRUE(unzoom->FindProperty("Block zooming", "")->GetBoolValue());

    // Without a maximum zoom of its own, the desktop factor 1 shows the whole scene.
    m_scene->m_rect.maxZoomMode = SVisibleRect::kMaxZoomFromProfile;
    // The scene is still blocked by the last unzoom, and the zoom action fires all the same: the
    // block concerns the player, not actions.
    zoom->m_time = 0.0f;
    EXPECT_TRUE(zoom->Fire());
    EXPECT_TRUE(ViewNear(m_scene->GetViewSize(), vec2{1024.0f, 768.0f}));
}

TEST_F(ZoomActionsTest, SceneActionsWithoutAResolvingTargetFailAndChangeNothing) {
    // All are held as the base action type, so that one loop can put the same two questions to
    // each: what happens with an empty target, and with one of the wrong class.
    std::vector<std::shared_ptr<CActionLogic>> actions = {
        Make<CActionLogic>("CBlockZoomingAction", "Block", m_scene),
        Make<CActionLogic>("CUnblockZoomingAction", "Unblock", m_scene),
        Make<CActionLogic>("CUnzoomAction", "Unzoom", m_scene),
        Make<CActionLogic>("CZoomToPointAction", "ZoomIn", m_scene),
        Make<CActionLogic>("CStartSuddenZoomAction", "Start", m_scene),
        Make<CActionLogic>("CSuddenZoomAction", "Sudden", m_scene),
    };
    auto stranger = Make<CHierarchyObject2D>("CHierarchyObject2D", "Stranger");
    for (const auto& action : actions) {
        // Each action lies in m_scene, yet an empty target fails. This differs from the
        // set-zooming-rectangle action, which takes the scene it lies in.
        EXPECT_FALSE(action->Fire()) << action->GetName() << ": empty, no fallback to the enclosing scene";
        // A reference to an object of another class.
        for (const char* field : {"Target", "Zoom target"}) {
            // The target property goes by different names in different actions, so both are tried
            // and a name the action does not have is skipped.
            if (std::shared_ptr<IProperty> property = action->FindProperty(field, "")) {
                // The property accepts the id although the object's class does not fit. The
                // mismatch shows only when the action fires.
                EXPECT_TRUE(property->SetGuid(stranger->GetId()));
            }
        }
        // The sudden zoom action scales a plain CHierarchyObject2D, so for it the stranger is a
        // valid target and firing would succeed.
        if (action->GetName() != "Sudden") {
            EXPECT_FALSE(action->Fire()) << action->GetName() << ": another class";
        }
    }
    EXPECT_FALSE(m_scene->IsZoomBlocked());
    EXPECT_TRUE(ViewNear(m_scene->GetViewSize(), vec2{1024.0f, 768.0f}));
}

TEST_F(ZoomActionsTest, TheZoomCounterOfTheEnclosingCloseUpCountsDownToItsExpiry) {
    auto outside = Make<CDecZoomCounterAction>("CDecZoomCounterAction", "Outside", m_scene);
    EXPECT_FALSE(outside->Fire()) << "no enclosing close-up";

    // The close-up opens in its zoom scene, whose show ends at once.
    auto zoom = Make<CZoomScene>("CZoomScene", "Zoom", m_scene);
    auto content = Make<CZoomContent>("CZoomContent", "CloseUp", zoom);
    // The close-up is hidden first so that Show really opens it.
    content->SetVisible(false);
    content->m_expiredCounter = 2;
    content->Show();
    // The end of the show is reported by hand, as no time passes in this test. The end of hiding
    // is reported the same way further down, through AfterHide.
    zoom->AfterShow();
    // In this test only its name and its place under the close-up tie this recorder to the expiry.
    auto expired = Make<TRecordingAction>("TRecordingAction", "OnExpired_Close", content);
    // The holder puts one level between the action and the close-up, so the action has to search
    // further up than its direct parent.
    auto holder = Make<CHierarchyObject>("CHierarchyObject", "Holder", content);
    auto action = Make<CDecZoomCounterAction>("CDecZoomCounterAction", "Dec", holder);
    EXPECT_TRUE(action->Fire());
    // The counter goes from 2 to 1, which is not yet an expiry: nothing is recorded and the
    // close-up stays open.
    EXPECT_EQ(content->m_expiredCounter, 1);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(content->IsVisibleFlagSet());

    // The probe asks whether the expiry would count, changing nothing.
    expired->counts = true;
    // Probe mode is a static switch shared by all actions, so it must be off again before the real
    // Fire below. The found flag is reset as well, so that the answer comes from this one call.
    CActionLogic::SetProbeMode(true);
    CActionLogic::ResetProbe();
    // The counter stands at 1, so a real Fire would expire now. The probe therefore finds the
    // recorder, but the counter must stay at 1.
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(CActionLogic::WasActionFound());
    EXPECT_EQ(content->m_expiredCounter, 1);
    CActionLogic::SetProbeMode(false);
    // Emptied so that the exact comparison below sees only what the real expiry writes, whatever
    // the probe may have left.
    Journal().clear();

    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(content->m_expiredCounter, 0);
    EXPECT_TRUE(content->IsExpired());
    EXPECT_TRUE(zoom->IsInTransition()) << "the close-up asks its scene to close it";
    zoom->AfterHide();
    EXPECT_FALSE(content->IsVisibleFlagSet()) << "the close-up hides itself";
    EXPECT_EQ(Journal(), (Strings{"do OnExpired_Close"}));
    EXPECT_TRUE(action->Fire()) << "a content is still there";
    EXPECT_EQ(content->m_expiredCounter, 0) << "not below 0";
    EXPECT_EQ(Journal().size(), 1u) << "and the expiry does not run again";

    // A set target that is gone does not fall back to the enclosing one.
    auto other = Make<CZoomContent>("CZoomContent", "Other", m_scene);
    other->m_expiredCounter = 5;
    // The set target wins over the enclosing close-up: the other counter goes from 5 to 4.
    action->m_target = other;
    EXPECT_TRUE(action->Fire());
    EXPECT_EQ(other->m_expiredCounter, 4);
    m_hierarchy->DeleteObject(other);
    // The test's own pointer is dropped too, so that it does not keep the deleted object alive.
    other.reset();
    EXPECT_FALSE(action->Fire());
}

TEST_F(ZoomActionsTest, StartingASuddenZoomAnswersWhatTheObjectAnswers) {
    auto sudden = Make<CSuddenZoom>("CSuddenZoom", "Sudden", m_scene);
    auto action = Make<CStartSuddenZoomAction>("CStartSuddenZoomAction", "Start", m_scene);
    action->m_target = sudden;
    // The target itself resolves here. Fire fails because the sudden zoom refuses to start without
    // a scenario, and the action passes that answer on.
    EXPECT_FALSE(action->Fire()) << "its scenario does not resolve";

    auto scenario = Make<CScenario>("CScenario", "ZoomScenario", m_scene);
    sudden->m_scenario = scenario;
    sudden->m_zoomingPoint = vec2{512.0f, 384.0f};
    sudden->m_magnification = 2.0f;
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(sudden->IsRunning());
    EXPECT_FALSE(action->Fire()) << "already zooming";
    // An update of zero length is enough to apply the zoomed view: at magnification 2 it is 1024 /
    // 2 by 768 / 2.
    sudden->Update(0.0f);
    EXPECT_TRUE(ViewNear(m_scene->GetViewSize(), vec2{512.0f, 384.0f}));
    // The end of the scenario is reported by hand instead of playing it out. It clears the running
    // state, which is why the last Fire succeeds again.
    sudden->OnScenarioEnd();
    EXPECT_FALSE(sudden->IsRunning());
    EXPECT_TRUE(ViewNear(m_scene->GetViewSize(), vec2{1024.0f, 768.0f})) << "the view is put back";
    EXPECT_TRUE(action->Fire());
}

TEST_F(ZoomActionsTest, WhileASuddenZoomRunsTheCursorLayerIsHeldAndNoWidgetTakesInput) {
    auto cursor = std::make_shared<TLayerCursor>();
    std::shared_ptr<CNewInput> input = CNewInput::Create();
    m_root.Services().cursor = cursor;
    m_root.Services().input = input;
    auto widget = Make<CWidget>("CWidget", "Button", m_scene);
    auto sudden = Make<CSuddenZoom>("CSuddenZoom", "Sudden", m_scene);
    // The zooming point and magnification keep their defaults, since this test looks only at the
    // cursor and the input.
    sudden->m_scenario = Make<CScenario>("CScenario", "ZoomScenario", m_scene);
    CActiveWidgetsFilter& filter = input->GetWidgetsInputManager()->GetFilter();
    // Checked before the start, so that the refusal that follows can only come from the running
    // zoom.
    EXPECT_TRUE(filter.IsAllowed(widget));
    ASSERT_TRUE(sudden->Start());
    EXPECT_FALSE(filter.IsAllowed(widget));
    EXPECT_EQ(cursor->log, (std::vector<std::string>{"layer 14 off"}));
    sudden->OnScenarioEnd();
    EXPECT_TRUE(filter.IsAllowed(widget));
    // At the end the layer entry is removed, not switched on: a "layer 14 on" line would break the
    // exact match.
    EXPECT_EQ(cursor->log, (std::vector<std::string>{"layer 14 off", "remove 14"}));
    // Both services are taken off the root again, so the fixture is torn down without them.
    m_root.Services().cursor.reset();
    m_root.Services().input.reset();
}

// A wide scene is zoomed onto its point shifted 128 to the left only for an
// object of a project that is not wide-screen; with no project at all, and
// in a wide-screen project, the view centres on the zooming point itself.
TEST_F(ZoomActionsTest, ASuddenZoomInAWideSceneShiftsItsPointOnlyInAProjectThatIsNotWideScreen) {
    class TProject final : public ISceneProject {
    public:
        explicit TProject(bool wide) : m_wide(wide) {}
        vec2 GetBaseResolution() const override { return vec2{1024.0f, 768.0f}; }
        // The screen and base sizes are the same for both projects, so the wide-screen answers are
        // all that differs between them.
        vec2 GetScreenSize() const override { return vec2{1024.0f, 768.0f}; }
        bool IsWidescreen() const override { return m_wide; }
        bool IsWidescreenProject() const override { return m_wide; }
        bool QueryStateFlag() const override { return false; }

    private:
        bool m_wide;
    };
    struct Case {
        const char* name;
        std::shared_ptr<ISceneProject> project;
        float centreX;
    };
    // The expected centre is the zooming point's x, 600, except in the 4:3 project, where it is
    // 600 - 128 = 472.
    const Case cases[] = {
        {"no project", nullptr, 600.0f},
        {"4:3 project", std::make_shared<TProject>(false), 472.0f},
        {"wide-screen project", std::make_shared<TProject>(true), 600.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSceneProject(c.project);
        // Each case builds its own scene after its project has been set, under a name of its own
        // because all three share one hierarchy.
        auto scene = Make<CWideScene2D>("CWideScene2D", std::string("Wide ") + c.name);
        scene->OnLoaded();
        auto sudden = Make<CSuddenZoom>("CSuddenZoom", "Sudden", scene);
        sudden->m_scenario = Make<CScenario>("CScenario", "ZoomScenario", scene);
        sudden->m_zoomingPoint = vec2{600.0f, 300.0f};
        sudden->m_magnification = 2.0f;
        ASSERT_TRUE(sudden->Start());
        sudden->Update(0.0f);
        const vec2 offset = scene->GetViewOffset();
        const vec2 size = scene->GetViewSize();
        // The centre is worked out from the offset and half the size, so the check does not depend
        // on how large the wide scene's view is.
        EXPECT_NEAR(offset.x + size.x * 0.5f, c.centreX, 0.01f);
        // The shift is horizontal only: y stays at 300 in all three cases.
        EXPECT_NEAR(offset.y + size.y * 0.5f, 300.0f, 0.01f);
        sudden->OnScenarioEnd();
        SetSceneProject(nullptr);
    }
}

} // namespace LogicTest
