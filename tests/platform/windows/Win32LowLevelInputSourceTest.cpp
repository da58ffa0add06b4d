// The Windows input source: messages in, sink calls out (recorded in order),
// engine key codes, modifier triplets, touch batches and the messages the
// system made up from touch.
#include "input/ILowLevelInput.h"
#include "input/LowLevelInput.h"
#include "shim/win32/WinTouch.h"
#include "shim/win32/WinUser.h"
#include "platform/windows/Win32LowLevelInputSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvex;
using namespace Orvex::Shim;

// The %g format drops trailing zeros, so 10.0f becomes "10" and 20.25f stays "20.25". The expected
// strings in the tests depend on that form.
std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Turns calls into text in one shared vector, so a test compares names, arguments and the order
// across different kinds of calls in a single check. Activation and deactivation leave no entry,
// so these tests cannot notice them.
class RecordingSink final : public ILowLevelInput {
public:
    void OnSourceChanged() override { calls.push_back("source"); }
    void OnKeyDown(int32_t key, int32_t mods) override { Add("down", key, mods); }
    void OnKeyUp(int32_t key, int32_t mods) override { Add("up", key, mods); }
    void OnChar(uint32_t c) override { calls.push_back("char " + std::to_string(c)); }
    void OnButtonDown(const vec2& p, int32_t b, int32_t mods) override { AddAt("bdown", p, b, mods); }
    void OnButtonUp(const vec2& p, int32_t b, int32_t mods) override { AddAt("bup", p, b, mods); }
    // The -1 tells AddAt that no button belongs to this call, which gives "move 10,20 0" with the
    // modifier mask last.
    void OnMove(const vec2& p, int32_t mods) override { AddAt("move", p, -1, mods); }
    void OnWheel(float n, int32_t mods) override { calls.push_back("wheel " + Num(n) + " " + std::to_string(mods)); }
    void OnPointerEnter() override { calls.push_back("enter"); }
    void OnPointerLeave() override { calls.push_back("leave"); }
    void OnTouchBegin(int32_t id, const vec2& p, bool primary) override { AddTouch("tbegin", id, p, primary); }
    void OnTouchEnd(int32_t id, const vec2& p, bool primary) override { AddTouch("tend", id, p, primary); }
    void OnTouchMove(int32_t id, const vec2& p, bool primary) override { AddTouch("tmove", id, p, primary); }
    void OnTouchCancel(int32_t id, const vec2& p, bool primary) override { AddTouch("tcancel", id, p, primary); }
    void OnActivate() override {}
    void OnDeactivate() override {}
    bool IsCheatProfileActive() override { return false; }

    std::vector<std::string> calls;

private:
    void Add(const char* what, int32_t key, int32_t mods) {
        calls.push_back(std::string(what) + " " + std::to_string(key) + " " + std::to_string(mods));
    }
    // Button 0 is a real button and has to appear as "b0", so the test is for a negative number
    // and not for zero.
    void AddAt(const char* what, const vec2& p, int32_t b, int32_t mods) {
        std::string text = std::string(what) + " " + Num(p.x) + "," + Num(p.y);
        if (b >= 0)
            text += " b" + std::to_string(b);
        calls.push_back(text + " " + std::to_string(mods));
    }
    void AddTouch(const char* what, int32_t id, const vec2& p, bool primary) {
        calls.push_back(std::string(what) + " " + std::to_string(id) + " " + Num(p.x) + "," + Num(p.y) +
                        (primary ? " primary" : ""));
    }
};

// A window of 640 x 480 whose client origin is at (100, 50) on the screen.
struct SourceTest : public ::testing::Test {
    // Key states, extra info, digitizer bits, capture and cursor are set through free functions
    // and belong to no fixture object. They are reset here so that a test does not start with what
    // an earlier one left behind.
    void SetUp() override {
        ClearKeyStates();
        SetMessageExtraInfo(0);
        SetDigitizerCapabilities(0);
        ReleaseCapture();
        SetWindowGeometry(window, WinPoint{100, 50}, 640, 480);
        SetWindowUnderCursor(nullptr);
    }
    // Repeats the resets so that a key or capture still held when a test ends does not reach tests
    // outside this fixture, and also forgets the geometry given to the window.
    void TearDown() override {
        ForgetWindow(window);
        SetWindowUnderCursor(nullptr);
        ReleaseCapture();
        ClearKeyStates();
        SetMessageExtraInfo(0);
        SetDigitizerCapabilities(0);
    }
    // Digitizer capabilities have to be set before this call, as the touch tests do. Attaching the
    // sink must not report a source change: the expected lists hold no "source" entry.
    std::shared_ptr<Win32LowLevelInputSource> Make() {
        auto source = Win32LowLevelInputSource::Create(window);
        source->SetSink(sink);
        return source;
    }
    bool Send(Win32LowLevelInputSource& source, uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
        return source.HandleMessage(window, message, wParam, lParam);
    }

