// Gestures from scripted contacts, the whole way: queued contacts (and the
// left button), the input service's drain and contact tracking, the gesture
// sequences and their recognisers, the widget input manager and the
// widget's proxy, over a real hierarchy. Every script step is queued at its
// own time on the input clock and drained in a frame of its own; an idle
// step is a frame without events. At 96 dots per inch a centimetre is
// 37.795 units: a tap tolerates 15.118, a drag starts beyond 3.780, a flick
// beyond 7.559, a pinch beyond 3.780 and a press tolerates 18.898.
#include "InputTestSupport.h"

#include "input/GestureRecognizer.h"
#include "input/GestureSequence.h"
#include "input/GestureRecognizers.h"
#include "input/InputEventsProxy.h"

#include <sstream>

namespace InputTest {
namespace {

using Lines_ = std::vector<std::string>;

// A static local handed out by reference, so SetUp and Play set the time by assigning to it. The
// value outlives a test, which is why SetUp puts it back to 1000.
uint32_t& Now() {
    static uint32_t now = 0;
    return now;
}

// SetInputClock takes a plain function. This one reads Now() at every call, so a new time counts
// from the next reading on.
uint32_t ScriptClock() { return Now(); }

enum class EStep { Down, Move, Up, Cancel, Idle, MouseDown, MouseMove, MouseUp };

// Play reads the id for touch steps alone; an idle step uses its time and nothing else.
struct SStep {
    EStep what;
    int32_t id;
    float x, y;
    uint32_t time;
};

SStep Down(int32_t id, float x, float y, uint32_t t) { return {EStep::Down, id, x, y, t}; }
SStep Move(int32_t id, float x, float y, uint32_t t) { return {EStep::Move, id, x, y, t}; }
SStep Up(int32_t id, float x, float y, uint32_t t) { return {EStep::Up, id, x, y, t}; }
SStep CancelTouch(int32_t id, float x, float y, uint32_t t) { return {EStep::Cancel, id, x, y, t}; }
SStep Idle(uint32_t t) { return {EStep::Idle, 0, 0, 0, t}; }
// Mouse events go to the queue without an id, so the -2 is never read.
SStep MouseDown(float x, float y, uint32_t t) { return {EStep::MouseDown, -2, x, y, t}; }
SStep MouseMove(float x, float y, uint32_t t) { return {EStep::MouseMove, -2, x, y, t}; }
SStep MouseUp(float x, float y, uint32_t t) { return {EStep::MouseUp, -2, x, y, t}; }

struct GestureFixture : public InputFixture {
    // The clock stands at 1000 before the first frame, also for a test that scripts no times, such
    // as the one with the emulation keys.
    void SetUp() override {
        InputFixture::SetUp();
        Now() = 1000;
        SetInputClock(&ScriptClock);
    }
    // The base's teardown runs one more input update, so the script clock stays installed until
    // that is done.
    void TearDown() override {
        InputFixture::TearDown();
        SetInputClock(nullptr);
    }

