// What reaches widgets, in which order, when synthetic input goes through the
// real input service: clicks of every kind, the switches that block or pass
// input, keys, and the drag with its layer and drop target.
#include "WidgetTestSupport.h"

#include <functional>

namespace WidgetTest {
namespace {

// Two watched widgets side by side: A at (100, 100) and B at (200, 100),
// 50 x 30 each.
class InputOrder : public WidgetFixture {
public:
    // Both widgets are watched, so an event that reaches the wrong one shows up in the log as
    // well.
    void SetUp() override {
        WidgetFixture::SetUp();
        a = Add("A", 100, 100, 50, 30);
        b = Add("B", 200, 100, 50, 30);
        Watch(a);
        Watch(b);
    }
    // Adds a widget and watches it. With a parent the place is relative to it; without one it is a
    // place in the root. Widgets added later lie above A and B where they overlap.
    std::shared_ptr<CWidget> Watched(const std::string& name, float x, float y, float w, float h,
                                     const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        std::shared_ptr<CWidget> widget = Add(name, x, y, w, h, parent);
        Watch(widget);
        return widget;
    }
    std::shared_ptr<CWidget> a, b;
};

// The general event comes before the one for the button at each stage, and the clicks follow only
// after both releases. The list stands above the table because the table copies it when the
// globals are initialised.
const Lines kLeftClickOnA = {"A OnMouseEnter",     "A OnMouseButtonDown",   "A OnMouseLeftButtonDown",
                             "A OnMouseButtonUp",  "A OnMouseLeftButtonUp", "A OnMouseClick",
                             "A OnMouseLeftClick", "A OnClick 110,110",     "A action"};

// One row: act sends or queues the input, and expected is the whole log without moves, so an event
// too many fails as well as a missing one.
struct OrderCase {
    const char* name;
    std::function<void(InputOrder&)> act;
    Lines expected;
};

class InputOrderTable : public InputOrder, public ::testing::WithParamInterface<OrderCase> {};

// The log without the pointer's moves over a widget on its way to a press.
Lines WithoutMoves() {
    // The searched text starts with the space after the widget's name. The other lines keep their
    // order.
    Lines lines;
    for (const std::string& line : Log()) {
        if (line.find(" OnMouseMoveOver") == std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

TEST_P(InputOrderTable, EventsArriveInOrder) {
    GetParam().act(*this);
    // Delivers what the act has only queued, as in the case that presses, moves off and releases.
    Frame();
    EXPECT_EQ(WithoutMoves(), GetParam().expected);
}

// OnClick and the widget's action come from the left button and from a tap. The right and middle
// buttons stop at their own click events.
const OrderCase kOrderCases[] = {
    {"LeftClick",
     [](InputOrder& f) {
         f.Click(vec2{110, 110});
     },
     kLeftClickOnA},
    {"RightClick",
     [](InputOrder& f) {
         f.Click(vec2{110, 110}, 1);
     },
     {"A OnMouseEnter", "A OnMouseButtonDown", "A OnMouseRightButtonDown", "A OnMouseButtonUp",
      "A OnMouseRightButtonUp", "A OnMouseClick", "A OnMouseRightClick"}},
    {"MiddleClick",
     [](InputOrder& f) {
         f.Click(vec2{110, 110}, 2);
     },
     {"A OnMouseEnter", "A OnMouseButtonDown", "A OnMouseMiddleButtonDown", "A OnMouseButtonUp",
      "A OnMouseMiddleButtonUp", "A OnMouseClick", "A OnMouseMiddleClick"}},
    {"TouchTap",
     [](InputOrder& f) {
         f.Tap(vec2{110, 110});
     },
     {"A OnTouchClick", "A OnClick 110,110", "A action"}},
    {"PressMoveOffRelease",
     [](InputOrder& f) {
         // The press ties the button to A: the release over B still goes to A, but makes no click
         // because the pointer has left. B hears nothing, not even the pointer entering.
         f.Queue().OnButtonDown(vec2{110, 110}, 0, 0);
         f.Queue().OnMove(vec2{210, 110}, 0);
         f.Queue().OnButtonUp(vec2{210, 110}, 0, 0);
     },
     {"A OnMouseEnter", "A OnMouseButtonDown", "A OnMouseLeftButtonDown", "A OnMouseLeave", "A OnMouseButtonUp",
      "A OnMouseLeftButtonUp"}},
    {"DisabledOverEnabled",
     [](InputOrder& f) {
         // A disabled widget swallows the input: it gets no events itself and keeps them from A
         // below.
         f.Watched("Cover", 100, 100, 50, 30)->SetEnabled(false);
         f.Click(vec2{110, 110});
         f.Tap(vec2{110, 110});
     },
     {}},
    {"NoInputOverEnabled",
     [](InputOrder& f) {
         // A widget without input is passed over instead, so A gets the click as if nothing lay
         // above it.
         f.Watched("Cover", 100, 100, 50, 30)->SetNoInput(true);
         f.Click(vec2{110, 110});
     },
     kLeftClickOnA},
    {"ChildrenOfADisabledPanelEvenOutsideIt",
     [](InputOrder& f) {
         auto panel = f.Watched("Panel", 300, 300, 50, 50);
         f.Watched("Inside", 10, 10, 20, 20, panel);
         // Lies at (400, 300) in the root, outside the panel that ends at 350. The second click
         // hits only this child, which is still blocked through its parent.
         f.Watched("Outside", 100, 0, 40, 40, panel);
         panel->SetEnabled(false);
         f.Click(vec2{315, 315});
         f.Click(vec2{410, 310});
     },
     {}},
    {"ChildrenOfANoInputPanelEvenOutsideIt",
     [](InputOrder& f) {
         auto panel = f.Watched("Panel", 300, 300, 50, 50);
         f.Watched("Outside", 100, 0, 40, 40, panel);
         panel->SetNoInput(true);
         // Hits the panel itself, which takes no input, so the expected lines all come from the
         // second click on the child.
         f.Click(vec2{310, 310});
         f.Click(vec2{410, 310});
     },
     {"Outside OnMouseEnter", "Outside OnMouseButtonDown", "Outside OnMouseLeftButtonDown", "Outside OnMouseButtonUp",
      "Outside OnMouseLeftButtonUp", "Outside OnMouseClick", "Outside OnMouseLeftClick", "Outside OnClick 410,310",
      "Outside action"}},
    {"ChildOfAHiddenPanelLetsTheClickThrough",
     [](InputOrder& f) {
         auto panel = f.Watched("Panel", 300, 300, 50, 50);
         // 300 - 200 and 300 - 200 + 0 put the child's corner at (100, 100), exactly over A. It
         // would take the click if hiding the panel did not hide it too.
         f.Watched("Child", -200, -200, 50, 30, panel); // over A
         panel->Hide();
         Log().clear();
         f.Click(vec2{110, 110});
     },
     kLeftClickOnA},
    {"DragWidgetClicksOnlyByTheMouseTap",
     [](InputOrder& f) {
         auto drag = f.AddLogged("D", 300, 100, 50, 30);
         drag->extraKinds = {GESTURE_DRAG};
         f.Watch(drag);
         Log().clear();
         // The left click arrives as the mouse sequence's tap, after the up.
         f.Click(vec2{310, 110});
     },
     {"D OnMouseEnter", "D OnMouseButtonDown", "D OnMouseLeftButtonDown", "D OnMouseButtonUp", "D OnMouseLeftButtonUp",
      "D OnMouseClick", "D OnMouseLeftClick", "D OnClick 310,110", "D action"}},
    {"GrabWidgetGetsNoLeftClick",
     [](InputOrder& f) {
         auto grab = f.AddLogged("G", 300, 100, 50, 30);
         // A widget that takes grabs gets the button events but neither the general nor the left
         // click. The same sequence starts a grab instead.
         grab->extraKinds = {GESTURE_GRAB};
         f.Watch(grab);
         Log().clear();
         f.Click(vec2{310, 110});
         // Handles the queued click first, so the gesture passed by hand afterwards comes last in
         // the log.
         f.Frame();
         f.Manager().OnGesture(CWidgetsInputManager::kMouseSequence, vec2{311, 111});
     },
     {"G OnMouseEnter", "G OnMouseButtonDown", "G OnMouseLeftButtonDown", "G OnMouseButtonUp", "G OnMouseLeftButtonUp",
      "G OnGrabStart layer 7 at 300,100"}},
};

INSTANTIATE_TEST_SUITE_P(Widget, InputOrderTable, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// Keys and characters are not bound by the switches that stop the pointer. Each event goes through
// all three widgets, a parent before its child, before the next one starts; 97 is the code of the
// letter a.
TEST_F(InputOrder, KeysAndCharactersReachHiddenDisabledAndNoInputWidgets) {
    auto hidden = AddLogged("Hidden", 0, 0, 10, 10);
    auto disabled = AddLogged("Disabled", 0, 0, 10, 10, hidden);
    auto noInput = AddLogged("NoInput", 0, 0, 10, 10);
    hidden->Hide();
    disabled->SetEnabled(false);
    noInput->SetNoInput(true);
    Log().clear();
    Queue().OnKeyDown(36, 0);
    Queue().OnChar('a');
    Queue().OnKeyUp(36, 0);
    Frame();
    EXPECT_EQ(Log(), (Lines{"Hidden key 36", "Disabled key 36", "NoInput key 36", "Hidden char 97", "Disabled char 97",
                            "NoInput char 97", "Hidden keyup 36", "Disabled keyup 36", "NoInput keyup 36"}));
}

// Walks one drag through the manager by hand, step by step, so the layer, the place and the drop
// target can be checked between the steps.
TEST_F(InputOrder, ADraggedWidgetTakesLayerThirteenAndComesBackToItsOwn) {
    auto dragged = AddLogged("D", 300, 100, 50, 30);
    dragged->extraKinds = {GESTURE_DRAG};
    // A layer of its own that differs from 13, so both the change and the return can be seen.
    dragged->SetLayer(5);
    Watch(dragged);
    auto target = AddLogged("T", 490, 390, 80, 80);
    // The target lies below the dragged widget in the tree.
    while (target->MoveUp()) {
    }
    // The mouse sequence has to be over the widget before the gesture begins, since the record
    // names no widget.
    Queue().OnMove(vec2{310, 110}, 0);
    Frame();
    Log().clear();

    const int32_t mouse = CWidgetsInputManager::kMouseSequence;
    SDragGestureEventInfo record;
    record.state = GESTURESTATE_BEGAN;
    record.position = vec2{310, 110};
    Manager().OnGestureBegan(mouse, record);
    // The test never sets the source; the manager fills it in from the sequence it is given.
    EXPECT_EQ(record.source, GESTURESOURCE_MOUSE);
    // The start event still logs layer 5, so the layer is raised after that event and not before
    // it.
    EXPECT_EQ(dragged->GetLayer(), 13);
    // The widget follows the pointer with the offset taken at the start; the
    // target is the widget under the dragged widget's place.
    record.state = GESTURESTATE_CHANGED;
    // The pointer took hold 10 right of and 10 below the corner, so 510, 410 puts the widget at
    // 500, 400. That is inside the target, which starts at 490, 390.
    record.position = vec2{510, 410};
    Manager().OnGestureChanged(mouse, record);
    record.position = vec2{512, 411};
    Manager().OnGestureChanged(mouse, record);
    record.state = GESTURESTATE_ENDED;
    record.position = vec2{515, 415};
    Manager().OnGestureEnded(mouse, record);
    // The moves also log a change of the position. These lines are dropped so that the order of
    // the drag and target events stands out.
    std::erase_if(Log(), [](const std::string& line) { return line == "D changed Position"; });
    EXPECT_EQ(Log(),
              (Lines{"D OnDragStart layer 5 at 300,100", "T target enter D", "D OnDragUpdate layer 13 at 500,400",
                     "T target over D", "D OnDragUpdate layer 13 at 502,401", "D OnDragEnd layer 13 at 505,405",
                     "T target drop D"}));
    EXPECT_EQ(dragged->GetLayer(), 5);
    // The target is also handed back in the record, for whoever passed the end of the gesture in.
    EXPECT_EQ(record.dropTarget, target);

    // A cancelled drag also gives the layer back.
    Log().clear();
    // The widget stayed where it was dropped, at 505, 405, so the pointer has to be there for the
    // second drag.
    Queue().OnMove(vec2{510, 410}, 0);
    Frame();
    Log().clear();
    // A fresh record, so the drop target and state of the first drag are not carried into this
    // one.
    record = SDragGestureEventInfo();
    record.state = GESTURESTATE_BEGAN;
    record.position = vec2{510, 410};
    Manager().OnGestureBegan(mouse, record);
    EXPECT_EQ(dragged->GetLayer(), 13);
    record.state = GESTURESTATE_CANCELLED;
    Manager().OnGestureCancelled(mouse, record);
    // The cancel is logged while the widget is still on layer 13, and only then is the layer given
    // back. The target gets no event.
    EXPECT_EQ(Log(), (Lines{"D OnDragStart layer 5 at 505,405", "D OnDragCancel layer 13 at 505,405"}));
    EXPECT_EQ(dragged->GetLayer(), 5);
}

// Kinds other than drag and grab have no events for the action lists. The widget's own handlers
// are called, which the log shows as gesture lines.
TEST_F(InputOrder, GesturesOfOtherKindsReachTheHandlersWithoutEvents) {
    auto widget = AddLogged("P", 300, 100, 50, 30);
    // The manager delivers only the kinds a widget has registered, so the press is asked for here
    // and the flick is left out.
    widget->extraKinds = {GESTURE_PRESS};
    Watch(widget);
    Queue().OnMove(vec2{310, 110}, 0);
    Frame();
    Log().clear();
    SGestureEvent press;
    press.kind = GESTURE_PRESS;
    press.state = GESTURESTATE_BEGAN;
    Manager().OnGestureBegan(CWidgetsInputManager::kMouseSequence, press);
    press.state = GESTURESTATE_ENDED;
    Manager().OnGestureEnded(CWidgetsInputManager::kMouseSequence, press);
    SGestureEvent flick;
    flick.kind = GESTURE_FLICK; // not registered: never delivered
    flick.state = GESTURESTATE_FIRED;
    Manager().OnGestureEvent(CWidgetsInputManager::kMouseSequence, flick);
    press.state = GESTURESTATE_FIRED;
    // The same call with a registered kind gets through, so the missing line for the flick comes
    // from its kind and not from the way it was sent.
    Manager().OnGestureEvent(CWidgetsInputManager::kMouseSequence, press);
    EXPECT_EQ(Log(), (Lines{"P gesture start 8", "P gesture end 8", "P gesture fired 8"}));
}

} // namespace
} // namespace WidgetTest