    // A made-up address that serves only as an identity and is not dereferenced here. It has to
    // differ from null, which the geometry test uses for a window without known geometry.
    ShimWindow* window = reinterpret_cast<ShimWindow*>(static_cast<uintptr_t>(0x1000));
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

TEST(Win32KeyMap, VirtualKeysMapToTheEngineCodes) {
    // Pairs of virtual key and engine code. Runs are checked at their ends: 65 gives 36 and 90
    // gives 61, both 29 lower, so the letters keep their distance. Left and right variants share
    // the code of the plain key, as 16, 160 and 161 all give 14. Values without a code of their
    // own, among them 0, 255 and -1, fall back to 136.
    const std::vector<std::pair<int32_t, int32_t>> table = {
        {1, 1},   {2, 2},    {4, 3},    {39, 4},    {37, 5},   {38, 6},   {40, 7},   {91, 8},    {92, 8},    {8, 10},
        {46, 11}, {18, 12},  {164, 12}, {165, 12},  {17, 13},  {162, 13}, {163, 13}, {16, 14},   {160, 14},  {161, 14},
        {44, 17}, {32, 18},  {13, 19},  {9, 20},    {20, 21},  {45, 22},  {27, 23},  {33, 24},   {34, 25},   {36, 26},
        {35, 27}, {106, 28}, {107, 29}, {108, 30},  {109, 31}, {110, 32}, {111, 33}, {188, 34},  {190, 35},  {65, 36},
        {90, 61}, {48, 62},  {57, 71},  {96, 72},   {105, 81}, {112, 82}, {121, 91}, {135, 105}, {192, 107}, {186, 136},
        {0, 136}, {3, 136},  {19, 136}, {255, 136}, {-1, 136}};
    // The virtual key goes into the message because all rows fail on the same source line.
    for (const auto& [vk, code] : table)
        EXPECT_EQ(Win32LowLevelInputSource::MapVirtualKey(vk), code) << "virtual key " << vk;
}

TEST_F(SourceTest, ShiftAloneSendsTheModifierTripletOnEveryPressAndRelease) {
    auto source = Make();
    // The states are set before the message is sent, because the mask in the sink call comes from
    // the key states and not from the message.
    SetKeyDown(VK_SHIFT, true);
    SetKeyDown(VK_LSHIFT, true);
    EXPECT_FALSE(Send(*source, WM_KEYDOWN, VK_SHIFT));
    // A repeated press is not filtered out: it adds the second "down 14, up 13, up 12" group. The
    // left variant is reported under the same code 14 as the plain key.
    EXPECT_FALSE(Send(*source, WM_KEYDOWN, VK_LSHIFT, 1ll << KEY_PREVIOUS_STATE_BIT)); // auto-repeat
    SetKeyDown(VK_SHIFT, false);
    SetKeyDown(VK_LSHIFT, false);
    EXPECT_FALSE(Send(*source, WM_KEYUP, VK_SHIFT));
    // A press sends the pressed modifier down and the two others up, with mask 2 for shift. The
    // release sends all three up with mask 0, which makes nine calls for three messages.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"down 14 2", "up 13 2", "up 12 2", "down 14 2", "up 13 2",
                                                     "up 12 2", "up 14 0", "up 13 0", "up 12 0"}));
}

TEST_F(SourceTest, KeysWithTheModifierMaskAndSystemKeys) {
    auto source = Make();
    // No message for the control key is sent, only its state is set. That is enough for the mask 4
    // in "down 36 4".
    SetKeyDown(VK_CONTROL, true);
    Send(*source, WM_KEYDOWN, 'A');
    SetKeyDown(VK_CONTROL, false);
    // System key messages take the same form as ordinary ones: F10 is virtual key 121, which maps
    // to 91.
    Send(*source, WM_SYSKEYDOWN, VK_F10);
    Send(*source, WM_SYSKEYUP, VK_F10);
    Send(*source, WM_KEYDOWN, VK_OEM_1); // semicolon: no engine code, nothing sent
    Send(*source, WM_KEYUP, 'A');
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"down 36 4", "down 91 0", "up 91 0", "up 36 0"}));
}

