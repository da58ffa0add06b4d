// The input service's drain into the widget input manager over a real
// hierarchy: picking, the click rule, listeners, broadcasts, the filter,
// dialogs, deferred resets and the mouse grab.
#include "InputTestSupport.h"

#include <algorithm>

#include "input/InputEventsProxy.h"
#include "platform/windows/ICursor.h"

namespace InputTest {
namespace {

using Lines_ = std::vector<std::string>;

struct ManagerTest : public InputFixture {
    void SetUp() override {
        InputFixture::SetUp();
        a = AddWidget("A", 100, 100, 50, 30);
        b = AddWidget("B", 200, 100, 50, 30);
        listener = AddListener();
    }
    std::shared_ptr<TButton> a, b;
    std::shared_ptr<TListener> listener;
};

TEST_F(ManagerTest, PressAndReleaseOnAWidgetFiresDownUpAndClick) {
    Queue().OnMove(vec2{110, 110}, 0);
    Click(vec2{110, 110});
    Frame();
    EXPECT_EQ(Lines("A "), (Lines_{"A enter -", "A down 1", "A up 1", "A click 0 110,110"}));
    EXPECT_EQ(Lines("listener "), (Lines_{"listener down A 1", "listener up A 1", "listener click A 1"}));
    EXPECT_TRUE(Lines("B ").empty());
    EXPECT_TRUE(input->WasPressed(KEY_MOUSE_LEFT));
    EXPECT_TRUE(input->WasReleased(KEY_MOUSE_LEFT));
    EXPECT_FALSE(input->IsButtonHeld(0));
    Frame();
    EXPECT_FALSE(input->WasPressed(KEY_MOUSE_LEFT));

    // The right button clicks with kind 1.
    Log().clear();
    Click(vec2{111, 111}, 1);
    Frame();
    EXPECT_EQ(Lines("A "), (Lines_{"A down 2", "A up 2", "A click 1 111,111"}));
    EXPECT_EQ(Lines("listener "), (Lines_{"listener down A 2", "listener up A 2", "listener click A 2"}));
}

TEST_F(ManagerTest, AReleaseAfterDraggingOntoAnotherWidgetFiresNoClick) {
    Queue().OnButtonDown(vec2{110, 110}, 0, 0);
    Queue().OnMove(vec2{210, 110}, 0);
    Queue().OnButtonUp(vec2{210, 110}, 0, 0);
    Frame();
    EXPECT_EQ(Lines("A "), (Lines_{"A enter -", "A down 1", "A leave B", "A up 1"}));
    // B gets no enter while A's proxy holds the button.
    EXPECT_TRUE(Lines("B ").empty());
    EXPECT_EQ(Lines("listener "), (Lines_{"listener down A 1", "listener up A 1", "listener click - 1"}));
    // The next move enters B.
    Log().clear();
    Queue().OnMove(vec2{211, 111}, 0);
    Frame();
    EXPECT_EQ(Log(), (Lines_{"B enter -"}));
}

TEST_F(ManagerTest, ADraggableWidgetsLeftClickComesFromItsTap) {
    a->extraKinds = {GESTURE_DRAG};
    Click(vec2{110, 110});
    Click(vec2{110, 110}, 1);
    Frame();
    // The left button's own click is withheld; the tap of the mouse
    // sequence clicks after the button-up. The right button clicks at once.
    EXPECT_EQ(Lines("A "), (Lines_{"A enter -", "A down 1", "A up 1", "A click 0 110,110", "A down 2", "A up 2",
                                   "A click 1 110,110"}));
    EXPECT_EQ(Lines("listener click"), (Lines_{"listener click A 1", "listener click A 2"}));
}

TEST_F(ManagerTest, RecognisedTapsClickDraggableWidgetsAndTouchedOnes) {
    a->extraKinds = {GESTURE_DRAG};
    Queue().OnMove(vec2{110, 110}, 0);
    Frame();
    Log().clear();
    // The mouse pointer's tap on a draggable widget is its left click.
    Manager().OnGesture(CWidgetsInputManager::kMouseSequence, vec2{111, 111});
    // A plain widget ignores the mouse tap (its click came with the button).
    Queue().OnMove(vec2{210, 110}, 0);
    Frame();
    Manager().OnGesture(CWidgetsInputManager::kMouseSequence, vec2{211, 111});
    // A contact sequence's tap is a touch click.
    Manager().BeginSequence(vec2{210, 110}, false);
    Manager().OnGesture(CWidgetsInputManager::kTouchSequence, vec2{212, 112});
    EXPECT_EQ(Lines("A click"), (Lines_{"A click 0 111,111"}));
    EXPECT_EQ(Lines("B click"), (Lines_{"B click 3 212,112"}));
    EXPECT_EQ(Lines("listener "), (Lines_{"listener click A 1", "listener tap B 212,112"}));
}

TEST_F(ManagerTest, ReleasingOverEmptySpaceStillTellsTheListeners) {
    Click(vec2{10, 10});
    Frame();
    EXPECT_EQ(Log(), (Lines_{"listener down - 1", "listener up - 1", "listener click - 1"}));
}

TEST_F(ManagerTest, ABlockedCategoryGetsNothing) {
    auto piece = AddWidget<TPiece>("P", 300, 100, 50, 30, "TPiece");
    CActiveWidgetsFilter& filter = Manager().GetFilter();
    filter.ClearEntry(WIDGET_CATEGORY_MINIGAME);
    filter.AddBlockedClass("CWidget", WIDGET_CATEGORY_MINIGAME);
    filter.AddAllowedClass("TPiece", WIDGET_CATEGORY_MINIGAME);
    Click(vec2{110, 110});
    Click(vec2{310, 110});
    Frame();
    EXPECT_TRUE(Lines("A ").empty());
    EXPECT_EQ(Lines("P "), (Lines_{"P enter -", "P down 1", "P up 1", "P click 0 310,110"}));
    EXPECT_EQ(Lines("listener click"), (Lines_{"listener click - 1", "listener click P 1"}));
    EXPECT_EQ(filter.GetDescription(), "MINIGAME");
    EXPECT_FALSE(input->AdmitsWidget(a));
    EXPECT_TRUE(input->AdmitsWidget(piece));
}

TEST_F(ManagerTest, WhileADialogIsOpenOnlyItsWidgetsArePicked) {
    auto dialog = AddWidget("Dialog", 0, 0, 1000, 1000);
    auto ok = AddWidget("Ok", 20, 20, 40, 20, "TButton", dialog);
    hierarchy->OpenDialog(dialog, 0.0f);
    // A lies over the dialog in the tree but the dialog is searched alone.
    while (dialog->MoveUp()) {
    }
    ASSERT_EQ(hierarchy->GetRoot()->GetChildIndex(dialog), 0);
    Click(vec2{110, 110});
    Click(vec2{30, 30});
    Frame();
    EXPECT_TRUE(Lines("A ").empty());
    EXPECT_EQ(Lines("Ok "), (Lines_{"Ok enter Dialog", "Ok down 1", "Ok up 1", "Ok click 0 30,30"}));
    EXPECT_EQ(Lines("Dialog down"), (Lines_{"Dialog down 1"}));
}

TEST_F(ManagerTest, KeysAndCharactersReachEveryWidgetOnceAndTheListeners) {
    Queue().OnKeyDown(36, 0);
    Queue().OnKeyDown(36, 0); // auto-repeat
    Queue().OnChar('a');
    Queue().OnKeyUp(36, 0);
    Queue().OnKeyUp(37, 0); // never went down: reaches nobody
    Frame();
    EXPECT_EQ(Lines("A "), (Lines_{"A key 36", "A char 97", "A keyup 36"}));
    EXPECT_EQ(Lines("B "), (Lines_{"B key 36", "B char 97", "B keyup 36"}));
    EXPECT_EQ(Lines("listener "), (Lines_{"listener key 36 0", "listener char 97", "listener keyup 36 0"}));
    EXPECT_TRUE(input->WasPressed(36));
    EXPECT_TRUE(input->WasReleased(36));
    EXPECT_FALSE(input->IsKeyHeld(36));
}

TEST_F(ManagerTest, ShiftAloneGivesOneKeyDownAndTheModifierMask) {
    // What the source sends for Shift: Shift down, Control up, Alt up.
    Queue().OnKeyDown(14, 2);
    Queue().OnKeyUp(13, 2);
    Queue().OnKeyUp(12, 2);
    Frame();
    EXPECT_EQ(Lines("listener "), (Lines_{"listener key 14 2"}));
    EXPECT_TRUE(input->IsShiftHeld());
    EXPECT_EQ(input->GetModifiers(), INPUT_MOD_SHIFT);
    // A key carrying Control in its mask brings Control down first.
    Log().clear();
    Queue().OnKeyDown(36, 6);
    Frame();
    EXPECT_EQ(Lines("listener "), (Lines_{"listener key 13 6", "listener key 36 6"}));
    // Changing the hierarchy resets everything, modifiers included.
    input->Update(nullptr);
    EXPECT_FALSE(input->IsShiftHeld());
    EXPECT_FALSE(input->IsControlHeld());
}

TEST_F(ManagerTest, WheelGoesToTheWidgetUnderThePointer) {
    Queue().OnMove(vec2{210, 110}, 0);
    Queue().OnWheel(-1.0f, 0);
    Frame();
    EXPECT_EQ(Lines("B wheel"), (Lines_{"B wheel -1,0"}));
    EXPECT_EQ(Lines("listener "), (Lines_{"listener wheel B -1,0"}));
}

TEST_F(ManagerTest, AResetAskedForDuringTheDrainRunsAfterIt) {
    a->onClick = [this] {
        Manager().Reset();
        Log().push_back("proxy " + std::string(Manager().GetMouseProxy() ? "kept" : "gone"));
    };
    Click(vec2{110, 110});
    Queue().OnChar('x');
    Frame();
    EXPECT_EQ(Lines("A "), (Lines_{"A enter -", "A down 1", "A up 1", "A click 0 110,110", "A char 120", "A leave -"}));
    EXPECT_EQ(Lines("proxy "), (Lines_{"proxy kept"}));
    EXPECT_EQ(Manager().GetMouseProxy(), nullptr);
}

TEST_F(ManagerTest, AResetOutsideTheDrainReleasesTheProxyAtOnceAndSafely) {
    Frame();
    a->onClick = [this] { Manager().Reset(); };
    Manager().OnPointerMove(vec2{110, 110}, 0);
    Manager().OnButtonDown(vec2{110, 110}, 0, 0);
    Manager().OnButtonUp(vec2{110, 110}, 0, 0);
    EXPECT_EQ(Lines("A "), (Lines_{"A enter -", "A down 1", "A up 1", "A click 0 110,110", "A leave -"}));
    EXPECT_EQ(Manager().GetMouseProxy(), nullptr);
}

TEST_F(ManagerTest, ClicksPickUpCarryAndPutDownAGrabbableWidget) {
    a->extraKinds = {GESTURE_GRAB};
    Click(vec2{110, 110});
    Frame();
    EXPECT_EQ(Lines("A "), (Lines_{"A enter -", "A down 1", "A up 1", "A grab start 110,110"}));
    EXPECT_FALSE(Manager().GetFilter().IsAllowed(a));
    EXPECT_EQ(a->GetInputMode(), INPUT_MODE_DRAGGED);
    EXPECT_EQ(Lines("listener gesture"), (Lines_{"listener gesture began A 2"}));

    Log().clear();
    Queue().OnMove(vec2{400, 300}, 0);
    Frame();
    EXPECT_EQ(Log(), (Lines_{"A grab update 400,300"}));

    Log().clear();
    Click(vec2{410, 310});
    Frame();
    // The proxy of the carried widget keeps the buttons although the pick
    // under the pointer finds nothing (the carried widget is blocked).
    EXPECT_EQ(Lines("A "), (Lines_{"A grab update 410,310", "A grab update 410,310", "A down 1",
                                   "A grab update 410,310", "A grab update 410,310", "A up 1", "A grab end 410,310"}));
    EXPECT_TRUE(Manager().GetFilter().IsAllowed(a));
    EXPECT_EQ(a->GetInputMode(), INPUT_MODE_DEFAULT);
    EXPECT_EQ(Lines("listener gesture"), (Lines_{"listener gesture ended A 2"}));
}

TEST_F(ManagerTest, AProgrammaticGrabBeginsAtTheEndOfTheDrain) {
    a->extraKinds = {GESTURE_GRAB};
    EXPECT_FALSE(Manager().GrabWithMouse(b));
    EXPECT_FALSE(Manager().GrabWithMouse(nullptr));
    EXPECT_TRUE(Manager().GrabWithMouse(a));
    Frame();
    EXPECT_EQ(Lines("A "), (Lines_{"A grab start 100,100"}));
    // A reset cancels the running grab through the proxy.
    Log().clear();
    Manager().Reset();
    EXPECT_EQ(Lines("A "), (Lines_{"A grab cancel"}));
    EXPECT_TRUE(Manager().GetFilter().IsAllowed(a));
}

TEST_F(ManagerTest, AHandedOverGrabRunsWithoutItsGrabStart) {
    a->extraKinds = {GESTURE_GRAB};
    EXPECT_FALSE(Manager().TransferGrab(b));
    EXPECT_TRUE(Manager().TransferGrab(a));
    Frame();
    EXPECT_EQ(Lines("A "), Lines_{}) << "no grab start";
    Log().clear();
    Queue().OnMove(vec2{400, 300}, 0);
    Frame();
    Click(vec2{410, 310});
    Frame();
    const Lines_ lines = Lines("A ");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "A grab update 400,300"), lines.end());
    EXPECT_EQ(lines.back(), "A grab end 410,310") << "the widget gets the grab's end";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "A grab start 100,100"), 0);
    // A later programmatic grab runs its start again.
    Log().clear();
    EXPECT_TRUE(Manager().GrabWithMouse(a));
    Frame();
    EXPECT_EQ(Lines("A "), (Lines_{"A grab start 100,100"}));
}

