/*
 * Checks the window layer by pushing SDL events or posting messages and reading back what a
 * recording window procedure was given, then tests the instance lock, the performance counter and
 * the crash guard on their own. In the window tests an event goes into SDL's queue, PeekMessage
 * turns it into messages, and DispatchMessage hands them to RecordingProc, which appends them to
 * g_seen for Drain to return. The fixture registers the class before it creates the window, and
 * empties the queue before it shuts windowing down. The recorded state is global and outlives a
 * test, so the tests must run one after another.
 */
#include "shim/win32/Window.h"

#include "shim/ShimTestSupport.h"
#include "shim/win32/CrashGuard.h"
#include "shim/win32/SingleInstance.h"
#include "shim/win32/Timer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <stdexcept>
#include <vector>

namespace WindowTest {
using namespace Orvex::Shim;
using OrvexTest::EnvGuard;
using OrvexTest::TempFolder;

// One call of the procedure. The extra info is sampled during the call because it reads 0 again
// once the message has been handled.
struct SSeen {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    uint32_t extraInfo;
};

// Filled by RecordingProc and cleared at the start of Drain, so it also holds messages that reach
// the procedure without passing through the queue.
std::vector<SSeen> g_seen;
void* g_createParam = nullptr;

int64_t RecordingProc(ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    // Only createParam is copied out, so nothing here depends on the creation structure living
    // past this message.
    if (message == WM_NCCREATE)
        g_createParam = reinterpret_cast<SCreateStruct*>(static_cast<intptr_t>(lParam))->createParam;
    // Recorded before the default handling, which may send further messages: a WM_CLOSE thus
    // stands ahead of the WM_DESTROY it leads to.
    g_seen.push_back({message, wParam, lParam, GetMessageExtraInfo()});
    return DefWindowProc(window, message, wParam, lParam);
}

class ShimWindowLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be in place before the video driver starts, which creating the window needs.
        m_env.Set("SDL_VIDEODRIVER", "offscreen");
        ASSERT_TRUE(RegisterWindowClass(u"TESTCLASS", &RecordingProc, nullptr));
        m_window =
            CreateShimWindow(u"TESTCLASS", u"Test", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT, 320, 200, &m_param);
        if (!m_window)
            GTEST_SKIP() << "no offscreen window: " << SDL_GetError();
        // Key states are not tied to one window, so a key left down elsewhere could change the
        // messages seen here.
        ClearKeyStates();
        Drain();
        // Drain clears the record when it starts, not when it ends, so the messages that creation
        // queued are still in it. g_createParam is kept for the first test.
        g_seen.clear();
    }
    // Runs after a skip as well, hence the null check. A test that loses its window on purpose
    // sets m_window to null, so that it is not destroyed twice. The window goes before its class,
    // as destroying it still calls the class's procedure.
    void TearDown() override {
        if (m_window)
            DestroyShimWindow(m_window);
        UnregisterWindowClass(u"TESTCLASS");
        // Leave no quit message behind for other tests.
        SWinMessage m;
        while (PeekMessage(m, true)) {
        }
        ShutdownWindowing();
        ClearKeyStates();
    }

    // Dispatches everything queued; answers what the procedure saw.
    std::vector<SSeen> Drain() {
        g_seen.clear();
        SWinMessage m;
        // The quit message is taken off the queue but not dispatched, and it ends the loop.
        // TranslateMessage queues the character it makes instead of sending it at once, which is
        // why WM_CHAR is seen after its WM_KEYDOWN although translation comes first; the same loop
        // picks it up.
        while (PeekMessage(m, true) && m.message != WM_QUIT) {
            TranslateMessage(m);
            DispatchMessage(m);
        }
        return g_seen;
    }

    Uint32 WindowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(GetNativeWindowHandle(m_window))); }

    // Sets no modifier bits in the event. The Alt flag of a later key therefore has to come from
    // an Alt press pushed earlier, and the order of the calls matters.
    void PushKey(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }

    void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    EnvGuard m_env;
    int m_param = 0;
    ShimWindow* m_window = nullptr;
};