    // Gives each step its own frame even when two steps carry the same time: a move and an up at
    // 1050 reach the recognisers in two frames with no time between them.
    void Play(const std::vector<SStep>& steps) {
        for (const SStep& step : steps) {
            // The time is set before the event is queued, so the queue and the drain in Frame()
            // read the same clock value.
            Now() = step.time;
            const vec2 at{step.x, step.y};
            switch (step.what) {
            case EStep::Down:
                Queue().OnTouchBegin(step.id, at, true);
                break;
            case EStep::Move:
                Queue().OnTouchMove(step.id, at, true);
                break;
            case EStep::Up:
                Queue().OnTouchEnd(step.id, at, true);
                break;
            case EStep::Cancel:
                Queue().OnTouchCancel(step.id, at, true);
                break;
            case EStep::Idle:
                break;
            case EStep::MouseDown:
                Queue().OnButtonDown(at, 0, 0);
                break;
            case EStep::MouseMove:
                Queue().OnMove(at, 0);
                break;
            case EStep::MouseUp:
                Queue().OnButtonUp(at, 0, 0);
                break;
            }
            Frame();
        }
    }
    // Returns null both when no such sequence runs and when the sequence has no recogniser of this
    // kind. The sequence itself is held just for the length of the call.
    std::shared_ptr<IGestureRecognizer> Recognizer(int32_t sequence, int32_t kind) const {
        std::shared_ptr<CGestureSequence> running = input->GetSequence(sequence);
        return running ? running->FindRecognizer(kind) : nullptr;
    }
};

// The first words of each line.
Lines_ Heads(const Lines_& lines, size_t words) {
    // With words = 3, "W zoom start 205,200 1" becomes "W zoom start"; a line with fewer words is
    // kept whole. The number and order of the lines stay the same.
    Lines_ heads;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string head, word;
        for (size_t i = 0; i < words && in >> word; ++i)
            head += (i ? " " : "") + word;
        heads.push_back(head);
    }
    return heads;
}

// --- one widget, one gesture: the table ---------------------------------------------------------

struct SGestureCase {
    // Names the case in a failure message, since all cases run in one test.
    const char* name;
    std::set<int32_t> kinds; // besides the tap every widget has
    // Times are absolute and the first touch is at 1000, so an up at 1600 comes after 600 ms and
    // still makes a tap, while one at 1601 does not.
    std::vector<SStep> script;
    // Compared as a whole and in order; an empty list means that the widget must receive nothing
    // at all.
    Lines_ expected; // what the widget receives
};

// Expected lines are whole log lines as TButton writes them, beginning with the widget's name. A
// flick is reported where its touch went down, but its velocity is measured from the move that set
// it going: from 160,150 at 1050 to 230,152 at 1150 is 70 and 2 units in 0.1 s, hence 700,20. When
// no time lies between that move and the release, the velocity is 0,0.
const std::vector<SGestureCase>& GestureCases() {
    // Scale and rotation count from the move that starts them, not from the touch-down. In the
    // pinch the distance is 110 at the start and 120 at the update, so the scale is 120 / 110 =
    // 1.09091, and the position is the middle of both touches, (150 + 270) / 2 = 210. In the
    // rotation the angle goes from atan2(-20, 100) = -0.1974 to atan2(-50, 90) = -0.5071, a turn
    // of -0.3097. A turn of 9 degrees starts nothing, one of 11.3 does.
    static const std::vector<SGestureCase> cases = {
        {"tap within 15 units and 600 ms",
         {},
         {Down(1, 150, 150, 1000), Move(1, 165, 150, 1300), Up(1, 165, 150, 1600)},
         {"W click 3 150,150"}},
        {"tap moved 15.2 units", {}, {Down(1, 150, 150, 1000), Move(1, 165.2f, 150, 1100), Up(1, 150, 150, 1200)}, {}},
        {"tap released 601 ms later", {}, {Down(1, 150, 150, 1000), Up(1, 150, 150, 1601)}, {}},
        {"tap outlived by an idle frame", {}, {Down(1, 150, 150, 1000), Idle(1601), Up(1, 150, 150, 1602)}, {}},
        {"tap of a cancelled touch", {}, {Down(1, 150, 150, 1000), CancelTouch(1, 150, 150, 1100)}, {}},

        {"press begins at once and ends with the touch",
         {GESTURE_PRESS},
         {Down(1, 150, 150, 1000), Up(1, 160, 150, 1200)},
         {"W gesture began 8 150,150", "W gesture ended 8 160,150", "W click 3 150,150"}},
        {"press moved 19 units is cancelled",
         {GESTURE_PRESS},
         {Down(1, 150, 150, 1000), Move(1, 169, 150, 1100), Up(1, 169, 150, 1200)},
         {"W gesture began 8 150,150", "W gesture cancelled 8"}},

        {"long press waits for the tap to fail",
         {GESTURE_LONG_PRESS},
         {Down(1, 150, 150, 1000), Idle(1301), Idle(1601), Up(1, 150, 150, 1700)},
         {"W gesture began 7 150,150", "W gesture ended 7 150,150"}},
        {"long press released at 300 ms",
         {GESTURE_LONG_PRESS},
         {Down(1, 150, 150, 1000), Idle(1300), Up(1, 150, 150, 1300)},
         {"W click 3 150,150"}},

        {"flick",
         {GESTURE_FLICK},
         {Down(1, 150, 150, 1000), Move(1, 160, 150, 1050), Move(1, 200, 152, 1100), Up(1, 230, 152, 1150)},
         {"W gesture 6 150,150 v 700,20"}},
        {"flick turning by 40 degrees",
         {GESTURE_FLICK},
         {Down(1, 150, 150, 1000), Move(1, 160, 150, 1050), Move(1, 200, 190, 1100), Up(1, 230, 220, 1150)},
         {}},
        {"flick ending in the millisecond it began moving",
         {GESTURE_FLICK},
         {Down(1, 150, 150, 1000), Move(1, 170, 150, 1050), Up(1, 170, 150, 1050)},
         {"W gesture 6 150,150 v 0,0"}},
        {"flick straight up, wobbling across the vertical",
         {GESTURE_FLICK},
         {Down(1, 150, 250, 1000), Move(1, 150.5f, 240, 1020), Move(1, 149.5f, 200, 1040), Up(1, 149.5f, 180, 1060)},
         {"W gesture 6 150,250 v -25,-1500"}},
        {"flick shorter than the tap's tolerance is a tap",
         {GESTURE_FLICK},
         {Down(1, 150, 150, 1000), Move(1, 160, 150, 1050), Up(1, 162, 150, 1100), Idle(1200)},
         {"W click 3 150,150"}},
        {"flick longer than 1000 ms",
         {GESTURE_FLICK},
         {Down(1, 150, 150, 1000), Move(1, 170, 150, 1050), Up(1, 190, 150, 2001)},
         {}},

        {"pinch",
         {GESTURE_PINCH},
         {Down(1, 150, 200, 1000), Down(2, 250, 200, 1010), Move(2, 260, 200, 1100), Move(2, 270, 200, 1150),
          Up(2, 270, 200, 1200), Up(1, 150, 200, 1210)},
         {"W zoom start 205,200 1", "W zoom update 210,200 1.09091", "W zoom end 210,200 1.09091"}},
        {"pinch of touches less than a unit apart",
         {GESTURE_PINCH},
         {Down(1, 150, 150, 1000), Down(2, 150.5f, 150, 1010), Move(2, 170, 150, 1100), Up(2, 170, 150, 1200)},
         {}},
        {"pinch changing by 3.7 units",
         {GESTURE_PINCH},
         {Down(1, 150, 200, 1000), Down(2, 250, 200, 1010), Move(2, 253.7f, 200, 1100), Up(2, 253.7f, 200, 1200)},
         {}},
        {"pinch that waits more than 1000 ms",
         {GESTURE_PINCH},
         {Down(1, 150, 200, 1000), Down(2, 250, 200, 1010), Move(2, 251, 200, 2011), Move(2, 270, 200, 2020)},
         {}},

        {"rotation",
         {GESTURE_ROTATION},
         {Down(1, 150, 200, 1000), Down(2, 250, 200, 1010), Move(2, 250, 180, 1100), Move(2, 240, 150, 1150),
          Up(2, 240, 150, 1200)},
         {"W rotate start 200,190 0", "W rotate update 195,175 -0.309703", "W rotate end -0.309703"}},
        {"rotation by 9 degrees",
         {GESTURE_ROTATION},
         {Down(1, 150, 200, 1000), Down(2, 250, 200, 1010), Move(2, 250, 184.2f, 1100), Up(2, 250, 184.2f, 1200)},
         {}},
        {"touches side by side wobbling across the horizontal",
         {GESTURE_ROTATION},
         {Down(1, 150, 200, 1000), Down(2, 250, 200, 1010), Move(2, 250, 200.5f, 1100), Move(2, 250, 199.5f, 1150),
          Up(2, 250, 199.5f, 1200)},
         {}},

        {"drag waits for the tap to fail",
         {GESTURE_DRAG},
         {Down(1, 150, 150, 1000), Move(1, 153.7f, 150, 1050), Move(1, 154, 150, 1100), Move(1, 170, 150, 1150),
          Up(1, 170, 150, 1200)},
         {"W drag start 150,150", "W drag update 170,150", "W drag end on -"}},
        {"drag whose first move, far enough, comes after 1000 ms",
         {GESTURE_DRAG},
         {Down(1, 150, 150, 1000), Move(1, 170, 150, 2100), Up(1, 170, 150, 2200)},
         {"W drag start 150,150", "W drag update 170,150", "W drag end on -"}},
        {"drag waits for the press to be cancelled",
         {GESTURE_DRAG, GESTURE_PRESS},
         {Down(1, 150, 150, 1000), Move(1, 160, 150, 1050), Move(1, 170, 150, 1100), Up(1, 170, 150, 1200)},
         {"W gesture began 8 150,150", "W gesture cancelled 8", "W drag start 150,150", "W drag update 170,150",
          "W drag end on -"}},
        {"drag still after 1000 ms",
         {GESTURE_DRAG},
         {Down(1, 150, 150, 1000), Idle(2001), Move(1, 170, 150, 2050), Up(1, 170, 150, 2100)},
         {}},

        {"first touch",
         {GESTURE_FIRST_TOUCH},
         {Down(1, 150, 150, 1000), Up(1, 150, 150, 1100)},
         {"W gesture 5 150,150", "W click 3 150,150"}},
        {"four-finger tap",
         {GESTURE_FOUR_FINGER_TAP},
         {Down(1, 150, 150, 1000), Down(2, 160, 150, 1001), Down(3, 170, 150, 1002), Down(4, 180, 150, 1003),
          Up(1, 150, 150, 1100), Up(2, 160, 150, 1101), Up(3, 170, 150, 1102), Up(4, 180, 150, 1103)},
         {"W gesture 10 150,150"}},
        {"three-finger tap",
         {GESTURE_FOUR_FINGER_TAP},
         {Down(1, 150, 150, 1000), Down(2, 160, 150, 1001), Down(3, 170, 150, 1002), Up(1, 150, 150, 1100)},
         {}},
        {"simple touch",
         {GESTURE_SIMPLE_TOUCH},
         {Down(1, 150, 150, 1000), Move(1, 160, 150, 1100), Up(1, 160, 150, 1200)},
         {"W gesture began 9 150,150", "W gesture changed 9 160,150", "W gesture ended 9 160,150",
          "W click 3 150,150"}},
    };
    return cases;
}

// The cases share one input service and each script begins again at 1000, so the clock steps back
// between them. Each case therefore has to end with no sequence and no contact left, or the
// leftover would take part in the next script.
TEST_F(GestureFixture, ScriptedContactsGiveTheirGestures) {
    for (const SGestureCase& c : GestureCases()) {
        SCOPED_TRACE(c.name);
        auto widget = AddWidget("W", 100, 100, 200, 200);
        widget->extraKinds = c.kinds;
        // Drops what adding the widget or ending the case before may have logged, so the
        // comparison sees the script's lines alone.
        Log().clear();
        Play(c.script);
        EXPECT_EQ(Log(), c.expected);
        // Every script ends with its sequence over, nothing left running.
        for (int32_t id : {1, 2, 3, 4}) {
            // Lifts touches that the script left down, such as fingers 2 and 3 of the three-finger
            // tap; for the others the up finds no contact to end. Now() + 1 is worked out before
            // Play sets the clock, so each up comes one millisecond after the step before it.
            Play({Up(id, 150, 150, Now() + 1)});
        }
        // 2000 ms without events is longer than the 600 and 1000 ms limits, so a recogniser still
        // waiting for time to pass gives up here.
        Play({Idle(Now() + 2000)});
        EXPECT_EQ(input->GetSequenceCount(), 0u);
        EXPECT_FALSE(input->HasContacts());
        // The next case puts another W on the same spot. The old one has to be out of the
        // hierarchy, or it would still lie under the contact.
        hierarchy->GetRoot()->RemoveChild(widget);
        widget->DetachFromHierarchy();
    }
}

// --- sequences and their arbitration -------------------------------------------------------------

struct DragFixture : public GestureFixture {
    // A covers x from 100 to 150, B from 200 to 250 and C from 300 to 350, all with y from 100 to
    // 130. Here A alone gets the drag; B and C serve as drop targets. The log is cleared last, so
    // a test starts from an empty one.
    void SetUp() override {
        GestureFixture::SetUp();
        a = AddWidget("A", 100, 100, 50, 30);
        b = AddWidget("B", 200, 100, 50, 30);
        c = AddWidget("C", 300, 100, 50, 30);
        a->extraKinds = {GESTURE_DRAG};
        listener = AddListener();
        Log().clear();
    }
    // What A, B and C receive of a drag from A across B onto C.
    static const Lines_& Across() {
        // The move to 130 is 20 units from the touch, past the tap's 15.118, so the drag starts.
        // It is reported at 110,110, where the contact went down, and then updated to 130,110. At
        // each later move the targets hear of it before A does: leave, enter or over, then A's
        // update. At the release the order turns: A's end names C, and C gets the drop after that.
        static const Lines_ lines = {
            "A drag start 110,110",  "A drag update 130,110", "B drop enter A", "A drag update 220,120",
            "B drop over A",         "A drag update 225,120", "B drop leave A", "C drop enter A",
            "A drag update 320,120", "A drag end on C",       "C drop A"};
        return lines;
    }
    // The log without the lines that begin with one of the prefixes.
    static Lines_ Without(std::initializer_list<const char*> prefixes) {
        Lines_ kept;
        for (const std::string& line : Log()) {
            bool drop = false;
            // With position 0, rfind looks at the start of the line alone, so a prefix that turns
            // up further on does not drop the line.
            for (const char* prefix : prefixes)
                drop = drop || line.rfind(prefix, 0) == 0;
            if (!drop)
                kept.push_back(line);
        }
        return kept;
    }
    // Held until the fixture is destroyed, which is after TearDown has unloaded the hierarchy.
    std::shared_ptr<TButton> a, b, c;
    std::shared_ptr<TListener> listener;
};

TEST_F(DragFixture, AContactDragsAcrossBOntoC) {
    Play({Down(1, 110, 110, 1000), Move(1, 130, 110, 1050), Move(1, 220, 120, 1100), Move(1, 225, 120, 1150),
          Move(1, 320, 120, 1200)});
    // Checked between two Play calls because both values go back once the contact lifts: during
    // the drag the filter shuts A out and A is in the dragged mode.
    EXPECT_FALSE(Manager().GetFilter().IsAllowed(a));
    EXPECT_EQ(a->GetInputMode(), INPUT_MODE_DRAGGED);
    Play({Up(1, 320, 120, 1250)});
    EXPECT_EQ(Without({"listener"}), Across());
    // Kind 1 is the drag. Its changes are missing here because the listener's logChanges is off.
    EXPECT_EQ(Lines("listener gesture"), (Lines_{"listener gesture began A 1", "listener gesture ended A 1"}));
    EXPECT_TRUE(Manager().GetFilter().IsAllowed(a));
    EXPECT_EQ(a->GetInputMode(), INPUT_MODE_DEFAULT);
    // The finished sequence is gone and the manager tracks it no more.
    EXPECT_EQ(input->GetSequenceCount(), 0u);
    EXPECT_FALSE(Manager().IsSequenceTracked(CWidgetsInputManager::kTouchSequence));
}

TEST_F(DragFixture, TheMouseDragsAcrossBOntoCWithoutAClick) {
    // No move leads to 320,120. The release itself brings a pointer move, so C still gets its
    // enter and A its last update before the end.
    Play({MouseDown(110, 110, 1000), MouseMove(130, 110, 1050), MouseMove(220, 120, 1100), MouseMove(225, 120, 1150),
          MouseUp(320, 120, 1200)});
    // The mouse also gives A enter, down and up lines, which a touch does not. With those taken
    // out, the drag must match the contact's line for line.
    EXPECT_EQ(Without({"listener", "A enter", "A down", "A up"}), Across());
    EXPECT_EQ(Lines("A up"), (Lines_{"A up 1"}));
    // The up reaches A, but a press that became a drag must not count as a click as well.
    EXPECT_EQ(Lines("listener click"), Lines_{});
    EXPECT_EQ(input->GetSequence(CWidgetsInputManager::kMouseSequence), nullptr);
}

TEST_F(DragFixture, AResetCancelsTheRunningDrag) {
    Play({Down(1, 110, 110, 1000), Move(1, 130, 110, 1050)});
    // Leaves just what the reset itself reports.
    Log().clear();
    input->Reset();
    // No frame runs in between, so Reset has to deliver the cancel before it returns. The whole
    // log is compared, so a cancelled line from the listener would fail the test too.
    EXPECT_EQ(Log(), (Lines_{"A drag cancel"}));
    EXPECT_TRUE(Manager().GetFilter().IsAllowed(a));
    EXPECT_EQ(input->GetSequenceCount(), 0u);
    // The rest of the contact reaches no sequence.
    Log().clear();
    Play({Move(1, 220, 120, 1100), Up(1, 220, 120, 1150)});
    EXPECT_TRUE(Lines("A ").empty());
}

TEST_F(DragFixture, AMouseDragWaitsUntilTheTapHasFailed) {
    // 5 units: enough for the drag, not too much for the tap.
    Play({MouseDown(110, 110, 1000), MouseMove(115, 110, 1050)});
    // Asserted first because Recognizer can return null and the next lines use the result.
    ASSERT_NE(Recognizer(CWidgetsInputManager::kMouseSequence, GESTURE_DRAG), nullptr);
    // Recognised is not yet fired: the drag has met its own condition, but it has to wait as long
    // as the tap is possible.
    EXPECT_EQ(Recognizer(CWidgetsInputManager::kMouseSequence, GESTURE_DRAG)->GetState(), RECOGNIZER_RECOGNIZED);
    EXPECT_EQ(Recognizer(CWidgetsInputManager::kMouseSequence, GESTURE_TAP)->GetState(), RECOGNIZER_POSSIBLE);
    EXPECT_TRUE(Lines("A drag").empty());
    // The tap runs out of time in a frame without events; the drag begins.
    Play({Idle(1601)});
    // The tap fails 601 ms after the press and the waiting drag fires in that same frame. It
    // starts at 110,110 and catches up with the pointer at once, without a new move.
    EXPECT_EQ(Lines("A drag"), (Lines_{"A drag start 110,110", "A drag update 115,110"}));
}

TEST_F(DragFixture, AMouseClickMakesASequenceOfOneTapThatEndsInTheSameFrame) {
    Play({MouseDown(210, 110, 1000)});
    // This reference keeps the sequence alive past its end, so the recogniser's final state can
    // still be read after the release.
    std::shared_ptr<CGestureSequence> sequence = input->GetSequence(CWidgetsInputManager::kMouseSequence);
    ASSERT_NE(sequence, nullptr);
    // B has no extra kinds, so its tap is alone. This is an assertion because the next lines index
    // the list.
    ASSERT_EQ(sequence->GetRecognizers().size(), 1u);
    EXPECT_EQ(sequence->GetRecognizers()[0]->GetKind(), GESTURE_TAP);
    EXPECT_EQ(sequence->GetRecognizers()[0]->GetContext(), CWidgetsInputManager::kMouseSequence);
    Play({MouseUp(210, 110, 1100)});
    // With the mouse a fired tap leads to the button's click, logged with kind 0, where a touch
    // gives a click of kind 3.
    EXPECT_EQ(sequence->GetRecognizers()[0]->GetState(), RECOGNIZER_FIRED);
    // The last holder ends it at the manager.
    sequence.reset();
    EXPECT_EQ(input->GetSequence(CWidgetsInputManager::kMouseSequence), nullptr);
    EXPECT_FALSE(Manager().IsSequenceTracked(CWidgetsInputManager::kMouseSequence));
    // The tap fired and B, which cannot be dragged, took the button's click.
    EXPECT_EQ(Lines("B "), (Lines_{"B enter -", "B down 1", "B up 1", "B click 0 210,110"}));
}

TEST_F(DragFixture, MouseTapsPickUpAndPutDownAWidgetThatCanBeDraggedAndGrabbed) {
    // RegisterGestureKinds reads extraKinds when it is called, so a change made before the press
    // counts.
    a->extraKinds = {GESTURE_DRAG, GESTURE_GRAB};
    Play({MouseDown(110, 110, 1000), MouseUp(110, 110, 1100)});
    // The first tap lifts A instead of clicking it, so there is no click line.
    EXPECT_EQ(Lines("A "), (Lines_{"A enter -", "A down 1", "A up 1", "A grab start 110,110"}));
    // The mouse sequence leaves the grab to the clicks.
    EXPECT_EQ(input->GetSequenceCount(), 0u);
    Log().clear();
    // 200,200 lies outside all three widgets, and carry is off, so A has not moved there. A still
    // gets the down and up lines because it is held. The move gives one update, the press and the
    // release two each, five in all.
    Play({MouseMove(200, 200, 1200), MouseDown(200, 200, 1300), MouseUp(200, 200, 1400)});
    // Every pointer move carries the held widget (a button event brings the
    // queue's move and the drain's own); the second tap puts it down.
    EXPECT_EQ(Lines("A "),
              (Lines_{"A grab update 200,200", "A grab update 200,200", "A grab update 200,200", "A down 1",
                      "A grab update 200,200", "A grab update 200,200", "A up 1", "A grab end 200,200"}));
    EXPECT_TRUE(Manager().GetFilter().IsAllowed(a));
}

TEST_F(DragFixture, ASecondFingerAfterThePruneStartsANewSequenceOnItsOwnWidget) {
    Play({Down(1, 110, 110, 1000)});
    ASSERT_NE(input->GetSequence(CWidgetsInputManager::kTouchSequence), nullptr);
    // The first finger rests: its tap and drag fail, the sequence ends.
    Play({Idle(2001)});
    // The finger has rested for 1001 ms, past the tap's 600 and the drag's 1000, and with both
    // failed nothing keeps the sequence running.
    EXPECT_EQ(input->GetSequenceCount(), 0u);
    // Finger 1 is down all this time, yet finger 2 gets a pick of its own and finds B. The late up
    // of finger 1 adds no line.
    Play({Down(2, 210, 110, 2100), Up(2, 210, 110, 2200), Up(1, 110, 110, 2300)});
    EXPECT_EQ(Log(), (Lines_{"B click 3 210,110", "listener tap B 210,110"}));
}

TEST_F(DragFixture, ASecondFingerWhileTheSequenceRunsJoinsItWithoutAPick) {
    // At 1050 A's tap and drag are both undecided, so finger 2 goes into A's sequence although it
    // lands on B.
    Play({Down(1, 110, 110, 1000), Down(2, 210, 110, 1050), Up(2, 210, 110, 1100), Up(1, 110, 110, 1150)});
    // The tap followed the first finger and failed at the second.
    EXPECT_TRUE(Lines("B ").empty());
    EXPECT_TRUE(Lines("A ").empty());
    EXPECT_EQ(input->GetSequenceCount(), 0u);
}

TEST_F(GestureFixture, PinchAndRotationRunTogetherAndTheSimpleTouchIsCancelled) {
    auto widget = AddWidget("W", 100, 100, 200, 200);
    widget->extraKinds = {GESTURE_PINCH, GESTURE_ROTATION, GESTURE_SIMPLE_TOUCH};
    // The first move of finger 2 takes the distance from 100 to 123.7 and the angle from 0 to 14
    // degrees, enough to start pinch and rotation at once.
    Play({Down(1, 150, 200, 1000), Down(2, 250, 200, 1010), Move(2, 270, 170, 1100), Move(2, 280, 160, 1150),
          Up(2, 280, 160, 1200)});
    // Three words a line keep the order of events and leave out positions, scales and angles. The
    // simple touch, begun with one finger, has to be cancelled before the zoom starts.
    EXPECT_EQ(Heads(Log(), 3), (Lines_{"W gesture began", "W gesture cancelled", "W zoom start", "W rotate start",
                                       "W zoom update", "W rotate update", "W zoom end", "W rotate end"}));
}

TEST_F(GestureFixture, ALongPressIsRecognisedAfter301MsOfTimeAlone) {
    auto widget = AddWidget("W", 100, 100, 200, 200);
    widget->extraKinds = {GESTURE_LONG_PRESS};
    // After exactly 300 ms the press is still too short; the limit has to be passed, not met.
    Play({Down(1, 150, 150, 1000), Idle(1300)});
    EXPECT_EQ(Recognizer(CWidgetsInputManager::kTouchSequence, GESTURE_LONG_PRESS)->GetState(), RECOGNIZER_POSSIBLE);
    Play({Idle(1301)});
    // The long press case in the table goes on from here: the gesture begins when the tap fails at
    // 601 ms.
    EXPECT_EQ(Recognizer(CWidgetsInputManager::kTouchSequence, GESTURE_LONG_PRESS)->GetState(), RECOGNIZER_RECOGNIZED);
    // It may not fire while the tap is still possible.
    EXPECT_TRUE(Log().empty());
}

TEST_F(GestureFixture, TheTrackerFillsPreviousPositionsAndVelocities) {
    auto widget = AddWidget("W", 100, 100, 200, 200);
    // GetContact fills this by reference and returns false for a contact it does not know.
    SLowLevelContact contact;
    Play({Down(1, 150, 150, 1000)});
    ASSERT_TRUE(input->GetContact(1, contact));
    EXPECT_EQ(contact.previousPosition, (vec2{150, 150}));
    EXPECT_EQ(contact.velocity, (vec2{}));
    // Two records with one time stamp: no velocity.
    Play({Move(1, 160, 150, 1000)});
    ASSERT_TRUE(input->GetContact(1, contact));
    // The previous position is filled as usual; just the velocity stays zero, since there is no
    // time to divide by.
    EXPECT_EQ(contact.previousPosition, (vec2{150, 150}));
    EXPECT_EQ(contact.velocity, (vec2{}));
    Play({Move(1, 170, 140, 1100)});
    ASSERT_TRUE(input->GetContact(1, contact));
    EXPECT_EQ(contact.previousPosition, (vec2{160, 150}));
    // From 160,150 to 170,140 in 100 ms is 100 and -100 units per second.
    EXPECT_EQ(contact.velocity, (vec2{100, -100}));
    Play({Up(1, 170, 140, 1200)});
    // The contact is dropped in the frame that drains its up.
    EXPECT_FALSE(input->GetContact(1, contact));
    // Contacts that never began reach no sequence.
    Play({Move(7, 150, 150, 1300), Up(7, 150, 150, 1400)});
    EXPECT_EQ(input->GetSequenceCount(), 0u);
    // Empty for contact 1 as well: it ended 20 and 10 units away, 22.4 in all, which is too far
    // for W's tap.
    EXPECT_TRUE(Log().empty());
}

TEST_F(GestureFixture, ContactsPickUpCarryAndPutDownAGrabbableWidget) {
    auto a = AddWidget("A", 100, 100, 50, 30);
    a->extraKinds = {GESTURE_GRAB};
    // GrabEnd hands this to the event, which lets the grab outlive the lift of the second finger.
    a->keepRaised = true;
    auto listener = AddListener();
    listener->logChanges = true;
    // A tap picks A up (its own tap is blocked by the grab).
    Play({Down(1, 110, 110, 1000), Up(1, 110, 110, 1100)});
    EXPECT_EQ(Log(), (Lines_{"A grab start 110,110", "listener gesture began A 2"}));
    // The sequence outlives the lifted finger because the grab goes on, so its tap can still be
    // asked for its state.
    EXPECT_EQ(Recognizer(CWidgetsInputManager::kTouchSequence, GESTURE_TAP)->GetState(), RECOGNIZER_FAILED);
    // A second finger drags it; the end of the drag keeps it raised.
    Log().clear();
    Play({Down(2, 112, 112, 1200), Move(2, 132, 112, 1250), Move(2, 152, 112, 1300), Up(2, 152, 112, 1350)});
    // The widget's line comes before the listener's at each step, and the listener sees the phases
    // 3, 4 and 5 in turn.
    EXPECT_EQ(Log(), (Lines_{"A grab update 112,112", "listener gesture changed A 2 phase 3 at 112,112",
                             "A grab update 152,112", "listener gesture changed A 2 phase 4 at 152,112",
                             "A grab end 152,112", "listener gesture ended A 2 phase 5 at 152,112"}));
    // GrabEnd has run and the listener has logged an end, yet the recogniser is still in the
    // changed state and A is still held.
    EXPECT_EQ(Recognizer(CWidgetsInputManager::kTouchSequence, GESTURE_GRAB)->GetState(), RECOGNIZER_CHANGED);
    EXPECT_FALSE(Manager().GetFilter().IsAllowed(a));
    EXPECT_EQ(a->GetInputMode(), INPUT_MODE_DRAGGED);
    // A third finger's tap puts it down.
    Log().clear();
    Play({Down(3, 152, 112, 1400), Up(3, 152, 112, 1450)});
    // A gets no second grab end. The listener alone hears that the grab is over, now with phase 0.
    EXPECT_EQ(Log(), (Lines_{"listener gesture ended A 2 phase 0 at 152,112"}));
    EXPECT_EQ(input->GetSequenceCount(), 0u);
}

} // namespace
} // namespace InputTest