// A widget inside a board moved (and scaled) away from the scene's corner,
// given the mouse grab by a hand-over or a programmatic grab: the grab
// starts where the widget is in the scene, so it comes under the pointer
// and stays there, and it is put down on what lies under the pointer, not
// on what lies at the pointer plus the board's place.
TEST_F(ManagerTest, AWidgetHandedOverInsideAMovedOrScaledBoardRidesUnderThePointer) {
    struct Case {
        vec2 boardAt;
        float scale;
        bool handOver;
    };
    const Case cases[] = {
        {vec2{100, 100}, 1.0f, true}, {vec2{100, 100}, 1.0f, false}, {vec2{100, 100}, 2.0f, true},
        {vec2{400, 300}, 0.5f, true}, {vec2{400, 300}, 0.5f, false},
    };
    const vec2 local{20, 20};
    const vec2 pointer{600, 500};
    const vec2 drop{700, 450};
    auto target = AddWidget("T", drop.x - 5, drop.y - 5, 10, 10);
    auto decoy = AddWidget("D", 0, 0, 10, 10);
    auto board = AddWidget<CHierarchyObject2D>("Board", 0, 0, 60, 60, "CHierarchyObject2D");
    auto carried = AddWidget("C", local.x, local.y, 20, 20, "TButton", board);
    carried->carry = true;
    carried->extraKinds = {GESTURE_GRAB};
    for (const Case& c : cases) {
        const std::string label = Pos(c.boardAt) + " x" + Num(c.scale) + (c.handOver ? " hand-over" : " grab");
        Manager().Reset();
        board->SetPosition(c.boardAt);
        board->SetScale(vec2{c.scale, c.scale});
        carried->SetPosition(local);
        carried->droppedOn.reset();
        // Where the drop would land if the grip were taken from the
        // widget's place inside the board.
        const vec2 grip{c.boardAt.x + local.x * (c.scale - 1.0f), c.boardAt.y + local.y * (c.scale - 1.0f)};
        decoy->SetPosition(vec2{drop.x + grip.x - 5, drop.y + grip.y - 5});
        const vec2 at = carried->GetWorldPosition();
        Log().clear();
        ASSERT_TRUE(c.handOver ? Manager().TransferGrab(carried) : Manager().GrabWithMouse(carried)) << label;
        Frame();
        EXPECT_EQ(Lines("C grab start"), c.handOver ? Lines_{} : Lines_{"C grab start " + Pos(at)}) << label;
        EXPECT_EQ(carried->GetWorldPosition(), at) << label << ": nothing moves before the pointer does";
        Queue().OnMove(pointer, 0);
        Frame();
        EXPECT_EQ(carried->GetWorldPosition(), pointer) << label << ": the widget comes under the pointer";
        Click(drop);
        Frame();
        EXPECT_EQ(NameOf(carried->droppedOn.lock()), "T") << label;
        EXPECT_EQ(Lines("D "), Lines_{}) << label;
        EXPECT_EQ(carried->GetWorldPosition(), drop) << label << ": put down under the pointer";
        EXPECT_TRUE(Manager().GetFilter().IsAllowed(carried)) << label;
    }
}