// Reduces the record to message numbers, so that a test can compare the whole sequence at once,
// with missing, extra and reordered messages all failing.
std::vector<uint32_t> Messages(const std::vector<SSeen>& seen) {
    std::vector<uint32_t> out;
    for (const SSeen& s : seen)
        out.push_back(s.message);
    return out;
}

TEST_F(ShimWindowLayer, CreationAndDestructionReachTheProcedureAndQueuedMessagesOfAGoneWindowAreDropped) {
    EXPECT_EQ(g_createParam, &m_param);
    EXPECT_TRUE(IsWindow(m_window));
    EXPECT_EQ(FindWindowByNativeHandle(GetNativeWindowHandle(m_window)), m_window);
    WinRect client;
    ASSERT_TRUE(GetClientRect(m_window, client));
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);

    // Still queued when the window is destroyed. It must not show up in the next check, nor in the
    // Drain that follows.
    PostMessage(m_window, WM_PAINT, 0, 0);
    ASSERT_TRUE(DestroyShimWindow(m_window));
    // No loop has run since the destruction, so both messages were sent straight to the procedure.
    EXPECT_EQ(Messages(g_seen), (std::vector<uint32_t>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(m_window));
    EXPECT_FALSE(GetClientRect(m_window, client));
    EXPECT_FALSE(DestroyShimWindow(m_window));
    // Kept only as a stale handle to pass to PostMessage, which has to refuse it.
    ShimWindow* gone = m_window;
    m_window = nullptr;
    EXPECT_TRUE(Drain().empty());
    EXPECT_FALSE(PostMessage(gone, WM_PAINT, 0, 0));
}

