// The slide area and the grab widget of the inventory bar, with the real
// input service: hovering without a lower bound and its events, flicks by
// their angle, taps, and the handle's click and drag.
#include "InventoryTestSupport.h"

#include "game/inventory/InvOpenBehavior.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlideArea.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/GestureEventInfo.h"

#include <set>
#include <string>
#include <vector>

namespace InventoryTest {
namespace {

using Strings = std::vector<std::string>;

// The area covers x 100 to 300 and y 700 to 720, and the points in the tests are chosen against
// these edges. Area and bar are separate objects at the top of the hierarchy; the bar hears of the
// hover through the two triggers connected in SetUp.
class SlideAreaTest : public InventoryFixture {
public:
    // The base comes first because it makes the hierarchy and the input service that Make and
    // PointAt use. The two journal actions are children of the area, and the part of their names
    // before the underscore is the event that runs them.
    void SetUp() override {
        InventoryFixture::SetUp();
        inventory = Make<CInventory>("CInventory", "Inventory");
        area = Make<CInventorySlideArea>("CInventorySlideArea", "Area");
        area->SetPosition(vec2{100.0f, 700.0f});
        area->SetWidth(200.0f);
        area->SetHeight(20.0f);
        Make<TJournalAction>("TJournalAction", "OnMouseEnter_entered", area);
        Make<TJournalAction>("TJournalAction", "OnMouseLeave_left", area);
        // Without these two connections the area would still run its events, but nothing in this
        // fixture would carry them to the bar, whose m_mouseOver the hover test checks.
        ASSERT_TRUE(area->ConnectTrigger("OnMouseEnter", inventory, "NotifyOnMouseEnter"));
        ASSERT_TRUE(area->ConnectTrigger("OnMouseLeave", inventory, "NotifyOnMouseLeave"));
    }
    // The inventory instance is static and outlives a test, so it is cleared here before the base
    // unloads the hierarchies.
    void TearDown() override {
        IInventory::SetInstance(nullptr);
        InventoryFixture::TearDown();
    }
    // The order matters: the move has to be in the queue before the input service takes it, and
    // the hierarchy steps last, so that its objects see the new pointer position within the same
    // call.
    void PointAt(const vec2& at) {
        m_input->GetQueue()->OnMove(at, 0);
        m_input->Update(m_hierarchy);
        m_hierarchy->Update(0.01f);
    }
    // Builds a flick that has already fired, so a test can hand it straight to the area without a
    // recognizer or any elapsed time.
    SFlickGestureEventInfo Flick(const vec2& from, const vec2& velocity) const {
        SFlickGestureEventInfo flick;
        flick.state = GESTURESTATE_FIRED;
        flick.position = from;
        flick.velocity = velocity;
        return flick;
    }

    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CInventorySlideArea> area;
};

TEST_F(SlideAreaTest, ThePointerBelowTheAreaKeepsItHovered) {
    PointAt(vec2{150.0f, 710.0f});
    EXPECT_TRUE(area->IsAreaHovered());
    EXPECT_TRUE(inventory->m_mouseOver);
    EXPECT_TRUE(inventory->IsAnimatingOpen());
    EXPECT_EQ(TJournalAction::Journal(), (Strings{"OnMouseEnter_entered"}));
    // y 2000 is far below the bottom edge at 720, while x 150 is still between 100 and 300, so
    // just the sides and the top can end the hover.
    PointAt(vec2{150.0f, 2000.0f});
    EXPECT_TRUE(area->IsAreaHovered()) << "no lower bound, also below the picture";
    PointAt(vec2{320.0f, 2000.0f});
    EXPECT_FALSE(area->IsAreaHovered()) << "beyond the right edge";
    EXPECT_FALSE(inventory->m_mouseOver);
    // The area has already lost the hover at x 320, so this second point outside must not add
    // another leave to the journal.
    PointAt(vec2{150.0f, 690.0f});
    EXPECT_FALSE(area->IsAreaHovered()) << "above the top edge";
    EXPECT_EQ(TJournalAction::Journal(), (Strings{"OnMouseEnter_entered", "OnMouseLeave_left"}));
    EXPECT_TRUE(area->IsNoInput()) << "the input manager never targets the area";

    // The point is the one that hovered at the start of the test, so hiding is the sole
    // difference.
    area->Hide();
    PointAt(vec2{150.0f, 710.0f});
    EXPECT_FALSE(area->IsAreaHovered()) << "a hidden area hovers nothing";
}

TEST_F(SlideAreaTest, OnlyMoreVerticalThanHorizontalFlicksOnTheAreaOpenOrClose) {
    struct Case {
        vec2 from;
        vec2 velocity;
        bool opens;
        bool closes;
    };
    // y grows downwards, so a negative y velocity is an upward flick and opens. 300 against -300
    // is a tie and does nothing, while -301 wins by one. The last case is clearly vertical but
    // starts at x 50, left of the area's edge at 100.
    for (const Case& c :
         {Case{{150.0f, 710.0f}, {300.0f, -300.0f}, false, false},
          Case{{150.0f, 710.0f}, {300.0f, -301.0f}, true, false}, Case{{150.0f, 710.0f}, {-10.0f, 400.0f}, false, true},
          Case{{150.0f, 710.0f}, {-400.0f, 400.0f}, false, false},
          Case{{50.0f, 710.0f}, {0.0f, -400.0f}, false, false}}) {
        SCOPED_TRACE(std::to_string(c.velocity.x) + " " + std::to_string(c.velocity.y));
        // A closing flick needs an open bar, the others start from a closed one. Setting the
        // progress also has to end the motion of the case before, because the cases after a
        // closing flick expect no speed in either direction.
        inventory->SetOpenProgress(c.closes ? 1.0f : 0.0f);
        area->OnInputGesture(nullptr, Flick(c.from, c.velocity));
        // The sign of the speed tells the direction: positive opens, negative closes. Auto-open is
        // expected for the opening flick alone.
        EXPECT_EQ(inventory->IsAnimatingOpen() && inventory->GetCurrentSpeed() > 0.0f, c.opens);
        EXPECT_EQ(inventory->IsAnimatingOpen() && inventory->GetCurrentSpeed() < 0.0f, c.closes);
        EXPECT_EQ(inventory->IsAutoOpened(), c.opens);
    }
    area->OnInputTap(nullptr, vec2{50.0f, 710.0f});
    EXPECT_FALSE(inventory->IsAnimatingOpen()) << "a tap beside the area";
    area->OnInputTap(nullptr, vec2{150.0f, 710.0f});
    EXPECT_TRUE(inventory->IsAutoOpened()) << "a tap on the area opens for a while";
}

TEST_F(SlideAreaTest, TheHandleTogglesAtHalfWayAndDragsTheBar) {
    auto grabber = Make<CInventoryGrabWidget>("CInventoryGrabWidget", "Handle", inventory);
    grabber->OnMouseClick(0, vec2{});
    EXPECT_FALSE(inventory->IsAnimatingOpen()) << "without its inventory nothing happens";
    // Being a child of the bar is not enough, as the click above shows; the handle works through
    // this reference.
    grabber->m_inventory = inventory;
    // Exactly half open counts as open, so 0.5 starts closing and 0.49 starts opening.
    for (const auto& [progress, opens] : {std::pair{0.5f, false}, {0.49f, true}}) {
        inventory->SetOpenProgress(progress);
        grabber->OnMouseClick(3, vec2{});
        EXPECT_TRUE(inventory->IsAnimatingOpen()) << progress;
        EXPECT_EQ(inventory->GetCurrentSpeed() > 0.0f, opens) << progress;
    }
    std::set<int32_t> kinds;
    grabber->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_TAP, GESTURE_DRAG}));

    // The bar travels linearly from y 700 to y 600, so one pixel of drag is 0.01 of progress.
    auto move = Make<CInvOpenBehaviorMove>("CInvOpenBehaviorMove", "Open Behavior_Move", inventory);
    move->m_start = vec2{0.0f, 700.0f};
    move->m_end = vec2{0.0f, 600.0f};
    move->m_linear = true;
    // Called after the behavior has been added below the bar, so that loading can find it.
    inventory->OnLoaded();
    SDragGestureEventInfo record;
    record.position = vec2{0.0f, 700.0f};
    grabber->DragStart(record);
    // From 700 to 630 the pointer rises 70 of the 100 pixels, which gives a progress of 0.7.
    record.position = vec2{0.0f, 630.0f};
    grabber->DragUpdate(record);
    EXPECT_NEAR(inventory->GetOpenProgress(), 0.7f, 1e-4f);
    EXPECT_EQ(grabber->GetPosition(), (vec2{0.0f, 0.0f})) << "the handle itself stays";
    // Let go at 0.7, the bar goes on towards open, hence the positive speed below.
    grabber->DragCancel(record);
    EXPECT_TRUE(inventory->IsAutoOpened()) << "a cancelled drag settles like a released one";
    EXPECT_GT(inventory->GetCurrentSpeed(), 0.0f);
}