namespace InputTest {
namespace {

TEST_F(GestureFixture, TheTouchEmulationKeysTapWithOneAndWithFourFingers) {
    // The emulated touches land at 100,100, inside W; the test itself sets no position.
    auto widget = AddWidget("W", 90, 90, 100, 100);
    widget->extraKinds = {GESTURE_FOUR_FINGER_TAP};
    input->SetTouchEmulationMode(0x22);
    // One key down and one frame give a whole tap: no key up is queued and the clock does not
    // move.
    Queue().OnKeyDown(KEY_DIGIT_0, 0);
    Frame();
    Queue().OnKeyDown(KEY_DIGIT_9, 0);
    Frame();
    input->SetTouchEmulationMode(0);
    EXPECT_EQ(Log(), (Lines_{"W click 3 100,100", "W gesture 10 100,100"}));
}

// Reports of recognisers driven by hand, without a sequence.
class TRecorder final : public IHighInputEventsListener {
public:
    // Recognisers report through the gesture calls. The rest of the interface has to be defined
    // but records nothing.
    void OnKeyDown(int32_t, int32_t) override {}
    void OnKeyUp(int32_t, int32_t) override {}
    void OnChar(uint32_t) override {}
    void OnButtonDown(const vec2&, int32_t, int32_t) override {}
    void OnButtonUp(const vec2&, int32_t, int32_t) override {}
    void OnPointerMove(const vec2&, int32_t) override {}
    void OnWheel(const vec2&, float, int32_t) override {}
    // The one recorded report that comes without an event record, so the position is passed on its
    // own.
    void OnGesture(int32_t sequence, const vec2& p) override { Add(sequence, "tap", p); }
    void OnGestureBegan(int32_t sequence, SGestureEvent& r) override { Add(sequence, "began", r.position); }
    void OnGestureChanged(int32_t sequence, SGestureEvent& r) override { Add(sequence, "changed", r.position); }
    void OnGestureEnded(int32_t sequence, SGestureEvent& r) override { Add(sequence, "ended", r.position); }
    void OnGestureCancelled(int32_t sequence, SGestureEvent& r) override { Add(sequence, "cancelled", r.position); }
    void OnGestureEvent(int32_t sequence, SGestureEvent& r) override { Add(sequence, "event", r.position); }
    void OnIdle(uint32_t) override {}