TEST_F(ShimWindowLayer, TheQuitMessageComesOnceTheQueueIsEmpty) {
    // Posted before WM_PAINT yet delivered after it: quitting waits for the queued messages.
    PostQuitMessage(7);
    PostMessage(m_window, WM_PAINT, 0, 0);
    SWinMessage m;
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, WM_PAINT);
    // GetMessage answers false for the quit message but still fills it in, with the exit code 7 in
    // wParam.
    EXPECT_FALSE(GetMessage(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    // The quit message is delivered once; reading it used it up.
    EXPECT_FALSE(PeekMessage(m, true));
}

TEST_F(ShimWindowLayer, KeysCarryTheirCodesTheRepeatAndAltFlagsAndKeepTheKeyState) {
    PushKey(SDLK_a, true);
    PushKey(SDLK_a, true, true);
    PushKey(SDLK_a, false);
    std::vector<SSeen> seen = Drain();
    // WM_CHAR comes from text input, not from letter keys.
    ASSERT_EQ(Messages(seen), (std::vector<uint32_t>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(seen[0].wParam, static_cast<uint64_t>('A'));
    EXPECT_EQ((seen[0].lParam >> KEY_PREVIOUS_STATE_BIT) & 1, 0);
    // The second press was pushed as a repeat, so the key counts as already down.
    EXPECT_EQ((seen[1].lParam >> KEY_PREVIOUS_STATE_BIT) & 1, 1);
    // Bit 31 marks a release. lParam is a signed 64-bit value, and the & 1 drops whatever a sign
    // extension puts above that bit.
    EXPECT_EQ((seen[2].lParam >> 31) & 1, 1);
    EXPECT_FALSE(IsKeyDown('A'));

    // Alt+Enter: system keys with the Alt flag; Alt itself reports VK_MENU.
    PushKey(SDLK_LALT, true);
    PushKey(SDLK_RETURN, true);
    seen = Drain();
    ASSERT_EQ(Messages(seen), (std::vector<uint32_t>{WM_SYSKEYDOWN, WM_SYSKEYDOWN}));
    EXPECT_EQ(seen[0].wParam, static_cast<uint64_t>(VK_MENU));
    EXPECT_EQ(seen[1].wParam, static_cast<uint64_t>(VK_RETURN));
    EXPECT_EQ((seen[1].lParam >> KEY_CONTEXT_BIT) & 1, 1);
    EXPECT_TRUE(IsKeyDown(VK_MENU));
    EXPECT_TRUE(IsKeyDown(VK_LMENU));
    // Enter is released while Alt is still down, so its release is a system key too.
    PushKey(SDLK_RETURN, false);
    PushKey(SDLK_LALT, false);
    seen = Drain();
    EXPECT_EQ(Messages(seen), (std::vector<uint32_t>{WM_SYSKEYUP, WM_SYSKEYUP}));
    EXPECT_FALSE(IsKeyDown(VK_MENU));

    // Enter alone is a plain key, and translating it gives the character 13.
    PushKey(SDLK_RETURN, true);
    seen = Drain();
    ASSERT_EQ(Messages(seen), (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR}));
    EXPECT_EQ(seen[1].wParam, 13u);
    PushKey(SDLK_RETURN, false);
    PushKey(SDLK_F10, true);
    seen = Drain();
    // The first of the two is the release of Enter, pushed just before F10.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, static_cast<uint32_t>(WM_SYSKEYDOWN)); // F10 is a system key
    PushKey(SDLK_F10, false);
    Drain();
}

TEST_F(ShimWindowLayer, KeyCodesFollowTheVirtualKeyTable) {
    // The cases pick spots where the two numberings part. SDL puts keypad 0 after keypad 9, while
    // the virtual keys run from VK_NUMPAD0, so keypad 9 has to give 96 + 9 = 105. Left Shift and
    // right Ctrl report the code that both sides share.
    struct Case {
        SDL_Keycode key;
        int32_t virtualKey;
    };
    // clang-format off
    const Case cases[] = {
        {SDLK_z, 'Z'},          {SDLK_0, '0'},         {SDLK_9, '9'},          {SDLK_F1, VK_F1},
        {SDLK_F4, VK_F4},       {SDLK_F24, VK_F24},    {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_9, VK_NUMPAD0 + 9},
        {SDLK_LEFT, VK_LEFT},   {SDLK_DOWN, VK_DOWN},  {SDLK_PRINTSCREEN, VK_SNAPSHOT},
        {SDLK_BACKSPACE, VK_BACK}, {SDLK_DELETE, VK_DELETE}, {SDLK_ESCAPE, VK_ESCAPE},
        {SDLK_COMMA, VK_OEM_COMMA}, {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_BACKQUOTE, VK_OEM_3},
        {SDLK_SEMICOLON, VK_OEM_1}, {SDLK_KP_PLUS, VK_ADD}, {SDLK_KP_DIVIDE, VK_DIVIDE},
        {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RCTRL, VK_CONTROL}, {SDLK_LGUI, VK_LWIN},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        PushKey(c.key, true);
        std::vector<SSeen> seen = Drain();
        ASSERT_FALSE(seen.empty());
        // Only the first message is compared, since keys such as Escape may be followed by a
        // WM_CHAR.
        EXPECT_EQ(static_cast<int32_t>(seen[0].wParam), c.virtualKey);
        // Without the release, a held Shift or Ctrl would still be down for the cases that follow.
        PushKey(c.key, false);
        Drain();
    }
    // A key without a code sends nothing.
    PushKey(SDLK_MUTE, true);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ShimWindowLayer, MouseMessagesCarryPositionsFlagsAndTheTouchSignature) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 40;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event, so the same structure can be changed and pushed again. Only
    // the release is marked as touch; the press before it must carry no signature.
    e.button.which = SDL_TOUCH_MOUSEID; // made by the system from a touch
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = WindowId();
    wheel.wheel.y = -1; // one notch towards the user
    SDL_PushEvent(&wheel);

    std::vector<SSeen> seen = Drain();
    ASSERT_EQ(Messages(seen), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL}));
    // The position is packed into lParam with x in the low word and y in the high word: 40 * 65536
    // + 30 = 2621470 for this press.
    EXPECT_EQ(SignedLowWord(seen[0].lParam), 30);
    EXPECT_EQ(SignedHighWord(seen[0].lParam), 40);
    EXPECT_EQ(seen[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(seen[0].extraInfo, 0u);
    EXPECT_EQ(seen[1].extraInfo & MOUSEEVENTF_FROMTOUCH_SIGNATURE, MOUSEEVENTF_FROMTOUCH_SIGNATURE);
    // The wheel distance is signed but sits in an unsigned word: one notch back is -120, stored as
    // 65416, and the cast to int16_t gives -120 again.
    EXPECT_EQ(static_cast<int16_t>(HighWord(seen[2].wParam)), -WHEEL_DELTA);
    EXPECT_EQ(GetMessageExtraInfo(), 0u); // only while the message is handled
    WinPoint cursor;
    GetCursorPos(cursor);
    WinPoint client = cursor;
    ASSERT_TRUE(ScreenToClient(m_window, client));
    // The cursor is where the last button event was, once the window's own position is taken off.
    EXPECT_EQ(client.x, 30);
    EXPECT_EQ(client.y, 40);
}

TEST_F(ShimWindowLayer, WindowEventsBecomeActivationSizePaintCloseAndLeaveMessages) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    std::vector<SSeen> seen = Drain();
    ASSERT_EQ(Messages(seen), (std::vector<uint32_t>{WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
    // The third message is WM_ACTIVATEAPP, with 0 for losing the focus; gaining it sends 1.
    EXPECT_EQ(seen[2].wParam, 0u);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    seen = Drain();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].message, static_cast<uint32_t>(WM_ACTIVATEAPP));
    EXPECT_EQ(seen[0].wParam, 1u);

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    seen = Drain();
    ASSERT_EQ(Messages(seen), (std::vector<uint32_t>{WM_SIZE, WM_PAINT}));
    EXPECT_EQ(seen[0].wParam, static_cast<uint64_t>(SIZE_MINIMIZED));

    // Leave is reported once per request.
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    EXPECT_TRUE(Drain().empty());
    // Arms a single report, so of the two leave events pushed next only the first gives a message.
    TrackMouseLeave(m_window);
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    EXPECT_EQ(Messages(Drain()), (std::vector<uint32_t>{WM_MOUSELEAVE}));

    // The close button, and SIGINT or SIGTERM (SDL's quit), are close
    // requests; the default handling destroys the window.
    SDL_Event quit{};
    // This event names no window, yet the close request has to reach the procedure of the one that
    // exists.
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    seen = Drain();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].message, static_cast<uint32_t>(WM_CLOSE));
    EXPECT_FALSE(IsWindow(m_window));
    // The default handling has already destroyed the window, so TearDown must not do it again.
    m_window = nullptr;
}

