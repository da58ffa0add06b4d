// Windows and messages over SDL2. See Window.h.
#include "shim/win32/Window.h"

#include "shim/win32/EndRequest.h"
#include "shim/win32/FileApi.h"
#include "shim/win32/WinCursor.h"
#include "shim/d3d9/D3D9Device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Orvex::Shim {

// Turns SDL events into window messages and runs the windows that receive them. PeekMessage and
// GetMessage pump SDL; the Translate functions update the shared key, pointer and geometry state
// and append records to one queue; DispatchMessage hands a record to its window's procedure.
// SendMessage, window creation and window destruction call the procedure directly, past the queue.
// Windows, classes, queue and quit flag live in a single Layer without a lock, so they belong to
// one thread, while the set of active windows has its own mutex. ShutdownWindowing does nothing
// while a window still exists.
struct ShimWindow {
    SDL_Window* sdl = nullptr;
    WindowProcedure procedure = nullptr;
    uint32_t style = 0;
    bool trackLeave = false;
    bool destroying = false;
};

namespace WindowCpp {
namespace {

// The queue holds raw window pointers, so DestroyShimWindow has to purge a window's records before
// deleting it. The quit request is a flag beside the queue, not a record in it, which lets
// PeekMessage deliver it after everything else.
struct Layer {
    bool videoStarted = false;
    bool headless = false;
    std::map<std::u16string, WindowProcedure> classes;
    std::set<ShimWindow*> windows;
    std::deque<SWinMessage> queue;
    bool quitPosted = false;
    int32_t quitCode = 0;
    // CLOCK_BOOTTIME runs on while the machine sleeps, CLOCK_MONOTONIC does
    // not: a growing gap between them means the machine slept.
    int64_t sleepGap = -1;
    // Asked whenever the queue is found empty; see SetIdleHook.
    std::function<void()> idleHook;
    // The display size tests pretend to have (0: the real one).
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    // Where each window laid over its display for full screen stood before.
    std::map<SDL_Window*, SDL_Rect> placesBeforeFullScreen;
};

// The windows that count as active (see IsWindowActive); its own lock,
// since the sound layer asks from its mixing thread.
struct ActiveWindows {
    std::mutex lock;
    std::set<const ShimWindow*> windows;
};

ActiveWindows& TheActiveWindows() {
    static ActiveWindows* active = new ActiveWindows; // never destroyed: asked until the process ends
    return *active;
}

// Uses the window's address as a key and does not look inside the window. DestroyShimWindow must
// remove the address, or a later window allocated at the same place would start out counted as
// active.
void SetWindowActive(const ShimWindow* window, bool active) {
    ActiveWindows& all = TheActiveWindows();
    std::lock_guard<std::mutex> hold(all.lock);
    if (active)
        all.windows.insert(window);
    else
        all.windows.erase(window);
}

Layer& TheLayer() {
    static Layer layer;
    return layer;
}

int64_t ClockNanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The difference between the two clocks is the total time slept since boot. Its absolute size does
// not matter; CheckForResume compares two readings of it.
int64_t SleepGap() { return ClockNanoseconds(CLOCK_BOOTTIME) - ClockNanoseconds(CLOCK_MONOTONIC); }

// The set lookup comes before the window is dereferenced, so a pointer to an already deleted
// window answers false without its memory being read. The public functions rely on this to accept
// stale pointers.
bool Alive(ShimWindow* window) { return window && TheLayer().windows.count(window) != 0 && window->sdl; }

// SDL may still deliver events for a window that has been destroyed. Those find no match here, and
// the callers drop the event on null.
ShimWindow* FromSdlId(Uint32 id) {
    for (ShimWindow* window : TheLayer().windows)
        if (window->sdl && SDL_GetWindowID(window->sdl) == id)
            return window;
    return nullptr;
}

// Appends without checking the window; PostMessage does that check for outside callers. The time
// is stamped here, when the event is translated, not when the message is dispatched.
void Post(ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam, uint32_t extraInfo = 0) {
    SWinMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = SDL_GetTicks();
    m.extraInfo = extraInfo;
    TheLayer().queue.push_back(m);
}

// Copies SDL's current position and size into the shared input state. Until this has run after a
// move or resize, ClientToScreen and ScreenToClient convert with the old origin.
void UpdateGeometry(ShimWindow* window) {
    if (!Alive(window))
        return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &w, &h);
    SetWindowGeometry(window, {x, y}, w, h);
}

// Packs the client size as WM_SIZE expects it, width in the low word and height in the high word:
// 1280 x 720 gives 0x02D00500. It reads the window directly, so callers must pass a live one.
int64_t PackSize(ShimWindow* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdl, &w, &h);
    return static_cast<int64_t>((static_cast<uint32_t>(h & 0xFFFF) << 16) | static_cast<uint32_t>(w & 0xFFFF));
}