TEST_F(ManagerTest, ListenersThatLeftTheHierarchyOrWereRemovedHearNothing) {
    auto second = AddListener();
    Manager().RemoveListener(listener);
    hierarchy->GetRoot()->RemoveChild(second);
    second->DetachFromHierarchy();
    EXPECT_TRUE(second->IsDetached());
    Click(vec2{110, 110});
    Frame();
    EXPECT_TRUE(Lines("listener ").empty());
}

TEST_F(ManagerTest, AWidgetMovingUnderARestingPointerIsEnteredOnAnIdleFrame) {
    Queue().OnPointerEnter();
    Queue().OnMove(vec2{310, 110}, 0);
    Frame();
    EXPECT_TRUE(Lines("A ").empty());
    a->SetPosition(vec2{300, 100});
    Frame();
    EXPECT_EQ(Lines("A "), (Lines_{"A enter -"}));
    // The widget leaving the hierarchy: the next move finds B and enters it.
    hierarchy->GetRoot()->RemoveChild(a);
    a->DetachFromHierarchy();
    Log().clear();
    Queue().OnMove(vec2{210, 110}, 0);
    Frame();
    EXPECT_EQ(Log(), (Lines_{"B enter -"}));
}

TEST_F(ManagerTest, AGestureRecordReachesTheSequenceWidgetAndTheListeners) {
    a->extraKinds = {GESTURE_PINCH};
    Frame();
    EXPECT_EQ(Manager().BeginSequence(vec2{110, 110}, false), CWidgetsInputManager::kTouchSequence);
    // A second contact joins the running sequence without picking again.
    EXPECT_EQ(Manager().BeginSequence(vec2{210, 110}, false), CWidgetsInputManager::kTouchSequence);
    std::set<int32_t> kinds;
    Manager().GetSequenceGestureKinds(CWidgetsInputManager::kTouchSequence, kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_TAP, GESTURE_PINCH}));
    SZoomGestureEventInfo zoom;
    zoom.state = GESTURESTATE_BEGAN;
    Manager().OnGestureBegan(CWidgetsInputManager::kTouchSequence, zoom);
    EXPECT_EQ(zoom.source, GESTURESOURCE_TOUCH);
    EXPECT_EQ(Log(), (Lines_{"A zoom start 0,0 0", "listener gesture began A 3"}));
    EXPECT_TRUE(Manager().GetSequenceProxy(CWidgetsInputManager::kTouchSequence)->IsInProgress(GESTURE_PINCH));
    Manager().EndSequence(CWidgetsInputManager::kTouchSequence);
    EXPECT_FALSE(Manager().IsSequenceTracked(CWidgetsInputManager::kTouchSequence));

    // Allowed gestures of the category in force narrow the sequence's kinds
    // (an entry with gesture rules alone is dropped by the next pick).
    Manager().GetFilter().SetAllowedGestures({GESTURE_TAP}, WIDGET_CATEGORY_TUTORIAL);
    Manager().GetFilter().AddAllowedClass("TButton", WIDGET_CATEGORY_TUTORIAL);
    Manager().BeginSequence(vec2{110, 110}, false);
    kinds.clear();
    Manager().GetSequenceGestureKinds(CWidgetsInputManager::kTouchSequence, kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_TAP}));
}