// The program's own message box takes the focus: while it shows, and for
// the moment its focus changes take to arrive, the window is not to be
// minimised for losing the focus; the hold ends once a window has the focus
// again, with the setting as it was.
TEST_F(ShimWindowLayer, ASystemBoxHoldsTheWindowsUntilOneHasTheFocusAgain) {
    // Starting from "1" lets the checks tell the held value "0" from the restored one.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    // A box an earlier test showed has settled.
    for (int wait = 0; wait < 40 && IsSystemBoxTakingFocus(); ++wait)
        SDL_Delay(50);
    // The loop above waits at most 40 * 50 ms, 2 seconds in all, which is longer than the 1.6
    // seconds the test allows for settling at its end.
    EXPECT_FALSE(IsSystemBoxTakingFocus());
    HoldWindowsThroughSystemBox();
    EXPECT_TRUE(IsSystemBoxTakingFocus());
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS), "0");
    RestoreWindowAfterSystemBox(m_window);
    EXPECT_TRUE(IsSystemBoxTakingFocus()) << "its focus changes may still be on their way";
    EXPECT_FALSE(IsMinimized(m_window));
    // Losing the focus must not end the hold; only the gain pushed after it does.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Drain();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS), "0");
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Drain();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS), "1") << "the setting as it was";
    // The hint comes back with the focus event, while the box counts as taking the focus for some
    // time longer. The test sleeps past that time.
    SDL_Delay(1600);
    EXPECT_FALSE(IsSystemBoxTakingFocus());
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "");
}

