// Window messages and input state of the Linux platform layer.
//
// The window layer (Window.h) turns SDL events into SWinMessage records in the
// shape of the system's window messages, so that the host's message handling
// and the input source are the engine's own code and tests can feed them
// synthetic messages. This header holds the record, the message numbers and
// key codes the engine uses, and the keyboard and pointer state that the
// input source queries. The state lives here, free of SDL: the window layer
// writes it as events arrive, tests write it directly.
#pragma once

#include <cstdint>

namespace Orvex::Shim {

// A top-level window of the window layer (opaque outside it).
struct ShimWindow;

// One window message.
struct SWinMessage {
    ShimWindow* window = nullptr;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    uint32_t time = 0;      // milliseconds since the layer started
    uint32_t extraInfo = 0; // what GetMessageExtraInfo answers while it is handled
};

// Message numbers.
enum : uint32_t {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETCURSOR = 0x0020,
    WM_GETMINMAXINFO = 0x0024,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_UNICHAR = 0x0109,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_XBUTTONDOWN = 0x020B,
    WM_XBUTTONUP = 0x020C,
    WM_XBUTTONDBLCLK = 0x020D,
    WM_POWERBROADCAST = 0x0218,
    WM_ENTERSIZEMOVE = 0x0231,
    WM_EXITSIZEMOVE = 0x0232,
    WM_TOUCH = 0x0240,
    WM_MOUSELEAVE = 0x02A3,
    WM_DISPLAYCHANGE = 0x007E,
    WM_NCCREATE = 0x0081,
    WM_NCDESTROY = 0x0082,
    WM_NCACTIVATE = 0x0086,
};

// WM_SYSCOMMAND first parameter (the low four bits are the system's own).
enum : uint32_t {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_KEYMENU = 0xF100,
    SC_RESTORE = 0xF120,
};
// WM_POWERBROADCAST first parameter.
enum : uint32_t { PBT_APMQUERYSUSPEND = 0, PBT_APMRESUMESUSPEND = 7 };
// Mouse messages' first parameter: buttons and modifiers held.
enum : uint32_t { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };
// Mouse-wheel notch.
enum : int32_t { WHEEL_DELTA = 120 };

// WM_ACTIVATE low word; WM_SIZE first parameter.
enum : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
enum : uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// WM_CHAR/WM_UNICHAR: no character.
enum : uint32_t { UNICODE_NOCHAR = 0xFFFF };
// Key messages' second parameter: bit 30 = the key was already down (auto-repeat),
// bit 29 = Alt held (system keys).
enum : uint32_t { KEY_PREVIOUS_STATE_BIT = 30, KEY_CONTEXT_BIT = 29 };
// Extra information of mouse messages the system synthesised from touch or pen.
enum : uint32_t { MOUSEEVENTF_FROMTOUCH_SIGNATURE = 0xFF515700 };
// Touch point flags.
enum : uint32_t { TOUCHEVENTF_MOVE = 0x1, TOUCHEVENTF_DOWN = 0x2, TOUCHEVENTF_UP = 0x4, TOUCHEVENTF_PRIMARY = 0x10 };

// Virtual-key codes the layer produces (letters and digits are their ASCII
// upper-case codes, 'A'..'Z' = 65..90, '0'..'9' = 48..57).
enum : int32_t {
    VK_LBUTTON = 1,
    VK_RBUTTON = 2,
    VK_MBUTTON = 4,
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_PAUSE = 19,
    VK_CAPITAL = 20,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_SNAPSHOT = 44,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_LWIN = 91,
    VK_RWIN = 92,
    VK_NUMPAD0 = 96,
    VK_MULTIPLY = 106,
    VK_ADD = 107,
    VK_SEPARATOR = 108,
    VK_SUBTRACT = 109,
    VK_DECIMAL = 110,
    VK_DIVIDE = 111,
    VK_F1 = 112,
    VK_F4 = 115,
    VK_F10 = 121,
    VK_F24 = 135,
    VK_LSHIFT = 160,
    VK_RSHIFT = 161,
    VK_LCONTROL = 162,
    VK_RCONTROL = 163,
    VK_LMENU = 164,
    VK_RMENU = 165,
    VK_OEM_1 = 186,
    VK_OEM_COMMA = 188,
    VK_OEM_PERIOD = 190,
    VK_OEM_3 = 192,
    VK_NUMLOCK = 144,
    VK_SCROLL = 145,
    VK_APPS = 93,
    VK_XBUTTON1 = 5,
    VK_XBUTTON2 = 6,
    VK_OEM_PLUS = 187,
    VK_OEM_MINUS = 189,
    VK_OEM_2 = 191,
    VK_OEM_4 = 219,
    VK_OEM_5 = 220,
    VK_OEM_6 = 221,
    VK_OEM_7 = 222,
    VK_OEM_102 = 226,
};

// Parameter helpers.
inline uint16_t LowWord(uint64_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
inline uint16_t HighWord(uint64_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
inline int32_t SignedLowWord(int64_t v) { return static_cast<int16_t>(v & 0xFFFF); }
inline int32_t SignedHighWord(int64_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }
inline int64_t MakePointParam(int32_t x, int32_t y) {
    return static_cast<int64_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}

struct WinPoint {
    int32_t x = 0;
    int32_t y = 0;
};
struct WinRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// ---------------------------------------------------------------------------
// Keyboard state (virtual-key codes 0..255)
// ---------------------------------------------------------------------------

// Whether the key is down now (the asynchronous key state).
bool IsKeyDown(int32_t virtualKey);
// Written by the window layer as key and button events arrive; by tests.
void SetKeyDown(int32_t virtualKey, bool down);
void ClearKeyStates();

// ---------------------------------------------------------------------------
// Windows as the input state knows them: client origin on the screen and
// client size. The window layer registers each window and keeps them current.
// ---------------------------------------------------------------------------

void SetWindowGeometry(ShimWindow* window, WinPoint clientOriginOnScreen, int32_t clientWidth, int32_t clientHeight);
void ForgetWindow(ShimWindow* window);
// False when the window is unknown.
bool GetClientRect(ShimWindow* window, WinRect& rect);
bool ClientToScreen(ShimWindow* window, WinPoint& point);
bool ScreenToClient(ShimWindow* window, WinPoint& point);

// ---------------------------------------------------------------------------
// Pointer
// ---------------------------------------------------------------------------

// The pointer position in screen coordinates.
bool GetCursorPos(WinPoint& point);
// Moves the pointer: records the position and asks the window layer's mover
// (installed with SetCursorMover) to warp the real pointer.
bool SetCursorPos(int32_t x, int32_t y);
// Written by the window layer as motion arrives; by tests. Does not warp.
void SetCursorPosState(int32_t x, int32_t y);
using CursorMover = void (*)(int32_t screenX, int32_t screenY);
void SetCursorMover(CursorMover mover);

// The window under the pointer (the layer's window while the pointer is in it); null otherwise.
ShimWindow* WindowFromCursor();
void SetWindowUnderCursor(ShimWindow* window);

// Mouse capture: button messages keep going to the capturing window.
ShimWindow* GetCapture();
ShimWindow* SetCapture(ShimWindow* window); // answers the previous capture
bool ReleaseCapture();

// The extra information of the message being handled (see SWinMessage::extraInfo).
uint32_t GetMessageExtraInfo();
void SetMessageExtraInfo(uint32_t info);

} // namespace Orvex::Shim