// Dragged through the input service, the handle (placed inside the bar, away
// from its corner) moves the bar by the pointer's movement.
TEST_F(SlideAreaTest, TheHandleDraggedByTheInputMovesTheBarWithThePointer) {
    auto move = Make<CInvOpenBehaviorMove>("CInvOpenBehaviorMove", "Open Behavior_Move", inventory);
    move->m_start = vec2{0.0f, 700.0f};
    move->m_end = vec2{0.0f, 600.0f};
    move->m_linear = true;
    inventory->OnLoaded();
    // At progress 0 the bar stands at y 700, so the handle's local (400, 10) becomes (400, 710) in
    // the world, which the assertion below confirms before the drag relies on it.
    inventory->SetOpenProgress(0.0f);
    auto grabber = Make<CInventoryGrabWidget>("CInventoryGrabWidget", "Handle", inventory);
    grabber->m_inventory = inventory;
    grabber->SetPosition(vec2{400.0f, 10.0f});
    grabber->SetWidth(40.0f);
    grabber->SetHeight(20.0f);
    ASSERT_EQ(grabber->GetWorldPosition(), (vec2{400.0f, 710.0f}));
    // The gestures below go directly to the widgets' manager, so this update is the step that
    // passes it the hierarchy through the input service first.
    m_input->Update(m_hierarchy);
    CWidgetsInputManager& manager = *m_input->GetWidgetsInputManager();
    // The point lies inside the handle, which spans 400 to 440 and 710 to 730, but 10 and 5 pixels
    // off its corner. A drag that measured from the corner would show up as a wrong progress.
    const int32_t id = manager.BeginSequence(vec2{410.0f, 715.0f}, false);
    SDragGestureEventInfo drag;
    // The pointer rises from 715 to 685, 30 of the 100 pixels, so the progress is 0.3, the bar is
    // at 700 - 30 = 670 and the handle at 670 + 10 = 680. Taking 685 as an absolute place between
    // 700 and 600 would give 0.15 instead.
    for (const auto& [state, y] :
         {std::pair{GESTURESTATE_BEGAN, 715.0f}, {GESTURESTATE_CHANGED, 700.0f}, {GESTURESTATE_CHANGED, 685.0f}}) {
        drag.state = state;
        drag.position = vec2{410.0f, y};
        manager.OnGestureChanged(id, drag);
    }
    EXPECT_NEAR(inventory->GetOpenProgress(), 0.3f, 1e-4f);
    EXPECT_NEAR(inventory->GetPosition().y, 670.0f, 1e-3f) << "the bar follows the pointer";
    EXPECT_EQ(grabber->GetWorldPosition(), (vec2{400.0f, 680.0f})) << "the handle goes with the bar";
    manager.EndSequence(id);
}

} // namespace
} // namespace InventoryTest