// SDL key to virtual key; 0 when the key has none.
int32_t VirtualKeyOf(SDL_Keycode key) {
    // Letters, digits and function keys are contiguous in both numberings, so an offset is enough.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // SDL's codes for F13 to F24 do not follow directly on F12, hence a second range. F13 gives
    // 112 + 12 = 124 and F24 gives 135, which is VK_F24.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return VK_F1 + 12 + (key - SDLK_F13);
    // In SDL the keypad zero comes after the nine, so it cannot join this range and has its own
    // case below. Keypad 5 gives 96 + 1 + 4 = 101.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_LGUI:
        return VK_LWIN;
    case SDLK_RGUI:
        return VK_RWIN;
    case SDLK_APPLICATION:
        return VK_APPS;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_COMMA:
        return VK_SEPARATOR;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    case SDLK_LSHIFT:
        return VK_LSHIFT;
    case SDLK_RSHIFT:
        return VK_RSHIFT;
    case SDLK_LCTRL:
        return VK_LCONTROL;
    case SDLK_RCTRL:
        return VK_RCONTROL;
    case SDLK_LALT:
        return VK_LMENU;
    case SDLK_RALT:
        return VK_RMENU;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    default:
        return 0;
    }
}

// The key as messages name it: the left and right modifier keys report
// their common code.
int32_t MessageKeyOf(int32_t virtualKey) {
    switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return virtualKey;
    }
}

// The common modifier codes are derived again from the left and right keys on every call.
// Releasing left Shift while right Shift is held therefore keeps VK_SHIFT down, and a VK_SHIFT set
// directly is overwritten by the next key or button recorded here.
void RecordKey(int32_t virtualKey, bool down) {
    SetKeyDown(virtualKey, down);
    SetKeyDown(VK_SHIFT, IsKeyDown(VK_LSHIFT) || IsKeyDown(VK_RSHIFT));
    SetKeyDown(VK_CONTROL, IsKeyDown(VK_LCONTROL) || IsKeyDown(VK_RCONTROL));
    SetKeyDown(VK_MENU, IsKeyDown(VK_LMENU) || IsKeyDown(VK_RMENU));
}

void TranslateKey(const SDL_KeyboardEvent& key, bool down) {
    ShimWindow* window = FromSdlId(key.windowID);
    const int32_t virtualKey = VirtualKeyOf(key.keysym.sym);
    if (!window || virtualKey == 0)
        return;
    // The key state must be updated before Alt is read below, so that pressing Alt already counts
    // as a key with Alt held.
    RecordKey(virtualKey, down);
    const int32_t messageKey = MessageKeyOf(virtualKey);
    // When Alt itself is released, RecordKey has just cleared VK_MENU. The second test still marks
    // that release as a system key.
    const bool alt = IsKeyDown(VK_MENU) || (!down && messageKey == VK_MENU);
    // Keys with Alt held, Alt itself and F10 are system keys.
    const bool system = alt || messageKey == VK_F10;
    // Bits 0 to 15 hold the repeat count, here 1, and bits 16 to 23 the low byte of SDL's
    // scancode. SDL numbers scancodes by USB usage, so they are not PC keyboard scan codes.
    uint64_t lParam = 1u;
    lParam |= static_cast<uint64_t>(key.keysym.scancode & 0xFF) << 16;
    if (alt)
        lParam |= 1u << KEY_CONTEXT_BIT;
    // A release counts as previously down, as does an auto-repeated press. Bit 31 below is set for
    // releases alone, so a plain key-up carries 0xC0000000 besides the count and scancode.
    if (!down || key.repeat)
        lParam |= 1u << KEY_PREVIOUS_STATE_BIT;
    if (!down)
        lParam |= 1u << 31;
    const uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(window, message, static_cast<uint64_t>(messageKey), static_cast<int64_t>(lParam));
}