TEST_F(ShimWindowLayer, MovingAWindowKeepsItsGeometryAndFullScreenCoversTheDisplay) {
    ASSERT_TRUE(MoveWindow(m_window, 10, 20, 400, 300));
    WinRect rect;
    ASSERT_TRUE(GetWindowRect(m_window, rect));
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_EQ(rect.bottom - rect.top, 300);
    WinRect client;
    ASSERT_TRUE(GetClientRect(m_window, client));
    // A round trip: growing the client area by the frame for WS_CAPTION has to give back the outer
    // width of 400 set above.
    WinRect adjusted{0, 0, client.right, client.bottom};
    ASSERT_TRUE(AdjustWindowRect(m_window, adjusted, WS_CAPTION));
    EXPECT_EQ(adjusted.right - adjusted.left, 400);

    // SetWindowStyle answers the style it replaced, so each call also checks what the one before
    // it left behind.
    EXPECT_EQ(SetWindowStyle(m_window, WS_POPUP), static_cast<uint32_t>(WS_CAPTION));
    EXPECT_EQ(GetWindowStyle(m_window), static_cast<uint32_t>(WS_POPUP));
    EXPECT_EQ(SetWindowStyle(m_window, WS_CAPTION), static_cast<uint32_t>(WS_POPUP));

    // Full screen ends with the window where it stood before.
    ASSERT_TRUE(MoveWindow(m_window, 10, 20, 400, 300));
    // WS_POPUP is what turns the window full screen here, and going back to WS_CAPTION ends it.
    SetWindowStyle(m_window, WS_POPUP);
    SetWindowStyle(m_window, WS_CAPTION);
    ASSERT_TRUE(GetWindowRect(m_window, rect));
    // The rectangle holds edges, not sizes: 10 + 400 = 410 and 20 + 300 = 320.
    EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<int32_t>{10, 20, 410, 320}));
    // The window's own surface takes the picture: an accelerated one would
    // make the window again at its first place.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
}

