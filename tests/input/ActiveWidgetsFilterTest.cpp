// The active-widgets filter: categories, class chains, identities, blocked
// widgets and gesture narrowing.
#include "InputTestSupport.h"

#include "input/InputEventsProxy.h"

namespace InputTest {
namespace {

struct FilterTest : public InputFixture {
    void SetUp() override {
        InputFixture::SetUp();
        button = AddWidget("Button", 0, 0, 10, 10);
        piece = AddWidget<TPiece>("Piece", 0, 0, 10, 10, "TPiece");
    }
    CActiveWidgetsFilter filter;
    std::shared_ptr<TButton> button;
    std::shared_ptr<TPiece> piece;
};

TEST_F(FilterTest, TheNearestListedClassOfTheChainDecides) {
    EXPECT_FALSE(filter.IsAllowed(nullptr));
    EXPECT_TRUE(filter.IsAllowed(button));
    EXPECT_EQ(filter.GetDescription(), "NO FILTER");
    filter.ClearEntry(WIDGET_CATEGORY_MINIGAME);
    filter.AddBlockedClass("CWidget", WIDGET_CATEGORY_MINIGAME);
    filter.AddAllowedClass("TPiece", WIDGET_CATEGORY_MINIGAME);
    EXPECT_TRUE(filter.IsAllowed(piece));
    EXPECT_FALSE(filter.IsAllowed(button));
    // An allowed identity wins over a blocked class.
    filter.AddAllowedObject(button, WIDGET_CATEGORY_MINIGAME);
    EXPECT_TRUE(filter.IsAllowed(button));
    // Rules naming none of the widget's classes admit it.
    filter.Clear();
    filter.AddAllowedClass("CMinigameObject", WIDGET_CATEGORY_MINIGAME);
    filter.AddBlockedClass("CSomethingElse", WIDGET_CATEGORY_MINIGAME);
    EXPECT_TRUE(filter.IsAllowed(button));
}

TEST_F(FilterTest, OnlyTheHighestCategoryApplies) {
    filter.AddBlockedClass("TPiece", WIDGET_CATEGORY_TUTORIAL);
    filter.AddBlockedClass("TButton", WIDGET_CATEGORY_INGAMEDIALOG);
    filter.AddAllowedClass("TPiece", WIDGET_CATEGORY_INGAMEDIALOG);
    EXPECT_EQ(filter.GetDescription(), "INGAMEDIALOG");
    EXPECT_TRUE(filter.IsAllowed(piece));
    EXPECT_FALSE(filter.IsAllowed(button));
    // Emptied of its class and object rules, the dialog's entry goes at the
    // next check and the tutorial's rules apply again.
    filter.ClearEntry(WIDGET_CATEGORY_INGAMEDIALOG);
    EXPECT_EQ(filter.GetDescription(), "INGAMEDIALOG");
    EXPECT_FALSE(filter.IsAllowed(piece));
    EXPECT_TRUE(filter.IsAllowed(button));
    EXPECT_EQ(filter.GetDescription(), "TUTORIAL");
    EXPECT_STREQ(WidgetCategoryName(4), "UNKNOWN");
    EXPECT_STREQ(WidgetCategoryName(8), "SUDDEN_ZOOM");
    // Empty objects add nothing and make no entry.
    filter.AddAllowedObject(nullptr, WIDGET_CATEGORY_CUTSCENE);
    filter.AddGestureExemptObject(nullptr, WIDGET_CATEGORY_CUTSCENE);
    EXPECT_EQ(filter.GetEntries().size(), 1u);
}

TEST_F(FilterTest, BlockedWidgetsAreRefusedEvenWithBypass) {
    filter.AddBlockedClass("TButton", WIDGET_CATEGORY_MINIGAME);
    filter.SetBypass(true);
    EXPECT_TRUE(filter.IsAllowed(button));
    filter.BlockWidget(piece);
    filter.BlockWidget(piece);
    EXPECT_FALSE(filter.IsAllowed(piece));
    filter.UnblockWidget(piece);
    EXPECT_TRUE(filter.IsAllowed(piece));
}

TEST_F(FilterTest, AllowedGesturesNarrowSequencesUnlessTheObjectIsExempt) {
    std::set<int32_t> kinds{GESTURE_TAP, GESTURE_DRAG};
    filter.RestrictGestures(button, kinds);
    EXPECT_EQ(kinds.size(), 2u);
    filter.SetAllowedGestures({GESTURE_TAP}, WIDGET_CATEGORY_TUTORIAL);
    filter.RestrictGestures(button, kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_TAP}));
    kinds = {GESTURE_TAP, GESTURE_DRAG};
    filter.AddGestureExemptObject(piece, WIDGET_CATEGORY_TUTORIAL);
    filter.RestrictGestures(piece, kinds);
    EXPECT_EQ(kinds.size(), 2u);
}

