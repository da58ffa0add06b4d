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
    EXPECT_EQ(Log(), (std::vector<std::string>{"A drag start 110,110", "B drop enter A", "A drag update 220,120",
                                               "B drop over A", "A drag update 225,120", "B drop leave A",
                                               "C drop enter A", "A drag update 320,120", "A drag end on C",
                                               "C drop A"}));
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

TEST_F(InputFixture, AProxyAlwaysPairsItsEvents) {
    auto a = AddWidget("A", 100, 100, 50, 30);
    {
        CInputEventsProxy proxy(a);
        proxy.PointerEnter(nullptr, vec2{});
        proxy.PointerEnter(nullptr, vec2{});
        proxy.ButtonDown(0, vec2{});
        proxy.Click(0, vec2{});  // still pressed: no click
        proxy.ButtonUp(1, vec2{});  // never pressed: nothing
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