// Where no window manager answers the full-screen request (a bare X server)
// the window would stay where it was: it is laid over its display first. The
// library then keeps the display's place as the plain window's own, which
// is why the window is put back when full screen ends.
TEST_F(ShimWindowLayer, AWindowTurningFullScreenIsLaidOverItsDisplayFirst) {
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    // Made with SDL directly, so the function is tested without the window layer's own
    // bookkeeping. The fixture is still needed, as it has started the video driver.
    SDL_Window* sdl = SDL_CreateWindow("bare", 30, 40, 300, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(sdl, nullptr);
    ASSERT_TRUE(SetSdlWindowFullScreen(sdl, true));
    // Leaves full screen through SDL and not through the tested function, which would put the
    // window back. The display's size, laid on beforehand, thus stays visible to the checks below.
    SDL_SetWindowFullscreen(sdl, 0);
    int size[2] = {};
    SDL_GetWindowSize(sdl, &size[0], &size[1]);
    EXPECT_EQ(size[0], display.w);
    EXPECT_EQ(size[1], display.h);
    // Sets a known place again, so that the second round, which goes in and out through the
    // function, has something to return to.
    SDL_SetWindowSize(sdl, 300, 200);
    SDL_SetWindowPosition(sdl, 30, 40);
    ASSERT_TRUE(SetSdlWindowFullScreen(sdl, true));
    ASSERT_TRUE(SetSdlWindowFullScreen(sdl, false));
    int place[4] = {};
    SDL_GetWindowPosition(sdl, &place[0], &place[1]);
    SDL_GetWindowSize(sdl, &place[2], &place[3]);
    EXPECT_EQ(std::vector<int>(place, place + 4), (std::vector<int>{30, 40, 300, 200}));
    EXPECT_FALSE(SetSdlWindowFullScreen(nullptr, true));
    SDL_DestroyWindow(sdl);
}

TEST(ShimInstanceLock, OneHolderAtATimeAndNamesStayInTheFolder) {
    TempFolder runtime;
    EnvGuard env;
    // Locks are made in this folder, so a private one keeps the test apart from a game that is
    // really running.
    env.Set("XDG_RUNTIME_DIR", runtime.Path());
    bool running = true;
    InstanceLock* first = ClaimInstanceLock(u"ORVEX|Game", running);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(running);
    // The same process asks twice and must still be refused. A lock owned by the process, as fcntl
    // record locks are, would let the second claim through.
    EXPECT_EQ(ClaimInstanceLock(u"ORVEX|Game", running), nullptr);
    EXPECT_TRUE(running);
    InstanceLock* other = ClaimInstanceLock(u"ORVEX|Other game", running);
    EXPECT_NE(other, nullptr);
    // Releasing one name frees that name alone; the lock on the other name is still held while the
    // first is claimed again.
    ReleaseInstanceLock(first);
    InstanceLock* again = ClaimInstanceLock(u"ORVEX|Game", running);
    EXPECT_NE(again, nullptr);
    ReleaseInstanceLock(again);
    ReleaseInstanceLock(other);
    ReleaseInstanceLock(nullptr);

    for (const char16_t* name : {u"ORVEX|../../etc/passwd", u"ORVEX|a/b", u"..", u""}) {
        const std::string path = InstanceLockPath(name);
        // A search from the end that may only match at position 0 is a test for the prefix.
        EXPECT_EQ(path.rfind(runtime.Path() + "/", 0), 0u) << path;
        // Starts behind the folder's own separator: for a folder name of 6 characters that slash
        // has index 6 and the search begins at 7. Any slash found there would mean that a name had
        // led into another folder.
        EXPECT_EQ(path.find('/', runtime.Path().size() + 1), std::string::npos) << path;
    }
    // Different names never share a file, even when they read alike.
    EXPECT_NE(InstanceLockPath(u"ORVEX|a b"), InstanceLockPath(u"ORVEX|a_b"));
}

TEST(ShimInstanceLock, TheHolderHearsEachLaterCopyOnceThroughAPrivateSocket) {
    TempFolder runtime;
    EnvGuard env;
    env.Set("XDG_RUNTIME_DIR", runtime.Path());
    // Nobody holds the guard: nobody hears.
    EXPECT_FALSE(NotifyInstanceHolder(u"ORVEX|Game"));
    bool running = true;
    InstanceLock* holder = ClaimInstanceLock(u"ORVEX|Game", running);
    ASSERT_NE(holder, nullptr);
    const std::string socket = InstanceSocketPath(u"ORVEX|Game");
    EXPECT_EQ(socket.rfind(runtime.Path() + "/", 0), 0u) << socket;
    struct stat info {};
    ASSERT_EQ(stat(socket.c_str(), &info), 0);
    // The mask keeps the bits for group and others: mode 0600 leaves 0, while 0660 would leave
    // 0060.
    EXPECT_EQ(info.st_mode & 0077, 0u) << "only the user may ask";
    EXPECT_FALSE(TakeRaiseRequest(holder));
    // Another game's name reaches another holder.
    EXPECT_FALSE(NotifyInstanceHolder(u"ORVEX|Other game"));
    EXPECT_FALSE(TakeRaiseRequest(holder));
    // Two copies before the holder looks: one answer, then quiet again.
    EXPECT_TRUE(NotifyInstanceHolder(u"ORVEX|Game"));
    EXPECT_TRUE(NotifyInstanceHolder(u"ORVEX|Game"));
    // Taking the request clears all that came in before, so two copies raise the window once.
    EXPECT_TRUE(TakeRaiseRequest(holder));
    EXPECT_FALSE(TakeRaiseRequest(holder));
    EXPECT_FALSE(TakeRaiseRequest(nullptr));
    ReleaseInstanceLock(holder);
    // Releasing the lock also removes the socket file, and later copies then find nobody to
    // notify.
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(NotifyInstanceHolder(u"ORVEX|Game"));
    // A socket left by a copy that ended does not stop the next holder.
    std::ofstream(socket) << "stale";
    // Binding a socket fails while its path exists, so the claim has to clear the leftover away. A
    // plain file plays the old socket here.
    holder = ClaimInstanceLock(u"ORVEX|Game", running);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(NotifyInstanceHolder(u"ORVEX|Game"));
    EXPECT_TRUE(TakeRaiseRequest(holder));
    ReleaseInstanceLock(holder);
}

// The counter source is a plain function without a context argument, so the value it answers has
// to be global.
int64_t g_counter = 0;
int64_t TestCounter() { return g_counter; }

TEST(ShimTimer, TheCounterCanBeDrivenByTests) {
    int64_t frequency = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(frequency));
    // With a thousand million ticks per second, one tick is a nanosecond.
    EXPECT_EQ(frequency, 1000000000);
    int64_t a = 0, b = 0;
    QueryPerformanceCounter(a);
    QueryPerformanceCounter(b);
    // Equal readings are allowed, since two calls may fall within the same tick.
    EXPECT_LE(a, b);
    PerformanceCounterSource previous = SetPerformanceCounterSource(&TestCounter);
    g_counter = 42;
    QueryPerformanceCounter(a);
    EXPECT_EQ(a, 42);
    // The source is shared by the whole program, so the earlier one has to go back before other
    // tests read the counter.
    SetPerformanceCounterSource(previous);
}