// A drag from A across B onto C, reported by a contact sequence.
TEST_F(InputFixture, ADragAcrossWidgetsEntersLeavesAndDropsOnTheLastOne) {
    auto a = AddWidget("A", 100, 100, 50, 30);
    auto b = AddWidget("B", 200, 100, 50, 30);
    auto c = AddWidget("C", 300, 100, 50, 30);
    a->extraKinds = {GESTURE_DRAG};
    Frame();
    CWidgetsInputManager& manager = Manager();
    const int32_t id = manager.BeginSequence(vec2{110, 110}, false);
    SDragGestureEventInfo drag;
    auto report = [&](int32_t state, const vec2& p) {
        drag.state = state;
        drag.position = p;
        manager.OnGestureChanged(id, drag);
    };
    report(GESTURESTATE_BEGAN, vec2{110, 110});
    EXPECT_EQ(drag.offset, (vec2{-10, -10}));
    EXPECT_FALSE(manager.GetFilter().IsAllowed(a));
    EXPECT_EQ(a->GetInputMode(), INPUT_MODE_DRAGGED);
    report(GESTURESTATE_CHANGED, vec2{220, 120});
    report(GESTURESTATE_CHANGED, vec2{225, 120});
    report(GESTURESTATE_CHANGED, vec2{320, 120});
    report(GESTURESTATE_ENDED, vec2{320, 120});
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"A drag start 110,110", "B drop enter A", "A drag update 220,120",
                                        "B drop over A", "A drag update 225,120", "B drop leave A", "C drop enter A",
                                        "A drag update 320,120", "A drag end on C", "C drop A"}));
    EXPECT_EQ(drag.dropTarget, c);
    EXPECT_TRUE(manager.GetFilter().IsAllowed(a));
    EXPECT_EQ(a->GetInputMode(), INPUT_MODE_DEFAULT);

    // Ending the sequence while a drag runs cancels it.
    Log().clear();
    report(GESTURESTATE_BEGAN, vec2{110, 110});
    manager.EndSequence(id);
    EXPECT_EQ(Log(), (std::vector<std::string>{"A drag start 110,110", "A drag cancel"}));
    EXPECT_TRUE(manager.GetFilter().IsAllowed(a));
}