    Lines_ reports;

private:
    // Gives lines such as "5 began 0,0": the context, the report and the position.
    void Add(int32_t sequence, const char* what, const vec2& p) {
        reports.push_back(std::to_string(sequence) + " " + what + " " + Pos(p));
    }
};

// Builds a record without the contact tracker, so the previous position and the velocity keep
// their defaults. All these contacts lie on y = 0.
SLowLevelContact Contact(int32_t id, int32_t phase, float x, uint32_t time) {
    SLowLevelContact contact;
    contact.touchId = id;
    contact.phase = phase;
    contact.position = vec2{x, 0};
    contact.time = time;
    return contact;
}

TEST(GestureRecognizer, NoneReportsOutOfTurnOrTwice) {
    // Walks the built-in kinds by number, so a kind without a factory between 0 and the last one
    // fails at the null check.
    for (int32_t kind = 0; kind <= GESTURE_FOUR_FINGER_TAP; ++kind) {
        SCOPED_TRACE(kind);
        // A fresh recorder for each kind keeps the reports of one out of the checks of the next.
        auto recorder = std::make_shared<TRecorder>();
        std::shared_ptr<IGestureRecognizer> recognizer = CreateGestureRecognizer(kind, 77, recorder);
        ASSERT_NE(recognizer, nullptr);
        EXPECT_EQ(recognizer->GetKind(), kind);
        EXPECT_EQ(recognizer->GetContext(), 77);
        // The four discrete kinds give a single report; the others have a beginning and an end.
        EXPECT_EQ(recognizer->IsDiscrete(), kind == GESTURE_TAP || kind == GESTURE_FIRST_TOUCH ||
                                                kind == GESTURE_FLICK || kind == GESTURE_FOUR_FINGER_TAP);
        // Nothing recognised: no fire, no cancel report.
        recognizer->Fire();
        recognizer->Cancel();
        EXPECT_TRUE(recorder->reports.empty());
        // Failed: stays failed and silent.
        recognizer->Reset();
        recognizer->Fail();
        EXPECT_EQ(recognizer->GetState(), RECOGNIZER_FAILED);
        // A new touch must not revive a recogniser that has failed.
        recognizer->OnTouch(Contact(1, CONTACT_BEGAN, 0, 1000));
        recognizer->Fire();
        recognizer->Fail();
        EXPECT_EQ(recognizer->GetState(), RECOGNIZER_FAILED);
        EXPECT_TRUE(recorder->reports.empty());
    }
    // A drag fired once, then fired and failed again: one began, one change.
    auto recorder = std::make_shared<TRecorder>();
    CDragGestureRecognizer drag(5, recorder);
    drag.OnTouch(Contact(1, CONTACT_BEGAN, 0, 1000));
    // 10 units pass the drag's 3.780, which makes it recognised. Nothing is reported until Fire,
    // which a sequence would call and this test calls by hand.
    drag.OnTouch(Contact(1, CONTACT_MOVED, 10, 1010));
    ASSERT_EQ(drag.GetState(), RECOGNIZER_RECOGNIZED);
    // The first Fire reports the start at 0,0 and the second the change to 10,0. Fail then has no
    // effect on the running drag: the state stays changed and no line is added.
    drag.Fire();
    drag.Fire();
    drag.Fail();
    EXPECT_EQ(drag.GetState(), RECOGNIZER_CHANGED);
    EXPECT_EQ(recorder->reports, (Lines_{"5 began 0,0", "5 changed 10,0"}));
    EXPECT_EQ(drag.GetRecord().change, (vec2{10, 0}));
    // Another touch cancels a running drag, once.
    drag.OnTouch(Contact(2, CONTACT_BEGAN, 50, 1020));
    drag.Cancel();
    EXPECT_EQ(drag.GetState(), RECOGNIZER_CANCELLED);
    EXPECT_EQ(recorder->reports.back(), "5 cancelled 10,0");
    EXPECT_EQ(recorder->reports.size(), 3u);
}

TEST(GestureRecognizer, KindsWithoutAFactoryMakeNothing) {
    // 11 is one past the last built-in kind and -1 one before the first. A null listener is enough
    // in this test, as nothing is ever fired.
    EXPECT_EQ(CreateGestureRecognizer(11, 1, nullptr), nullptr);
    EXPECT_EQ(CreateGestureRecognizer(-1, 1, nullptr), nullptr);
    // The number 42 is just the key: the factory may return a recogniser of another kind, and the
    // context is passed through to it.
    RegisterGestureRecognizerFactory(42, [](int32_t context, const std::shared_ptr<IHighInputEventsListener>& h) {
        return std::make_shared<CTapGestureRecognizer>(context, h);
    });
    std::shared_ptr<IGestureRecognizer> made = CreateGestureRecognizer(42, 9, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetContext(), 9);
    // A null factory takes the entry out again. The registry is not tied to this test, so an entry
    // left behind would still be there for later ones.
    RegisterGestureRecognizerFactory(42, nullptr);
    EXPECT_EQ(CreateGestureRecognizer(42, 9, nullptr), nullptr);
}

} // namespace
} // namespace InputTest