TEST_F(ManagerTest, AGrabEndHandlerThatKeepsTheWidgetRaisedLeavesItBlocked) {
    a->extraKinds = {GESTURE_GRAB};
    a->keepRaised = true;
    Click(vec2{110, 110});
    Click(vec2{400, 300});
    Frame();
    EXPECT_EQ(Lines("A grab end"), (Lines_{"A grab end 400,300"}));
    EXPECT_FALSE(Manager().GetFilter().IsAllowed(a));
    EXPECT_EQ(a->GetInputMode(), INPUT_MODE_DRAGGED);
}

class TCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t layer, const std::string& name) override {
        Log().push_back("cursor layer " + std::to_string(layer) + " '" + name + "'");
    }
    void Refresh() override { Log().push_back("cursor refresh"); }
    void HideCursorObject() override { Log().push_back("cursor hide"); }
};

TEST_F(ManagerTest, ThePointerEnteringAndLeavingAndTheActivationReachTheCursor) {
    Root().Services().cursor = std::make_shared<TCursor>();
    Queue().OnPointerEnter();
    Queue().OnPointerEnter();
    Queue().OnPointerLeave();
    Frame();
    EXPECT_EQ(Lines("cursor"), (Lines_{"cursor refresh", "cursor hide"}));
    Log().clear();
    Queue().OnDeactivate();
    Queue().OnPointerEnter();
    Queue().OnActivate();
    Frame();
    EXPECT_EQ(Lines("cursor"), (Lines_{"cursor layer 650000 'system'", "cursor layer 650000 ''"}));
    Root().Services().cursor.reset();
}

} // namespace
} // namespace InputTest