TEST_F(SourceTest, CharactersAreConsumedAndTheNoCharacterValueIsSkipped) {
    auto source = Make();
    EXPECT_TRUE(Send(*source, WM_CHAR, 'x'));
    // Windows sends this value to ask whether a window handles WM_UNICHAR. The answer has to be
    // true, but it is no character and must not reach the sink.
    EXPECT_TRUE(Send(*source, WM_UNICHAR, UNICODE_NOCHAR));
    // 0x1F600 is 128512, beyond 16 bits, and must arrive as one code point without being cut or
    // split.
    EXPECT_TRUE(Send(*source, WM_UNICHAR, 0x1F600));
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"char 120", "char 128512"}));
}

TEST_F(SourceTest, MouseButtonsCaptureTheWindowAndWheelNotchesAreSigned) {
    auto source = Make();
    EXPECT_TRUE(Send(*source, WM_MOUSEMOVE, 0, MakePointParam(10, 20)));
    EXPECT_TRUE(Send(*source, WM_LBUTTONDOWN, 0, MakePointParam(11, 21)));
    // Holding the capture from press to release lets the release arrive even when the pointer has
    // left the window.
    EXPECT_EQ(GetCapture(), window);
    // Captured outside the client area: negative positions come through.
    EXPECT_TRUE(Send(*source, WM_LBUTTONUP, 0, MakePointParam(-5, 700)));
    EXPECT_EQ(GetCapture(), nullptr);
    // The wParam of the button messages is 0, so the mask 1 in the next two calls can only come
    // from the key state.
    SetKeyDown(VK_MENU, true);
    EXPECT_TRUE(Send(*source, WM_RBUTTONDOWN, 0, MakePointParam(1, 2)));
    // A release is passed on even though no press of that button came before it. The left, right
    // and middle buttons are numbered 0, 1 and 2.
    EXPECT_TRUE(Send(*source, WM_MBUTTONUP, 0, MakePointParam(1, 2)));
    SetKeyDown(VK_MENU, false);
    // The wheel distance is the signed upper half of the low 32 bits of wParam. Here -120 is
    // stored as 65416 and must be read as a signed 16-bit value before it is divided by 120,
    // giving -1. The next line's 240 gives 2.
    EXPECT_TRUE(Send(*source, WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(-120)) << 16, 0));
    EXPECT_TRUE(Send(*source, WM_MOUSEWHEEL, static_cast<uint64_t>(240) << 16, 0));
    // Double clicks and the extra buttons are left to the default handling: the result is false
    // and nothing is recorded.
    EXPECT_FALSE(Send(*source, WM_LBUTTONDBLCLK, 0, MakePointParam(1, 2)));
    EXPECT_FALSE(Send(*source, WM_XBUTTONDOWN, 0, MakePointParam(1, 2)));
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"move 10,20 0", "bdown 11,21 b0 0", "bup -5,700 b0 0",
                                                     "bdown 1,2 b1 1", "bup 1,2 b2 1", "wheel -1 0", "wheel 2 0"}));
}

TEST_F(SourceTest, MouseMessagesMadeUpFromTouchAreDroppedAndNotConsumed) {
    auto source = Make();
    // The extra low bits must not hide the signature, so the comparison has to ignore them.
    SetMessageExtraInfo(MOUSEEVENTF_FROMTOUCH_SIGNATURE | 0x80);
    EXPECT_FALSE(Send(*source, WM_MOUSEMOVE, 0, MakePointParam(10, 20)));
    EXPECT_FALSE(Send(*source, WM_LBUTTONDOWN, 0, MakePointParam(10, 20)));
    EXPECT_FALSE(Send(*source, WM_LBUTTONUP, 0, MakePointParam(10, 20)));
    EXPECT_FALSE(Send(*source, WM_MOUSEWHEEL, static_cast<uint64_t>(120) << 16, 0));
    // A dropped press must not take the capture either, or the window would hold it without a real
    // button being down.
    EXPECT_EQ(GetCapture(), nullptr);
    // Only part of the signature: an ordinary mouse message.
    SetMessageExtraInfo(0xFF510000);
    EXPECT_TRUE(Send(*source, WM_MOUSEMOVE, 0, MakePointParam(3, 4)));
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"move 3,4 0"}));
}

