// The low-level queue: records, merging of moves, the activation gate and
// the developer's touch emulation.
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "shim/win32/WinUser.h"
#include "platform/windows/Win32LowLevelInputSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Orvex;

// One line per record: type, then what matters for the type.
std::vector<std::string> Describe(const std::list<SLowLevelInputEvent>& events) {
    // Records are read in queue order, so a comparison with the expected lines checks order and
    // count as well as content.
    std::vector<std::string> lines;
    for (const SLowLevelInputEvent& e : events) {
        char text[96];
        switch (e.type) {
        case LLI_CONTACT:
            // %g prints 1.0f as "1", which keeps the expected lines short. The number after p is
            // the raw phase: the tests below get 1 from a begin, 2 from a move, 3 from an end and
            // 0 from a cancel.
            std::snprintf(text, sizeof text, "contact %d %g,%g p%d", e.contact.touchId, e.contact.position.x,
                          e.contact.position.y, e.contact.phase);
            break;
        case LLI_MOVE:
            std::snprintf(text, sizeof text, "move %g,%g m%d", e.position.x, e.position.y, e.modifiers);
            break;
        // The position is left out for buttons. It shows in the move record that the queue puts
        // before a button record.
        case LLI_BUTTON_DOWN:
        case LLI_BUTTON_UP:
            std::snprintf(text, sizeof text, "%s %d", e.type == LLI_BUTTON_DOWN ? "bdown" : "bup", e.button);
            break;
        case LLI_KEY_DOWN:
        case LLI_KEY_UP:
            std::snprintf(text, sizeof text, "%s %d", e.type == LLI_KEY_DOWN ? "kdown" : "kup", e.key);
            break;
        // Types without a case show their number alone, so a wheel record reads "type 4". Tests
        // that care about such a record's payload must read its fields directly.
        default:
            std::snprintf(text, sizeof text, "type %d", e.type);
            break;
        }
        lines.push_back(text);
    }
    return lines;
}

using Lines = std::vector<std::string>;

// Key 136 stands for no key elsewhere too: CharToKeyCode returns it for characters that have no
// key.
TEST(LowLevelInputEvent, AFreshRecordIsNoneWithNoKey) {
    SLowLevelInputEvent event;
    EXPECT_EQ(event.type, 10);
    EXPECT_EQ(event.key, 136);
    EXPECT_EQ(event.contact.touchId, 0);
    EXPECT_EQ(event.contact.time, 0u);
    EXPECT_EQ(event.modifiers, 0);
}

TEST(LowLevelInput, MovesMergeOnlyWithTheMoveRightBeforeThem) {
    CLowLevelInput queue;
    queue.OnMove(vec2{1, 1}, 0);
    // Taken by value, because the later moves rewrite this same record. A merged record keeps the
    // time of its first move but takes the position and modifiers of its last.
    const uint32_t firstTime = queue.Events().back().contact.time;
    queue.OnMove(vec2{2, 2}, 2);
    queue.OnMove(vec2{3, 3}, 4);
    ASSERT_EQ(queue.Events().size(), 1u);
    EXPECT_EQ(queue.Events().front().contact.time, firstTime);
    EXPECT_EQ(Describe(queue.Events()), (Lines{"move 3,3 m4"}));

    // The button's own move merges into the move before it; the move after
    // the button stays apart.
    queue.OnButtonDown(vec2{4, 4}, 0, 0);
    // The record before this one is now the button, so the move cannot reach back over it to the
    // move at 4,4.
    queue.OnMove(vec2{5, 5}, 0);
    queue.OnWheel(1.0f, 0);
    queue.OnKeyDown(36, 0);
    EXPECT_EQ(Describe(queue.Events()), (Lines{"move 4,4 m0", "bdown 0", "move 5,5 m0", "type 4", "kdown 36"}));
}

TEST(LowLevelInput, MovesOfOneContactMergeAndOfTwoContactsDoNot) {
    CLowLevelInput queue;
    queue.OnTouchBegin(5, vec2{1, 1}, true);
    queue.OnTouchMove(5, vec2{2, 2}, true);
    queue.OnTouchMove(5, vec2{3, 3}, true);
    queue.OnTouchMove(6, vec2{4, 4}, false);
    queue.OnTouchMove(6, vec2{5, 5}, false);
    queue.OnTouchEnd(5, vec2{6, 6}, true);
    queue.OnTouchCancel(6, vec2{7, 7}, false);
    // The begin at 1,1 absorbs no move. The moves of contact 6 follow those of contact 5 directly
    // and still stay apart, since the ids differ. A touch end adds no move of its own, so 6,6
    // appears only in the p3 record.
    EXPECT_EQ(Describe(queue.Events()), (Lines{"contact 5 1,1 p1", "contact 5 3,3 p2", "contact 6 5,5 p2",
                                               "contact 5 6,6 p3", "contact 6 7,7 p0"}));
}