// Builds the flags from the recorded key state rather than from the event, so callers must record
// a button before asking. A left press then includes MK_LBUTTON, and its release does not.
uint64_t MouseKeyFlags() {
    uint64_t flags = 0;
    if (IsKeyDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsKeyDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsKeyDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (IsKeyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

// SDL marks mouse events it synthesises from touch with a special device id. The signature lets
// the message handler tell them from a real mouse.
uint32_t MouseExtraInfo(Uint32 which) { return which == SDL_TOUCH_MOUSEID ? MOUSEEVENTF_FROMTOUCH_SIGNATURE : 0u; }

// SDL gives client coordinates, while GetCursorPos answers screen ones. The recorded position
// stays as it was when the window has no registered geometry.
void PointerAt(ShimWindow* window, int32_t x, int32_t y) {
    WinPoint p{x, y};
    if (ClientToScreen(window, p))
        SetCursorPosState(p.x, p.y);
}

void TranslateButton(const SDL_MouseButtonEvent& button, bool down) {
    ShimWindow* window = FromSdlId(button.windowID);
    if (!window)
        return;
    uint32_t message = 0;
    uint64_t extra = 0;
    switch (button.button) {
    case SDL_BUTTON_LEFT:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        RecordKey(VK_LBUTTON, down);
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        RecordKey(VK_RBUTTON, down);
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        RecordKey(VK_MBUTTON, down);
        break;
    case SDL_BUTTON_X1:
        message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        // The high word names which extra button changed, 1 or 2, because both share the same
        // message number. Their state is not recorded as a key.
        extra = 1u << 16;
        break;
    case SDL_BUTTON_X2:
        message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        extra = 2u << 16;
        break;
    default:
        // Further buttons have no message, so they leave both the pointer position and the queue
        // untouched.
        return;
    }
    PointerAt(window, button.x, button.y);
    Post(window, message, MouseKeyFlags() | extra, MakePointParam(button.x, button.y), MouseExtraInfo(button.which));
}

void TranslateText(const SDL_TextInputEvent& text) {
    ShimWindow* window = FromSdlId(text.windowID);
    if (!window)
        return;
    // Posts one message per UTF-16 unit, so a character outside the basic plane arrives as two
    // WM_CHAR messages, high surrogate first. The receiver has to join them.
    for (char16_t unit : Utf8ToUtf16(text.text))
        Post(window, WM_CHAR, unit, 1);
}

// Set while a system box holds the windows: the minimise-on-focus-loss
// setting as it was before.
struct SBoxHold {
    bool held = false;
    std::string previous;
    bool showing = false;
    uint32_t closedAt = 0;
};

// How long after a box closes its focus changes may still arrive.
constexpr uint32_t kBoxFocusSettleMs = 1500;

SBoxHold& BoxHold() {
    static SBoxHold hold;
    return hold;
}

// Puts the user's or library's earlier hint back once a window has regained the focus. Repeated
// calls do nothing, so every focus gain may call it.
void ReleaseBoxHold() {
    SBoxHold& hold = BoxHold();
    if (!hold.held)
        return;
    hold.held = false;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, hold.previous.c_str());
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    ShimWindow* window = FromSdlId(event.windowID);
    if (!window)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The hold ends here and not when the box closes, because the focus may return some time
        // after the box is gone.
        ReleaseBoxHold();
        SetWindowActive(window, true);
        Post(window, WM_ACTIVATEAPP, 1, 0);
        Post(window, WM_NCACTIVATE, 1, 0);
        Post(window, WM_ACTIVATE, WA_ACTIVE, 0);
        Post(window, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Activity changes as soon as the event is pumped, so IsWindowActive can already answer
        // false while the deactivation messages are still queued.
        SetWindowActive(window, false);
        // Keys held while the focus goes never report their release.
        for (int32_t key = 0; key < 256; ++key)
            if (key != VK_LBUTTON && key != VK_RBUTTON && key != VK_MBUTTON)
                SetKeyDown(key, false);
        Post(window, WM_NCACTIVATE, 0, 0);
        Post(window, WM_ACTIVATE, WA_INACTIVE, 0);
        Post(window, WM_ACTIVATEAPP, 0, 0);
        Post(window, WM_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(window, WM_SIZE, SIZE_MINIMIZED, 0);
        // A window manager that minimised the window as the box took the
        // focus: the window comes back.
        if (BoxHold().held) {
            // Restoring does not end the hold; that waits for the focus to come back, so a second
            // minimise is answered in the same way.
            SDL_RestoreWindow(window->sdl);
            SDL_RaiseWindow(window->sdl);
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        // The geometry is refreshed before the message is posted, so a handler that asks
        // GetClientRect gets a size at least as recent as the one in the message.
        UpdateGeometry(window);
        Post(window, WM_SIZE, SIZE_MAXIMIZED, PackSize(window));
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        D3D9::RedrawPresentedFrames();
        UpdateGeometry(window);
        Post(window, WM_SIZE, SIZE_RESTORED, PackSize(window));
        break;
    case SDL_WINDOWEVENT_MOVED:
        UpdateGeometry(window);
        Post(window, WM_MOVE, 0, MakePointParam(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_SHOWN:
        UpdateGeometry(window);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The window's picture must be presented again, even unchanged.
        D3D9::RedrawPresentedFrames();
        Post(window, WM_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_ENTER:
        SetWindowUnderCursor(window);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // With several windows, another window's enter event may have been handled already.
        // Clearing without this test would wipe out the newer window.
        if (WindowFromCursor() == window)
            SetWindowUnderCursor(nullptr);
        // Leave tracking is good for one message: the flag is cleared here, and the window must
        // call TrackMouseLeave again to hear about the next departure.
        if (window->trackLeave) {
            window->trackLeave = false;
            Post(window, WM_MOUSELEAVE, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Post(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void Translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // The library's quit request (its last window closed): a close
        // request to every window.
        for (ShimWindow* window : TheLayer().windows)
            Post(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, event.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text);
        break;
    case SDL_MOUSEMOTION: {
        ShimWindow* window = FromSdlId(event.motion.windowID);
        if (!window)
            break;
        // The position and hover window are stored before posting, and MouseKeyFlags reads the
        // buttons as they are at this point in the event stream.
        PointerAt(window, event.motion.x, event.motion.y);
        SetWindowUnderCursor(window);
        Post(window, WM_MOUSEMOVE, MouseKeyFlags(), MakePointParam(event.motion.x, event.motion.y),
             MouseExtraInfo(event.motion.which));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL: {
        ShimWindow* window = FromSdlId(event.wheel.windowID);
        if (!window || event.wheel.y == 0)
            break;
        // SDL reverses the sign of the amount when the platform uses flipped scrolling. Negating
        // it gives the usual meaning again, where positive is away from the user.
        int32_t notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        // The delta has to fit a signed 16-bit word, which 274 notches (32880) would overflow. One
        // notch towards the user is -120, stored as 0xFF88 in the high word, and SignedHighWord
        // turns it back into -120.
        const int32_t delta = std::clamp(notches * WHEEL_DELTA, -32768, 32767);
        const uint64_t wParam = (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16) | MouseKeyFlags();
        WinPoint cursor;
        GetCursorPos(cursor);
        // The wheel reports the pointer in screen coordinates.
        Post(window, WM_MOUSEWHEEL, wParam, MakePointParam(cursor.x, cursor.y), MouseExtraInfo(event.wheel.which));
        break;
    }
    default:
        break;
    }
}

// Tells the windows that the machine has slept. The gap is unaffected by time spent running, so a
// slow frame does not trigger it, but ten minutes asleep raises it by about 600 seconds, far over
// the two-second threshold. A stored gap of -1 means nothing has been measured yet, and the first
// call then just records a value.
void CheckForResume() {
    Layer& layer = TheLayer();
    const int64_t gap = SleepGap();
    if (layer.sleepGap >= 0 && gap - layer.sleepGap > 2000000000LL) {
        for (ShimWindow* window : layer.windows)
            Post(window, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    }
    // Stored on every check, so one sleep is reported once. Slow drift between checks is absorbed
    // instead of adding up to the threshold.
    layer.sleepGap = gap;
}

// Drains all waiting SDL events into the queue without blocking, then looks for signals and a
// resume. It does no more than append messages; window procedures run later, from DispatchMessage.
void Pump() {
    if (!TheLayer().videoStarted)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event);
    // SIGTERM or SIGINT: a close request to every window.
    while (TakeEndRequest())
        for (ShimWindow* window : TheLayer().windows)
            Post(window, WM_CLOSE, 0, 0);
    CheckForResume();
}

// The mover that InitWindowing installs for SetCursorPos. SDL warps relative to a window, so the
// screen point is converted through the first window with known geometry: with its origin at (100,
// 50), screen (300, 250) becomes (200, 200).
void MoveCursorTo(int32_t screenX, int32_t screenY) {
    for (ShimWindow* window : TheLayer().windows) {
        if (!window->sdl)
            continue;
        WinPoint p{screenX, screenY};
        if (ScreenToClient(window, p)) {
            SDL_WarpMouseInWindow(window->sdl, p.x, p.y);
            return;
        }
    }
}

// Lays the window over its display (the first display when it is on none).
// A full-screen request alone leaves the window where it was when no window
// manager answers it (a bare X server): the window is placed first, while
// it is still a plain window that the server moves as asked.
// Its place before is kept for UncoverDisplay: the library would otherwise
// take the display's place as the window's own when full screen ends.
void CoverDisplay(SDL_Window* sdl) {
    int display = SDL_GetWindowDisplayIndex(sdl);
    SDL_Rect bounds{};
    // SDL answers a negative index when it cannot tell the display. On failure the function
    // returns before storing a place, and UncoverDisplay will then find nothing to restore.
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
        return;
    SDL_Rect before{};
    SDL_GetWindowPosition(sdl, &before.x, &before.y);
    SDL_GetWindowSize(sdl, &before.w, &before.h);
    // Must be stored before the window is moved, and the caller must not come here for a window
    // already in full screen, or the display's bounds would replace the real place.
    TheLayer().placesBeforeFullScreen[sdl] = before;
    SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
    SDL_SetWindowSize(sdl, bounds.w, bounds.h);
}

// Puts a window that has left full screen back where CoverDisplay found it.
void UncoverDisplay(SDL_Window* sdl) {
    auto& places = TheLayer().placesBeforeFullScreen;
    auto found = places.find(sdl);
    // A window created full screen has no stored place, so SDL alone decides where it ends up.
    if (found == places.end())
        return;
    // Copied out before the erase, which would leave a reference into the entry dangling.
    const SDL_Rect before = found->second;
    places.erase(found);
    SDL_SetWindowSize(sdl, before.w, before.h);
    SDL_SetWindowPosition(sdl, before.x, before.y);
}

// The frame the window manager draws around a captioned window.
void FrameOf(ShimWindow* window, int& top, int& left, int& bottom, int& right) {
    // SDL cannot report borders on some drivers. The frame then counts as zero, and outer and
    // client rectangles are the same.
    top = left = bottom = right = 0;
    if (!(window->style & WS_POPUP) && SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
}

} // namespace
} // namespace WindowCpp

using WindowCpp::Alive;
using WindowCpp::TheLayer;

// Starts SDL video once; later calls answer true at once. CreateShimWindow calls it itself, so a
// program need not do so before its first window. The hints are set first because the video
// subsystem has to find them when it starts.
bool InitWindowing() {
    auto& layer = TheLayer();
    if (layer.videoStarted)
        return true;
    // The desktop keeps its compositor and screen saver.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The picture is copied into the window's own surface. An accelerated
    // surface makes the library make the window again for its renderer, at
    // the place it last heard of: without a window manager that is the
    // window's first, centred place, not where it was moved since.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SIGTERM and SIGINT are caught by the layer's own handlers (Pump).
    InstallEndRequestHandlers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // No display: run on the offscreen driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver is looked up by name, not inferred from the fallback above, since the environment
    // may have selected a display-less driver on the first attempt.
    layer.headless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    layer.videoStarted = true;
    // Taking the first reading now means that sleep from before the start is not reported, while
    // sleep before the first pump is.
    layer.sleepGap = WindowCpp::SleepGap();
    SetCursorMover(&WindowCpp::MoveCursorTo);
    return true;
}

bool IsHeadless() { return TheLayer().videoStarted && TheLayer().headless; }

// Refuses to run while windows remain, as they hold SDL handles. Cursors are released before the
// video subsystem that made them is stopped. Registered classes, the idle hook and a pending quit
// survive, so windowing can be started again with them.
void ShutdownWindowing() {
    auto& layer = TheLayer();
    if (!layer.videoStarted || !layer.windows.empty())
        return;
    SetCursorMover(nullptr);
    ReleaseNativeCursors();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    RemoveEndRequestHandlers();
    layer.videoStarted = false;
    layer.headless = false;
    layer.queue.clear();
}

// An existing class is left as it was, because emplace does not replace. The error pointer is
// optional and, when given, also receives ERROR_SUCCESS.
bool RegisterWindowClass(const std::u16string& className, WindowProcedure procedure, uint32_t* error) {
    uint32_t result = ERROR_SUCCESS;
    if (className.empty() || !procedure)
        result = ERROR_INVALID_PARAMETER;
    else if (!TheLayer().classes.emplace(className, procedure).second)
        result = ERROR_CLASS_ALREADY_EXISTS;
    if (error)
        *error = result;
    return result == ERROR_SUCCESS;
}

// Open windows of the class keep working, since CreateShimWindow copied the procedure into each of
// them.
bool UnregisterWindowClass(const std::u16string& className) { return TheLayer().classes.erase(className) != 0; }

// Makes the SDL window hidden, registers it, and then sends WM_NCCREATE and WM_CREATE straight to
// the procedure. Answers null for an unregistered class, when SDL fails, or when the procedure
// refuses or destroys the window. The window stays hidden until ShowWindow.
ShimWindow* CreateShimWindow(const std::u16string& className, const std::u16string& title, uint32_t style, int32_t x,
                             int32_t y, int32_t width, int32_t height, void* createParam) {
    auto found = TheLayer().classes.find(className);
    if (found == TheLayer().classes.end() || !InitWindowing())
        return nullptr;
    // One default coordinate centres both, so a mix such as a default x with y = 40 discards the
    // 40. Sizes work alike: one unusable value selects 640 x 480 for both.
    if (x == CW_USEDEFAULT || y == CW_USEDEFAULT)
        x = y = static_cast<int32_t>(SDL_WINDOWPOS_CENTERED);
    if (width == CW_USEDEFAULT || height == CW_USEDEFAULT || width <= 0 || height <= 0) {
        width = 640;
        height = 480;
    }
    // A full-screen window is made over the first display (see CoverDisplay).
    SDL_Rect display{};
    if ((style & WS_POPUP) && SDL_GetDisplayBounds(0, &display) == 0 && display.w > 0 && display.h > 0) {
        x = display.x;
        y = display.y;
        width = display.w;
        height = display.h;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // A desktop window may be resized by the user or the window manager;
    // the picture is then shown scaled to fit.
    if (style & WS_POPUP)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    else
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* sdl = SDL_CreateWindow(Utf16ToUtf8(title).c_str(), x, y, width, height, flags);
    if (!sdl)
        return nullptr;
    auto* window = new ShimWindow;
    window->sdl = sdl;
    window->procedure = found->second;
    window->style = style;
    // Registration has to come before the procedure is called, because the functions it may use on
    // its window check Alive first.
    TheLayer().windows.insert(window);
    // Counts as active from the start, without waiting for a focus event.
    WindowCpp::SetWindowActive(window, true);
    WindowCpp::UpdateGeometry(window);

    // Lives on the stack, so the pointer passed with both creation messages is valid during those
    // calls and must not be kept by the procedure.
    SCreateStruct create{createParam};
    const int64_t param = static_cast<int64_t>(reinterpret_cast<intptr_t>(&create));
    // Zero refuses the window. DestroyShimWindow then still sends WM_DESTROY and WM_NCDESTROY, so
    // the procedure must cope with those without having seen WM_CREATE.
    if (window->procedure(window, WM_NCCREATE, 0, param) == 0) {
        DestroyShimWindow(window);
        return nullptr;
    }
    // The procedure may have destroyed its own window while handling the message, which leaves
    // this pointer dangling. The same check follows WM_CREATE.
    if (!Alive(window))
        return nullptr;
    window->procedure(window, WM_CREATE, 0, param);
    return Alive(window) ? window : nullptr;
}

// Sends the farewell messages while the window is still fully usable, then takes it out of every
// table and deletes it. Any pointer to it is invalid after a true answer.
bool DestroyShimWindow(ShimWindow* window) {
    // The flag stops recursion: a procedure that calls this function again from WM_DESTROY gets
    // false instead of a second delete.
    if (!Alive(window) || window->destroying)
        return false;
    window->destroying = true;
    ForgetClassCursor(window);
    window->procedure(window, WM_DESTROY, 0, 0);
    window->procedure(window, WM_NCDESTROY, 0, 0);
    TheLayer().placesBeforeFullScreen.erase(window->sdl);
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
    ForgetWindow(window);
    auto& layer = TheLayer();
    layer.windows.erase(window);
    WindowCpp::SetWindowActive(window, false);
    // Runs after the procedure calls, so messages posted during WM_DESTROY are dropped too. None
    // of the queued records may outlive the window they point to.
    layer.queue.erase(std::remove_if(layer.queue.begin(), layer.queue.end(),
                                     [window](const SWinMessage& m) { return m.window == window; }),
                      layer.queue.end());
    delete window;
    return true;
}

bool IsWindow(ShimWindow* window) { return Alive(window); }

void* GetNativeWindowHandle(ShimWindow* window) { return Alive(window) ? window->sdl : nullptr; }

// Safe to ask from another thread, since it touches nothing but the locked set.
bool IsWindowActive(const ShimWindow* window) {
    auto& all = WindowCpp::TheActiveWindows();
    std::lock_guard<std::mutex> hold(all.lock);
    return window && all.windows.count(window) != 0;
}

// Compares addresses and does not dereference the handle, so an unknown or stale one simply finds
// nothing.
ShimWindow* FindWindowByNativeHandle(void* handle) {
    if (!handle)
        return nullptr;
    for (ShimWindow* window : TheLayer().windows)
        if (window->sdl == handle)
            return window;
    return nullptr;
}

bool SetWindowText(ShimWindow* window, const std::u16string& title) {
    if (!Alive(window))
        return false;
    SDL_SetWindowTitle(window->sdl, Utf16ToUtf8(title).c_str());
    return true;
}

// Accepts BMP files, as that is what SDL_LoadBMP reads. SDL keeps its own copy of the icon, so the
// surface is freed straight away.
bool SetWindowIconFromFile(ShimWindow* window, const std::string& path) {
    if (!Alive(window))
        return false;
    SDL_Surface* icon = SDL_LoadBMP(path.c_str());
    if (!icon)
        return false;
    SDL_SetWindowIcon(window->sdl, icon);
    SDL_FreeSurface(icon);
    return true;
}

bool ShowWindow(ShimWindow* window, int32_t command) {
    if (!Alive(window))
        return false;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(window->sdl);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        SDL_MinimizeWindow(window->sdl);
        break;
    case SW_RESTORE:
        SDL_RestoreWindow(window->sdl);
        break;
    default:
        // Any command not named above, activating or not, simply shows the window.
        SDL_ShowWindow(window->sdl);
        break;
    }
    WindowCpp::UpdateGeometry(window);
    return true;
}

// Call before a system box opens. It turns off SDL's habit of minimising a full-screen window that
// loses the focus. A second call before the hold ends keeps the first saved hint, which would
// otherwise be replaced by the override itself.
void HoldWindowsThroughSystemBox() {
    WindowCpp::SBoxHold& hold = WindowCpp::BoxHold();
    hold.showing = true;
    if (hold.held || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    const char* previous = SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS);
    hold.previous = previous ? previous : "";
    hold.held = true;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

// Call when the box has closed. The closing time is stamped once per box, and the owner is brought
// back if it was minimised after all. The hint stays overridden until the focus returns.
void RestoreWindowAfterSystemBox(ShimWindow* owner) {
    WindowCpp::SBoxHold& hold = WindowCpp::BoxHold();
    if (hold.showing) {
        hold.showing = false;
        hold.closedAt = SDL_GetTicks();
    }
    if (!Alive(owner) || IsHeadless() || !IsMinimized(owner))
        return;
    SDL_RestoreWindow(owner->sdl);
    SDL_RaiseWindow(owner->sdl);
}

bool IsSystemBoxTakingFocus() {
    const WindowCpp::SBoxHold& hold = WindowCpp::BoxHold();
    if (hold.showing)
        return true;
    // Zero means that no box has closed yet. The unsigned subtraction stays correct when the
    // millisecond counter wraps around.
    return hold.closedAt != 0 && SDL_GetTicks() - hold.closedAt < WindowCpp::kBoxFocusSettleMs;
}

bool IsMinimized(ShimWindow* window) {
    return Alive(window) && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

bool SetFocus(ShimWindow* window) {
    if (!Alive(window))
        return false;
    // Raising a window also asks for the input focus. Headless there is nothing to raise, and the
    // call still succeeds.
    if (!IsHeadless())
        SDL_RaiseWindow(window->sdl);
    return true;
}

// Answers the outer rectangle, frame included. A client area of 800 x 600 at (108, 131) with
// borders of 8 and a caption of 31 gives (100, 100, 916, 739).
bool GetWindowRect(ShimWindow* window, WinRect& rect) {
    if (!Alive(window))
        return false;
    int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &w, &h);
    WindowCpp::FrameOf(window, top, left, bottom, right);
    rect = {x - left, y - top, x + w + right, y + h + bottom};
    return true;
}

// Grows a client rectangle to the outer one that would surround it. The given style decides
// whether there is a frame, but the border sizes come from the window as it currently stands.
bool AdjustWindowRect(ShimWindow* window, WinRect& rect, uint32_t style) {
    if (!Alive(window))
        return false;
    if (style & WS_POPUP)
        return true;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    rect.left -= left;
    rect.top -= top;
    rect.right += right;
    rect.bottom += bottom;
    return true;
}

// Takes the outer place and size, as GetWindowRect answers them, and subtracts the frame because
// SDL works with the client area. With borders of 8 and a caption of 31, asking for 816 x 639
// gives a client of 800 x 600. At least one pixel remains each way.
bool MoveWindow(ShimWindow* window, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!Alive(window))
        return false;
    if (window->style & WS_POPUP) {
        // A full-screen window covers its display whatever it is asked.
        WindowCpp::UpdateGeometry(window);
        return true;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    WindowCpp::FrameOf(window, top, left, bottom, right);
    const int clientWidth = std::max(1, width - left - right);
    const int clientHeight = std::max(1, height - top - bottom);
    SDL_SetWindowSize(window->sdl, clientWidth, clientHeight);
    SDL_SetWindowPosition(window->sdl, x + left, y + top);
    WindowCpp::UpdateGeometry(window);
    // Headless, nothing answers with a size event: tell the window itself.
    if (IsHeadless())
        WindowCpp::Post(window, WM_SIZE, SIZE_RESTORED, WindowCpp::PackSize(window));
    return true;
}

// Full screen is entered or left only when WS_POPUP changes; other style bits are just stored.
// Zero is the answer for a dead window, but also for one whose previous style was zero.
uint32_t SetWindowStyle(ShimWindow* window, uint32_t style) {
    if (!Alive(window))
        return 0;
    const uint32_t previous = window->style;
    window->style = style;
    const bool full = (style & WS_POPUP) != 0;
    if (full != ((previous & WS_POPUP) != 0))
        SetSdlWindowFullScreen(window->sdl, full);
    WindowCpp::UpdateGeometry(window);
    return previous;
}

bool SetSdlWindowFullScreen(void* sdlWindow, bool fullScreen) {
    auto* sdl = static_cast<SDL_Window*>(sdlWindow);
    if (!sdl)
        return false;
    // The desktop variant of SDL's flag contains this bit too, so the test recognises both kinds
    // of full screen.
    const bool already = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullScreen && !already)
        WindowCpp::CoverDisplay(sdl);
    // Sits between the two placements on purpose: the window is laid over the display while it is
    // still a plain window, and goes back to its old place only once it has really left full
    // screen.
    const bool done = SDL_SetWindowFullscreen(sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    if (!fullScreen && already && done)
        WindowCpp::UncoverDisplay(sdl);
    return done;
}

uint32_t GetWindowStyle(ShimWindow* window) { return Alive(window) ? window->style : 0; }

void SetIdleHook(std::function<void()> hook) { TheLayer().idleHook = std::move(hook); }

// Both sizes must be positive, or the override is switched off as a whole: 1920 x 0 stores 0 x 0.
// That lets GetDisplaySizeOverride test the width alone.
void SetDisplaySizeOverride(int32_t width, int32_t height) {
    TheLayer().displayWidth = width > 0 && height > 0 ? width : 0;
    TheLayer().displayHeight = width > 0 && height > 0 ? height : 0;
}

bool GetDisplaySizeOverride(int32_t& width, int32_t& height) {
    if (TheLayer().displayWidth <= 0)
        return false;
    width = TheLayer().displayWidth;
    height = TheLayer().displayHeight;
    return true;
}

// Answers edges, not a size: a usable area of 1920 x 1040 at (1920, 0) gives right = 3840. An
// override wins over the real display and starts at the origin.
bool GetMonitorWorkArea(ShimWindow* window, WinRect& area) {
    if (!Alive(window))
        return false;
    if (int32_t w = 0, h = 0; GetDisplaySizeOverride(w, h)) {
        area = {0, 0, w, h};
        return true;
    }
    const int display = SDL_GetWindowDisplayIndex(window->sdl);
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return false;
    area = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    return true;
}

bool GetScreenSize(int32_t& width, int32_t& height) {
    if (GetDisplaySizeOverride(width, height))
        return true;
    SDL_DisplayMode mode{};
    if (!TheLayer().videoStarted || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

bool TrackMouseLeave(ShimWindow* window) {
    if (!Alive(window))
        return false;
    window->trackLeave = true;
    return true;
}

// Looks for work in a fixed order: queued messages, then whatever the idle hook adds, then the
// quit request. With remove false the message stays in place, and the next call answers it again
// unless it is removed first.
bool PeekMessage(SWinMessage& message, bool remove) {
    WindowCpp::Pump();
    auto& layer = TheLayer();
    if (!layer.queue.empty()) {
        message = layer.queue.front();
        if (remove)
            layer.queue.pop_front();
        return true;
    }
    if (layer.idleHook) {
        // The hook may post: look again afterwards.
        std::function<void()> hook = layer.idleHook;
        hook();
        if (!layer.queue.empty()) {
            message = layer.queue.front();
            if (remove)
                layer.queue.pop_front();
            return true;
        }
    }
    if (layer.quitPosted) {
        message = SWinMessage{};
        message.message = WM_QUIT;
        // Passing through uint32_t keeps the upper half clear: an exit code of -1 arrives as
        // 0xFFFFFFFF and not as 64 set bits.
        message.wParam = static_cast<uint64_t>(static_cast<uint32_t>(layer.quitCode));
        message.time = SDL_GetTicks();
        if (remove)
            layer.quitPosted = false;
        return true;
    }
    return false;
}

// Blocks until there is a message and answers false for WM_QUIT, which ends a usual message loop.
bool GetMessage(SWinMessage& message) {
    while (!PeekMessage(message, true)) {
        // A null event leaves the SDL event in its queue for the next pump. The limit of 100 ms
        // makes the loop return to the idle hook, signals and resume check even when no event
        // comes.
        if (TheLayer().videoStarted)
            SDL_WaitEventTimeout(nullptr, 100);
        else
            SDL_Delay(10);
    }
    return message.message != WM_QUIT;
}

void TranslateMessage(const SWinMessage& message) {
    if (message.message != WM_KEYDOWN)
        return;
    // These keys produce no SDL text event, so their characters are made here. Their virtual-key
    // codes equal the control characters 8, 9, 13 and 27. Printable keys already arrive through
    // TranslateText and would be doubled if added.
    switch (static_cast<int32_t>(message.wParam)) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        WindowCpp::Post(message.window, WM_CHAR, message.wParam, message.lParam);
        break;
    default:
        break;
    }
}

int64_t DispatchMessage(const SWinMessage& message) {
    if (!Alive(message.window))
        return 0;
    // Saved and restored so that a procedure which dispatches further messages gets its own value
    // back afterwards. The window may have been deleted by the call, so it is not touched again.
    const uint32_t previous = GetMessageExtraInfo();
    SetMessageExtraInfo(message.extraInfo);
    const int64_t result = message.window->procedure(message.window, message.message, message.wParam, message.lParam);
    SetMessageExtraInfo(previous);
    return result;
}

bool PostMessage(ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (!Alive(window))
        return false;
    WindowCpp::Post(window, message, wParam, lParam);
    return true;
}

// Calls the procedure at once, ahead of anything queued, and leaves the extra information at that
// of the message being handled.
int64_t SendMessage(ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    return Alive(window) ? window->procedure(window, message, wParam, lParam) : 0;
}

// A second call before delivery replaces the exit code, and one WM_QUIT is delivered.
void PostQuitMessage(int32_t exitCode) {
    TheLayer().quitPosted = true;
    TheLayer().quitCode = exitCode;
}

// A procedure should pass on what it does not handle: WM_NCCREATE needs the 1 answered here, or
// window creation fails.
int64_t DefWindowProc(ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
    case WM_NCCREATE:
    case WM_NCACTIVATE:
        return 1;
    case WM_CLOSE:
        // Deletes the window, so a procedure that forwards WM_CLOSE must not use the pointer
        // afterwards.
        DestroyShimWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits belong to the system, so 0xF061 still matches SC_CLOSE (0xF060).
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Posted rather than handled on the spot, so the window's own procedure gets WM_CLOSE
            // and can decline to close.
            PostMessage(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}

uint32_t GetMessageTime() { return SDL_GetTicks(); }

} // namespace Orvex::Shim