// A widget inside a board moved (and scaled) away from the scene's corner,
// carried by a touch drag or a mouse grab: it follows the pointer in the
// scene, and the drop target is the widget under its place there, not the
// one at the pointer plus its position inside the board.
TEST_F(InputFixture, ACarriedWidgetInAMovedBoardDropsOnWhatLiesUnderIt) {
    struct Case {
        vec2 boardAt;
        float scale;
        int32_t kind;
    };
    const Case cases[] = {
        {vec2{200, 50}, 1.0f, GESTURE_DRAG}, {vec2{200, 50}, 1.0f, GESTURE_GRAB},  {vec2{200, 50}, 2.0f, GESTURE_DRAG},
        {vec2{200, 50}, 2.0f, GESTURE_GRAB}, {vec2{400, 300}, 0.5f, GESTURE_DRAG}, {vec2{400, 300}, 0.5f, GESTURE_GRAB},
    };
    const vec2 local{20, 20};
    const vec2 step{300, 250};
    // The target under the carried widget's scene place, the decoy where the
    // pointer plus the widget's position inside the board would point.
    auto target = AddWidget("T", 0, 0, 10, 10);
    auto decoy = AddWidget("D", 0, 0, 10, 10);
    auto board = AddWidget<CHierarchyObject2D>("Board", 0, 0, 60, 60, "CHierarchyObject2D");
    auto a = AddWidget("A", local.x, local.y, 20, 20, "TButton", board);
    a->carry = true;
    for (const Case& c : cases) {
        const std::string label = Pos(c.boardAt) + " x" + Num(c.scale) + (c.kind == GESTURE_DRAG ? " drag" : " grab");
        Manager().Reset();
        Log().clear();
        board->SetPosition(c.boardAt);
        board->SetScale(vec2{c.scale, c.scale});
        a->SetPosition(local);
        a->extraKinds = {c.kind};
        a->droppedOn.reset();
        const vec2 at = a->GetWorldPosition();
        ASSERT_EQ(at, (vec2{c.boardAt.x + local.x * c.scale, c.boardAt.y + local.y * c.scale})) << label;
        const vec2 place{at.x + step.x, at.y + step.y};
        target->SetPosition(vec2{place.x - 5, place.y - 5});
        decoy->SetPosition(vec2{local.x + step.x - 5, local.y + step.y - 5});
        const vec2 from{at.x + 3, at.y + 3};
        const vec2 middle{from.x + step.x / 2, from.y + step.y / 2};
        const vec2 to{from.x + step.x, from.y + step.y};
        Frame();
        if (c.kind == GESTURE_DRAG) {
            const int32_t id = Manager().BeginSequence(from, false);
            SDragGestureEventInfo drag;
            for (const auto& [state, p] : {std::pair{GESTURESTATE_BEGAN, from},
                                           {GESTURESTATE_CHANGED, middle},
                                           {GESTURESTATE_CHANGED, to},
                                           {GESTURESTATE_ENDED, to}}) {
                drag.state = state;
                drag.position = p;
                Manager().OnGestureChanged(id, drag);
            }
            EXPECT_EQ(drag.offset, (vec2{-3, -3})) << label << ": the grip is a scene vector";
            Manager().EndSequence(id);
        } else {
            Click(from);
            Frame();
            Queue().OnMove(middle, 0);
            Frame();
            Click(to);
            Frame();
        }
        EXPECT_EQ(NameOf(a->droppedOn.lock()), "T") << label;
        EXPECT_EQ(Lines("D "), (std::vector<std::string>{})) << label;
        EXPECT_EQ(a->GetWorldPosition(), place) << label << ": the widget stays under the pointer";
        EXPECT_EQ(a->GetPosition(), (vec2{local.x + step.x / c.scale, local.y + step.y / c.scale})) << label;
    }
}

TEST_F(InputFixture, AProxyAlwaysPairsItsEvents) {
    auto a = AddWidget("A", 100, 100, 50, 30);
    {
        CInputEventsProxy proxy(a);
        proxy.PointerEnter(nullptr, vec2{});
        proxy.PointerEnter(nullptr, vec2{});
        proxy.ButtonDown(0, vec2{});
        proxy.Click(0, vec2{});    // still pressed: no click
        proxy.ButtonUp(1, vec2{}); // never pressed: nothing
        proxy.ButtonDown(5, vec2{});
        EXPECT_FALSE(proxy.IsIdle());
    }
    // Destroyed holding the pointer and the left button.
    EXPECT_EQ(Log(), (std::vector<std::string>{"A enter -", "A down 1", "A leave -", "A up 1"}));
    CInputEventsProxy proxy(a);
    a->DetachFromHierarchy();
    proxy.PointerEnter(nullptr, vec2{});
    EXPECT_FALSE(proxy.IsOver());
    EXPECT_EQ(proxy.GetWidget(), nullptr);
}

} // namespace
} // namespace InputTest
