// Keyboard, pointer and window-geometry state of the platform layer. All of
// it belongs to the main thread, as the window messages do.
#include "shim/win32/WinUser.h"

#include <array>
#include <cstddef>
#include <map>

namespace Orvex::Shim {
namespace WinUserState {
namespace {

// Holds the input state behind the WinUser queries in one function-local static that is created on
// first use. The window layer or a test writes keys, window geometry, cursor, capture and extra
// info through the setters, and the query functions read them back without calling the system.
// Coordinate conversion depends on SetWindowGeometry having registered the window first. Nothing
// here takes a lock.
struct Geometry {
    WinPoint origin;
    int32_t width = 0;
    int32_t height = 0;
};

struct State {
    std::array<bool, 256> keys{};
    std::map<ShimWindow*, Geometry> windows;
    WinPoint cursor;
    CursorMover mover = nullptr;
    ShimWindow* underCursor = nullptr;
    ShimWindow* capture = nullptr;
    uint32_t extraInfo = 0;
};

State& Get() {
    static State state;
    return state;
}

// Answers a pointer into the map's own node: adding other windows leaves it valid, but
// ForgetWindow on this window makes it dangle.
const Geometry* Find(ShimWindow* window) {
    auto& w = Get().windows;
    auto it = w.find(window);
    return it == w.end() ? nullptr : &it->second;
}

} // namespace
} // namespace WinUserState

using WinUserState::Get;

bool IsKeyDown(int32_t virtualKey) {
    return virtualKey >= 0 && virtualKey < 256 && Get().keys[static_cast<size_t>(virtualKey)];
}

void SetKeyDown(int32_t virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < 256)
        Get().keys[static_cast<size_t>(virtualKey)] = down;
}

void ClearKeyStates() { Get().keys.fill(false); }

void SetWindowGeometry(ShimWindow* window, WinPoint clientOriginOnScreen, int32_t clientWidth, int32_t clientHeight) {
    if (window)
        Get().windows[window] = {clientOriginOnScreen, clientWidth, clientHeight};
}

// Clears the hover and capture pointers along with the geometry, so neither query can answer a
// window that is about to be deleted.
void ForgetWindow(ShimWindow* window) {
    auto& s = Get();
    s.windows.erase(window);
    if (s.underCursor == window)
        s.underCursor = nullptr;
    if (s.capture == window)
        s.capture = nullptr;
}

bool GetClientRect(ShimWindow* window, WinRect& rect) {
    const auto* g = WinUserState::Find(window);
    if (!g)
        return false;
    rect = {0, 0, g->width, g->height};
    return true;
}

// With the client origin at (100, 50), client point (10, 20) becomes (110, 70). For an unknown
// window the point stays unchanged.
bool ClientToScreen(ShimWindow* window, WinPoint& point) {
    const auto* g = WinUserState::Find(window);
    if (!g)
        return false;
    point.x += g->origin.x;
    point.y += g->origin.y;
    return true;
}

bool ScreenToClient(ShimWindow* window, WinPoint& point) {
    const auto* g = WinUserState::Find(window);
    if (!g)
        return false;
    point.x -= g->origin.x;
    point.y -= g->origin.y;
    return true;
}

bool GetCursorPos(WinPoint& point) {
    point = Get().cursor;
    return true;
}

// The position is stored before the mover runs, so GetCursorPos already answers the new place even
// when no mover is installed.
bool SetCursorPos(int32_t x, int32_t y) {
    auto& s = Get();
    s.cursor = {x, y};
    if (s.mover)
        s.mover(x, y);
    return true;
}

void SetCursorPosState(int32_t x, int32_t y) { Get().cursor = {x, y}; }
void SetCursorMover(CursorMover mover) { Get().mover = mover; }
ShimWindow* WindowFromCursor() { return Get().underCursor; }
void SetWindowUnderCursor(ShimWindow* window) { Get().underCursor = window; }
ShimWindow* GetCapture() { return Get().capture; }

ShimWindow* SetCapture(ShimWindow* window) {
    ShimWindow* previous = Get().capture;
    Get().capture = window;
    return previous;
}

bool ReleaseCapture() {
    Get().capture = nullptr;
    return true;
}

uint32_t GetMessageExtraInfo() { return Get().extraInfo; }
void SetMessageExtraInfo(uint32_t info) { Get().extraInfo = info; }

} // namespace Orvex::Shim