void Fine(void* context) { ++*static_cast<int*>(context); }
void Throws(void*) { throw std::runtime_error("broken"); }
// raise delivers the signal to the calling thread before it returns, so the handler runs while the
// guarded call is still active.
void Segfaults(void*) { std::raise(SIGSEGV); }
void Divides(void*) { std::raise(SIGFPE); }

TEST(ShimCrashGuard, ACrashInsideTheGuardIsReportedAndTheCallerGoesOn) {
    // Has to come before the signals are raised; their default action would end the test program.
    InstallCrashHandlers();
    int calls = 0;
    EXPECT_TRUE(RunGuarded(&Fine, &calls));
    EXPECT_EQ(calls, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RunGuarded(&Throws, nullptr));
    EXPECT_FALSE(RunGuarded(&Segfaults, nullptr));
    EXPECT_FALSE(RunGuarded(&Divides, nullptr));
    // The capture spans all three failing calls, and the heading has to appear at least once.
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_NE(trace.find("Stack trace:"), std::string::npos);
    // Guards nest: the inner crash does not end the outer call.
    struct Nest {
        // The guard takes a plain function pointer, so the result of the inner call travels back
        // through the context.
        static void Outer(void* context) { *static_cast<bool*>(context) = RunGuarded(&Throws, nullptr); }
    };
    // Starts as true, so a false at the end can only come from the inner guard.
    bool inner = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(RunGuarded(&Nest::Outer, &inner));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(inner);
    // After several crashes the guard must still run an ordinary call and report success.
    EXPECT_TRUE(RunGuarded(&Fine, &calls));
}

} // namespace WindowTest