TEST_F(SourceTest, WithoutASinkMessagesAreStillAnsweredAndTheCaptureTaken) {
    // Created directly because Make would attach a sink. The return values have to match those of
    // a source with one: true for mouse and characters, false for keys.
    auto source = Win32LowLevelInputSource::Create(window);
    EXPECT_TRUE(source->HandleMessage(window, WM_LBUTTONDOWN, 0, MakePointParam(1, 1)));
    EXPECT_EQ(GetCapture(), window);
    EXPECT_TRUE(source->HandleMessage(window, WM_LBUTTONUP, 0, MakePointParam(1, 1)));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(source->HandleMessage(window, WM_KEYDOWN, 'A', 0));
    EXPECT_TRUE(source->HandleMessage(window, WM_CHAR, 'A', 0));
    source->UpdatePointerPresence();
    EXPECT_FALSE(source->IsPointerInside());
}

TEST_F(SourceTest, TouchBatchesBecomeContactsInClientPixels) {
    // Has to come before Make, since the source reports touch and registers the window according
    // to these bits.
    SetDigitizerCapabilities(NID_READY | NID_INTEGRATED_TOUCH);
    auto source = Make();
    EXPECT_EQ(source->GetCapabilities(), INPUT_CAP_POINTER | INPUT_CAP_TOUCH);
    uint32_t flags = 0;
    EXPECT_TRUE(IsTouchWindow(window, &flags));
    EXPECT_EQ(flags, TWF_WANTPALM);

    std::vector<STouchInput> points(4);
    // Touch positions are hundredths of a pixel on the screen. 15050 / 100 - 100 gives 50.5 and
    // 7025 / 100 - 50 gives 20.25, so the fraction survives the change to client pixels.
    points[0] = {.x = 15050, .y = 7025, .id = 7, .flags = TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY};
    points[1] = {.x = 20000, .y = 10000, .id = 8, .flags = TOUCHEVENTF_MOVE};
    // With both flags set the end wins and the contact is reported once, as "tend". The next point
    // has no flag and is skipped.
    points[2] = {.x = 10000, .y = 5000, .id = 9, .flags = TOUCHEVENTF_UP | TOUCHEVENTF_MOVE};
    points[3] = {.x = 10000, .y = 5000, .id = 10, .flags = 0};
    const TouchInputHandle handle = PostTouchBatch(points);
    EXPECT_TRUE(Send(*source, WM_TOUCH, points.size(), static_cast<int64_t>(handle)));
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"tbegin 7 50.5,20.25 primary", "tmove 8 100,50", "tend 9 0,0"}));
    // The handler has to close the handle of a batch it consumed, otherwise the count of open
    // batches grows with each message.
    EXPECT_EQ(GetOpenTouchBatchCount(), 0u);

    // A batch that cannot be read sends nothing and is closed all the same.
    sink->calls.clear();
    // The batch holds one point while the message below claims three, which makes the read fail.
    const TouchInputHandle short_ = PostTouchBatch({points[0]});
    EXPECT_TRUE(Send(*source, WM_TOUCH, 3, static_cast<int64_t>(short_)));
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_EQ(GetOpenTouchBatchCount(), 0u);

    // Make handed over the only reference, so the reset destroys the source, which must then undo
    // the touch registration of the window.
    source.reset();
    EXPECT_FALSE(IsTouchWindow(window, nullptr));
}

// Both the ready bit and a touch kind are needed. Either one alone leaves the source with pointer
// input only.
TEST_F(SourceTest, WithoutAReadyDigitizerTouchMessagesGoToTheDefaultHandling) {
    SetDigitizerCapabilities(NID_INTEGRATED_TOUCH); // not ready
    auto source = Make();
    EXPECT_EQ(source->GetCapabilities(), INPUT_CAP_POINTER);
    SetDigitizerCapabilities(NID_READY); // ready but no touch kind
    auto other = Make();
    EXPECT_EQ(other->GetCapabilities(), INPUT_CAP_POINTER);
    const TouchInputHandle handle = PostTouchBatch({STouchInput{}});
    EXPECT_FALSE(Send(*source, WM_TOUCH, 1, static_cast<int64_t>(handle)));
    EXPECT_TRUE(sink->calls.empty());
    // The message was not consumed, so the source left the batch open and the test has to close
    // it.
    CloseTouchInputHandle(handle);
}