TEST(LowLevelInput, NothingIsQueuedFromDeactivationUntilTheReopen) {
    CLowLevelInput queue;
    queue.OnDeactivate();
    queue.OnChar('a');
    // Activation only marks the re-open as pending. The gate stays shut until Reopen, which is why
    // 'b' is dropped just as 'a' was.
    queue.OnActivate();
    queue.OnChar('b');
    EXPECT_TRUE(queue.Events().empty());
    EXPECT_TRUE(queue.IsReopenPending());
    queue.Reopen();
    queue.OnChar('c');
    ASSERT_EQ(queue.Events().size(), 1u);
    EXPECT_EQ(queue.Events().front().character, static_cast<uint32_t>('c'));
    // A deactivation drops a pending re-open.
    queue.OnDeactivate();
    queue.OnActivate();
    queue.OnDeactivate();
    // With the pending mark gone, Reopen has nothing to act on and the queue stays closed.
    queue.Reopen();
    EXPECT_FALSE(queue.IsAccepting());
}

TEST(LowLevelInput, TheInputServiceDrainReopensTheQueue) {
    auto input = CNewInput::Create();
    CLowLevelInput& queue = *input->GetQueue();
    queue.OnDeactivate();
    queue.OnActivate();
    queue.OnKeyDown(36, 0);
    // Key 36 arrived while the re-open was still pending and is lost. Update opens the gate even
    // without a hierarchy, so key 37 is queued, and it is still there because no second drain
    // follows.
    input->Update(nullptr);
    queue.OnKeyDown(37, 0);
    EXPECT_EQ(Describe(queue.Events()), (Lines{"kdown 37"}));
}

// Touch emulation on a 200 x 100 window (centre (100, 50)).
struct EmulationTest : public ::testing::Test {
    void SetUp() override {
        Shim::SetWindowGeometry(window, Shim::WinPoint{0, 0}, 200, 100);
        source = Win32LowLevelInputSource::Create(window);
        input->SetSource(source);
        // This mode turns left-button input into contacts and discards the rest of the mouse
        // input, while ordinary keys still pass.
        input->SetTouchEmulationMode(0x22);
    }
    // The geometry is registered outside the fixture under this window pointer, so it has to be
    // removed after each test.
    void TearDown() override { Shim::ForgetWindow(window); }
    CLowLevelInput& Queue() { return *input->GetQueue(); }

    // A number cast to a pointer, with no object behind it. It serves only to identify the window
    // and must not be dereferenced.
    Shim::ShimWindow* window = reinterpret_cast<Shim::ShimWindow*>(static_cast<uintptr_t>(0x2000));
    std::shared_ptr<CNewInput> input = CNewInput::Create();
    std::shared_ptr<Win32LowLevelInputSource> source;
};

TEST_F(EmulationTest, ALeftDragBecomesOneContactAndOtherMouseInputIsDropped) {
    Queue().OnMove(vec2{1, 1}, 0);
    Queue().OnButtonDown(vec2{10, 10}, 1, 0);
    Queue().OnButtonUp(vec2{10, 10}, 1, 0);
    Queue().OnWheel(1.0f, 0);
    Queue().OnPointerEnter();
    Queue().OnPointerLeave();
    EXPECT_TRUE(Queue().Events().empty());
    // The press opens contact 0. The moves to 11,11 and 12,12 merge, and the release first adds a
    // move to its own position, which merges too. That leaves a single p2 at 13,13 ahead of the
    // p3.
    Queue().OnButtonDown(vec2{10, 10}, 0, 0);
    Queue().OnMove(vec2{11, 11}, 0);
    Queue().OnMove(vec2{12, 12}, 0);
    Queue().OnButtonUp(vec2{13, 13}, 0, 0);
    EXPECT_EQ(Describe(Queue().Events()), (Lines{"contact 0 10,10 p1", "contact 0 13,13 p2", "contact 0 13,13 p3"}));
}