TEST_F(SourceTest, PointerPresenceGeometryAndTheSystemCursor) {
    auto source = Make();
    // Outside: nothing changes.
    source->UpdatePointerPresence();
    EXPECT_TRUE(sink->calls.empty());
    SetWindowUnderCursor(window);
    // The last pixel inside: column 639 and row 479 counted from the client origin, which is (739,
    // 529) on the screen.
    SetCursorPosState(100 + 639, 50 + 479);
    EXPECT_TRUE(source->IsCursorOverWindow());
    source->UpdatePointerPresence();
    // Presence is reported on a change only, so the second call adds no further "enter".
    source->UpdatePointerPresence();
    // Right and bottom edges are outside the client rectangle.
    SetCursorPosState(100 + 640, 50 + 10);
    EXPECT_FALSE(source->IsCursorOverWindow());
    source->UpdatePointerPresence();
    // A capture keeps the pointer inside.
    SetCapture(window);
    // The cursor still stands at x = 740, just outside. The capture alone brings the second
    // "enter".
    source->UpdatePointerPresence();
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"enter", "leave", "enter"}));

    // Fractions are cut off, not rounded: 12.9 becomes 12 and 7.2 becomes 7. Adding the origin
    // gives (112, 57) on the screen, and reading the position back returns (12, 7).
    source->SetCursorPosition(vec2{12.9f, 7.2f});
    WinPoint screen;
    ASSERT_TRUE(GetCursorPos(screen));
    EXPECT_EQ(screen.x, 112);
    EXPECT_EQ(screen.y, 57);
    EXPECT_EQ(source->GetCursorPosition(), (vec2{12.0f, 7.0f}));

    EXPECT_EQ(source->GetClientSize(), (vec2{640.0f, 480.0f}));
    // A zero in one dimension rejects the whole call, so the width stays 640 too.
    source->SetClientSize(800, 0);
    EXPECT_EQ(source->GetClientSize(), (vec2{640.0f, 480.0f}));
    source->SetClientSize(800, 600);
    EXPECT_EQ(source->GetClientSize(), (vec2{800.0f, 600.0f}));
    // Without a window the size falls back to 100 x 100, yet no point counts as inside, not even
    // (1, 1).
    auto unknown = Win32LowLevelInputSource::Create(nullptr);
    EXPECT_EQ(unknown->GetClientSize(), (vec2{100.0f, 100.0f}));
    EXPECT_FALSE(unknown->IsPointInClient(vec2{1.0f, 1.0f}));
    EXPECT_TRUE(source->IsPointInClient(vec2{0.0f, 0.0f}));
    // The size was set to 800 x 600 above, but this check still goes by the window's own
    // rectangle, where x = 640 is the first column outside.
    EXPECT_FALSE(source->IsPointInClient(vec2{640.0f, 5.0f}));
    EXPECT_FLOAT_EQ(source->GetDpi(), 96.0f);
    EXPECT_FALSE(source->OpenAuxiliaryInput());
}

// The source feeding the real queue: a press and release from the window
// arrive as move, down, up in client pixels.
TEST_F(SourceTest, TheSourceFeedsTheQueue) {
    auto source = Win32LowLevelInputSource::Create(window);
    auto queue = std::make_shared<CLowLevelInput>();
    source->SetSink(queue);
    Send(*source, WM_MOUSEMOVE, 0, MakePointParam(5, 6));
    Send(*source, WM_LBUTTONDOWN, 0, MakePointParam(5, 6));
    Send(*source, WM_LBUTTONUP, 0, MakePointParam(9, 6));
    std::vector<int32_t> types;
    for (const SLowLevelInputEvent& event : queue->Events())
        types.push_back(event.type);
    // The press happens where the pointer already is, so it adds no move. The release is at x = 9
    // instead of 5, and the queue puts a move in front of it. That move is the queue's work, as
    // the source sends a button call alone.
    EXPECT_EQ(types, (std::vector<int32_t>{LLI_MOVE, LLI_BUTTON_DOWN, LLI_MOVE, LLI_BUTTON_UP}));
    EXPECT_EQ(queue->Events().back().position, (vec2{9.0f, 6.0f}));
}

} // namespace