TEST_F(EmulationTest, ControlMirrorsASecondContactAndShiftKeepsItsOffset) {
    Queue().OnButtonDown(vec2{40, 30}, 0, INPUT_MOD_CONTROL);
    Queue().OnButtonUp(vec2{50, 20}, 0, 0);
    // The second contact is the first mirrored through the centre: 2*100-40 = 160 and 2*50-30 =
    // 70. The release carries no Control but still moves and ends both contacts, so the pairing
    // lasts from press to release.
    EXPECT_EQ(Describe(Queue().Events()), (Lines{"contact 0 40,30 p1", "contact 1 160,70 p1", "contact 0 50,20 p2",
                                                 "contact 1 150,80 p2", "contact 0 50,20 p3", "contact 1 150,80 p3"}));
    Queue().Events().clear();

    Queue().OnButtonDown(vec2{40, 30}, 0, INPUT_MOD_SHIFT);
    // Mirroring would put the second contact at 155,70 here. The kept offset gives 45+120 = 165,
    // which tells the two modes apart. The pairs do not merge, because each contact's move follows
    // a move of the other contact.
    Queue().OnMove(vec2{45, 30}, INPUT_MOD_SHIFT);
    Queue().OnButtonUp(vec2{45, 30}, 0, 0);
    // Offset (120, 40) from the first contact, kept while it moves (the
    // release brings its own move pair).
    EXPECT_EQ(Describe(Queue().Events()),
              (Lines{"contact 0 40,30 p1", "contact 1 160,70 p1", "contact 0 45,30 p2", "contact 1 165,70 p2",
                     "contact 0 45,30 p2", "contact 1 165,70 p2", "contact 0 45,30 p3", "contact 1 165,70 p3"}));
}

TEST_F(EmulationTest, DigitKeysTapAndPagingKeysAreRenumbered) {
    Queue().OnKeyDown(62, 0);
    Queue().OnKeyDown(71, 0);
    // Key 62 taps with contact 2 alone. Key 71 begins contacts 0 to 3, placed 10 apart on a
    // diagonal, before it ends any of them, so all four are down together. Neither key leaves a
    // key record of its own.
    EXPECT_EQ(Describe(Queue().Events()),
              (Lines{"contact 2 100,100 p1", "contact 2 100,100 p3", "contact 0 100,100 p1", "contact 1 110,110 p1",
                     "contact 2 120,120 p1", "contact 3 130,130 p1", "contact 0 100,100 p3", "contact 1 110,110 p3",
                     "contact 2 120,120 p3", "contact 3 130,130 p3"}));
    Queue().Events().clear();
    Queue().OnKeyUp(26, 0);
    Queue().OnKeyDown(24, 0);
    Queue().OnKeyDown(25, 0);
    Queue().OnKeyUp(27, 0);
    Queue().OnKeyDown(36, 0);
    // Keys 24 to 27 become 132, 133, 131 and 134, for key-down and key-up alike. Key 36 is outside
    // that group and keeps its number.
    EXPECT_EQ(Describe(Queue().Events()), (Lines{"kup 131", "kdown 132", "kdown 133", "kup 134", "kdown 36"}));
}

TEST(TouchEmulationMode, OnlyModesWithOneBitPerNibbleAreTaken) {
    auto input = CNewInput::Create();
    // 0x2 and 0x20 each leave one nibble empty, 0x33 sets two bits in both, 0x122 has a bit above
    // the low byte, and 0x03 combines an empty high nibble with two low bits.
    for (uint32_t bad : {0x2u, 0x20u, 0x33u, 0x122u, 0x03u})
        input->SetTouchEmulationMode(bad);
    // A refused mode leaves the current one in place, so this one check after the loop would
    // reveal a bad mode accepted at any step.
    EXPECT_EQ(input->GetTouchEmulationMode(), 0u);
    EXPECT_FALSE(input->IsTouchAvailable());
    input->SetTouchEmulationMode(0x22);
    EXPECT_EQ(input->GetTouchEmulationMode(), 0x22u);
    EXPECT_TRUE(input->IsTouchAvailable());

    // High nibble 0x10 with low nibble 1: unhandled records are removed;
    // 0x41: records pass and still merge.
    input->SetTouchEmulationMode(0x11);
    input->GetQueue()->OnChar('a');
    EXPECT_TRUE(input->GetQueue()->Events().empty());
    input->SetTouchEmulationMode(0x41);
    input->GetQueue()->OnMove(vec2{1, 1}, 0);
    input->GetQueue()->OnMove(vec2{2, 2}, 0);
    EXPECT_EQ(Describe(input->GetQueue()->Events()), (Lines{"move 2,2 m0"}));
    // Without this the merged move would still be queued and the count below would be 3 instead of
    // 2.
    input->GetQueue()->Events().clear();
    // Low nibble 4: records stay as they are, unmerged.
    input->SetTouchEmulationMode(0x44);
    input->GetQueue()->OnMove(vec2{1, 1}, 0);
    input->GetQueue()->OnMove(vec2{2, 2}, 0);
    EXPECT_EQ(input->GetQueue()->Events().size(), 2u);
}

} // namespace
