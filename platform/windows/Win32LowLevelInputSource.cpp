/*
 * Translates window messages into calls on the sink and answers questions about the pointer from
 * the live system state. Create looks up touch support and registers the window; HandleMessage
 * then sends keys to OnKey and touch to OnTouch, and deals with characters, mouse and wheel
 * itself. The sink arrives later through SetSink, so it is tested before each use and input
 * without one is dropped. Pointer enter and leave do not come from messages: they are worked out
 * when UpdatePointerPresence is called.
 */
#include "platform/windows/Win32LowLevelInputSource.h"

#include "input/ILowLevelInput.h"
#include "shim/win32/WinTouch.h"
#include "shim/win32/WinUser.h"

#include <new>
#include <vector>

namespace Orvex {
namespace Win32LowLevelInputSourceFile {
namespace {

using namespace Shim;

// Touch functions are there only with a ready digitizer, integrated or
// external.
std::unique_ptr<STouchFunctions> LookUpTouch() {
    const int32_t digitizer = GetDigitizerCapabilities();
    if ((digitizer & NID_READY) == 0 || (digitizer & (NID_INTEGRATED_TOUCH | NID_EXTERNAL_TOUCH)) == 0)
        return nullptr;
    auto functions = std::unique_ptr<STouchFunctions>(new (std::nothrow) STouchFunctions());
    if (!functions || !LookUpTouchFunctions(*functions))
        return nullptr;
    // All five functions or none: the rest of the class calls them without testing each one, so a
    // non-null m_touch has to mean a complete table.
    if (!functions->closeTouchInputHandle || !functions->getTouchInputInfo || !functions->isTouchWindow ||
        !functions->registerTouchWindow || !functions->unregisterTouchWindow)
        return nullptr;
    return functions;
}

// Takes the generic codes and the contiguous left and right codes, 160 to 165.
bool IsModifierKey(uint64_t virtualKey) {
    return virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU ||
           (virtualKey >= VK_LSHIFT && virtualKey <= VK_RMENU);
}

// Mouse messages the system made up from touch or pen contacts.
bool IsFromTouch() {
    return (GetMessageExtraInfo() & MOUSEEVENTF_FROMTOUCH_SIGNATURE) == MOUSEEVENTF_FROMTOUCH_SIGNATURE;
}

// The words are signed because a captured mouse can be left of or above the client area: a low
// word of 0xFFFF is x = -1, not 65535.
vec2 PointOf(int64_t lParam) {
    return vec2{static_cast<float>(SignedLowWord(lParam)), static_cast<float>(SignedHighWord(lParam))};
}

} // namespace
} // namespace Win32LowLevelInputSourceFile

using namespace Win32LowLevelInputSourceFile;

std::shared_ptr<Win32LowLevelInputSource> Win32LowLevelInputSource::Create(WindowHandle window) {
    auto source = std::shared_ptr<Win32LowLevelInputSource>(new (std::nothrow) Win32LowLevelInputSource());
    if (!source)
        return nullptr;
    source->m_self = source;
    source->m_window = window;
    source->m_touch = LookUpTouch();
    // The touch capability is announced only when the whole function table was found, the same
    // condition under which the window is registered below.
    source->m_capabilities = INPUT_CAP_POINTER | (source->m_touch ? INPUT_CAP_TOUCH : 0u);
    source->m_pointerInside = false;
    if (source->m_touch)
        source->m_touch->registerTouchWindow(window, TWF_WANTPALM);
    source->m_clientWidth = 0;
    source->m_clientHeight = 0;
    return source;
}

Win32LowLevelInputSource::Win32LowLevelInputSource() = default;

Win32LowLevelInputSource::~Win32LowLevelInputSource() {
    // Has to come before the reset, since the call goes through the table that the reset frees.
    if (m_touch)
        m_touch->unregisterTouchWindow(m_window);
    m_touch.reset();
    m_sink.reset();
}

// Either the generic or a sided key sets the bit, so Shift and Control held together give 2 + 4 =
// 6.
int32_t Win32LowLevelInputSource::GetModifiers() {
    int32_t mask = 0;
    if (Shim::IsKeyDown(Shim::VK_MENU) || Shim::IsKeyDown(Shim::VK_LMENU) || Shim::IsKeyDown(Shim::VK_RMENU))
        mask |= 1;
    if (Shim::IsKeyDown(Shim::VK_SHIFT) || Shim::IsKeyDown(Shim::VK_LSHIFT) || Shim::IsKeyDown(Shim::VK_RSHIFT))
        mask |= 2;
    if (Shim::IsKeyDown(Shim::VK_CONTROL) || Shim::IsKeyDown(Shim::VK_LCONTROL) || Shim::IsKeyDown(Shim::VK_RCONTROL))
        mask |= 4;
    return mask;
}

// Single keys go through the switch, runs of consecutive keys through the offsets below it. Left,
// right and generic variants of a modifier share one code. OnKey repeats the codes 12, 13 and 14
// and tests for 136, so those have to change together with this table.
int32_t Win32LowLevelInputSource::MapVirtualKey(int32_t vk) {
    switch (vk) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 39:
        return 4;
    case 37:
        return 5;
    case 38:
        return 6;
    case 40:
        return 7;
    case 91:
    case 92:
        return 8;
    case 8:
        return 10;
    case 46:
        return 11;
    case 18:
    case 164:
    case 165:
        return 12;
    case 17:
    case 162:
    case 163:
        return 13;
    case 16:
    case 160:
    case 161:
        return 14;
    case 44:
        return 17;
    case 32:
        return 18;
    case 13:
        return 19;
    case 9:
        return 20;
    case 20:
        return 21;
    case 45:
        return 22;
    case 27:
        return 23;
    case 33:
        return 24;
    case 34:
        return 25;
    case 36:
        return 26;
    case 35:
        return 27;
    case 106:
        return 28;
    case 107:
        return 29;
    case 108:
        return 30;
    case 109:
        return 31;
    case 110:
        return 32;
    case 111:
        return 33;
    case 188:
        return 34;
    case 190:
        return 35;
    case 192:
        return 107;
    default:
        break;
    }
    // Letters fill 36 to 61, the digit row 62 to 71, the numeric pad digits 72 to 81 and the
    // function keys 82 to 105. For example 'C' is 67 and gives 36 + 2 = 38.
    if (vk >= 65 && vk <= 90)
        return 36 + (vk - 65);
    if (vk >= 48 && vk <= 57)
        return 62 + (vk - 48);
    if (vk >= 96 && vk <= 105)
        return 72 + (vk - 96);
    if (vk >= 112 && vk <= 135)
        return 82 + (vk - 112);
    return 136;
}

void Win32LowLevelInputSource::SetClientSize(int32_t width, int32_t height) {
    m_clientWidth = width;
    m_clientHeight = height;
}

void Win32LowLevelInputSource::ReleaseMouseCapture() {
    // A capture held by another window is left alone.
    if (m_window && Shim::GetCapture() == m_window)
        Shim::ReleaseCapture();
}

void Win32LowLevelInputSource::UpdatePointerPresence() {
    // A captured pointer counts as inside, so dragging out of the window sends no leave notice
    // until the capture ends.
    const bool inside = IsCursorOverWindow() || (m_window && Shim::GetCapture() == m_window);
    if (inside == m_pointerInside || !m_sink)
        return;
    if (inside)
        m_sink->OnPointerEnter();
    else
        m_sink->OnPointerLeave();
    // Changed only after the sink was told. Without a sink the method returns earlier, so the
    // change stays pending and is reported by a later call.
    m_pointerInside = inside;
}

void Win32LowLevelInputSource::SetCursorPosition(const vec2& position) {
    Shim::WinPoint point{static_cast<int32_t>(position.x), static_cast<int32_t>(position.y)};
    if (Shim::ClientToScreen(m_window, point))
        Shim::SetCursorPos(point.x, point.y);
}

vec2 Win32LowLevelInputSource::GetCursorPosition() {
    Shim::WinPoint point;
    Shim::GetCursorPos(point);
    Shim::ScreenToClient(m_window, point);
    return vec2{static_cast<float>(point.x), static_cast<float>(point.y)};
}

bool Win32LowLevelInputSource::IsPointInClient(const vec2& position) {
    Shim::WinRect rect;
    if (!Shim::GetClientRect(m_window, rect))
        return false;
    const int32_t x = static_cast<int32_t>(position.x);
    const int32_t y = static_cast<int32_t>(position.y);
    // Right and bottom are exclusive: in a client 800 wide, x = 799 is inside and x = 800 is not.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

bool Win32LowLevelInputSource::IsCursorOverWindow() {
    // This fails when another window covers the spot under the cursor; the client test below then
    // rules out the title bar and borders.
    if (!m_window || Shim::WindowFromCursor() != m_window)
        return false;
    Shim::WinPoint point;
    if (!Shim::GetCursorPos(point) || !Shim::ScreenToClient(m_window, point))
        return false;
    return IsPointInClient(vec2{static_cast<float>(point.x), static_cast<float>(point.y)});
}

vec2 Win32LowLevelInputSource::GetClientSize() {
    if (m_clientWidth != 0 && m_clientHeight != 0)
        return vec2{static_cast<float>(m_clientWidth), static_cast<float>(m_clientHeight)};
    Shim::WinRect rect;
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    if (Shim::GetClientRect(m_window, rect))
        return vec2{static_cast<float>(rect.right), static_cast<float>(rect.bottom)};
    return vec2{100.0f, 100.0f};
}

void Win32LowLevelInputSource::OnKey(uint64_t virtualKey, bool down) {
    if (!m_sink)
        return;
    const int32_t modifiers = GetModifiers();
    if (IsModifierKey(virtualKey)) {
        // The down argument is ignored for modifiers. All three are reported from the keyboard
        // state instead, as pairs of mask bit and engine key. Letting go of left Shift while right
        // Shift is held therefore still reports key 14 as down.
        const std::pair<int32_t, int32_t> keys[] = {{2, 14}, {4, 13}, {1, 12}};
        for (const auto& [bit, key] : keys) {
            if (modifiers & bit)
                m_sink->OnKeyDown(key, modifiers);
            else
                m_sink->OnKeyUp(key, modifiers);
        }
        return;
    }
    // Tested before the cast, so that a large value cannot be narrowed into a valid key code.
    const int32_t key = virtualKey > 255 ? 136 : MapVirtualKey(static_cast<int32_t>(virtualKey));
    if (key == 136)
        return;
    if (down)
        m_sink->OnKeyDown(key, modifiers);
    else
        m_sink->OnKeyUp(key, modifiers);
}

void Win32LowLevelInputSource::OnTouch(uint64_t wParam, int64_t lParam) {
    const uint32_t count = Shim::LowWord(wParam);
    const auto handle = static_cast<Shim::TouchInputHandle>(lParam);
    std::vector<Shim::STouchInput> points(count);
    // The handle is closed on this path as well as at the end. HandleMessage reports touch as
    // consumed, so the system's default handling does not close it.
    if (count == 0 ||
        !m_touch->getTouchInputInfo(handle, count, points.data(), static_cast<int32_t>(sizeof(Shim::STouchInput)))) {
        m_touch->closeTouchInputHandle(handle);
        return;
    }
    Shim::WinPoint origin;
    Shim::ClientToScreen(m_window, origin);
    for (const Shim::STouchInput& point : points) {
        // Touch points come in hundredths of a screen pixel. With the client origin at x = 100, a
        // value of 12345 becomes 123.45 - 100 = 23.45.
        const vec2 position{static_cast<float>(point.x) / 100.0f - static_cast<float>(origin.x),
                            static_cast<float>(point.y) / 100.0f - static_cast<float>(origin.y)};
        const bool primary = (point.flags & Shim::TOUCHEVENTF_PRIMARY) != 0;
        const auto id = static_cast<int32_t>(point.id);
        if (!m_sink)
            continue;
        // One notice per point: down wins over up, and up over move.
        if (point.flags & Shim::TOUCHEVENTF_DOWN)
            m_sink->OnTouchBegin(id, position, primary);
        else if (point.flags & Shim::TOUCHEVENTF_UP)
            m_sink->OnTouchEnd(id, position, primary);
        else if (point.flags & Shim::TOUCHEVENTF_MOVE)
            m_sink->OnTouchMove(id, position, primary);
    }
    m_touch->closeTouchInputHandle(handle);
}

bool Win32LowLevelInputSource::HandleMessage(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
    using namespace Shim;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKey(wParam, true);
        // Keys are passed on but not consumed, so default handling still sees them, including
        // system combinations with Alt.
        return false;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKey(wParam, false);
        return false;
    case WM_CHAR:
        if (m_sink)
            m_sink->OnChar(static_cast<uint32_t>(wParam & 0xFFFF));
        return true;
    case WM_UNICHAR:
        // UNICODE_NOCHAR asks whether the message is supported and carries no character, so it is
        // consumed without reaching the sink.
        if (wParam != UNICODE_NOCHAR && m_sink)
            m_sink->OnChar(static_cast<uint32_t>(wParam));
        return true;
    case WM_TOUCH:
        if (!m_touch)
            return false;
        OnTouch(wParam, lParam);
        return true;
    default:
        break;
    }
    const bool mouse = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
                       message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_MBUTTONDOWN ||
                       message == WM_MBUTTONUP || message == WM_MOUSEWHEEL;
    if (!mouse)
        return false;
    // The contact already arrives through WM_TOUCH where touch is registered; passing on its mouse
    // copy would report it twice.
    if (IsFromTouch())
        return false;
    const vec2 position = PointOf(lParam);
    const int32_t modifiers = GetModifiers();
    switch (message) {
    case WM_MOUSEMOVE:
        if (m_sink)
            m_sink->OnMove(position, modifiers);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const int32_t button = message == WM_LBUTTONDOWN ? 0 : message == WM_RBUTTONDOWN ? 1 : 2;
        // Capture keeps moves and the button release coming here when the pointer leaves the
        // window during a drag.
        Shim::SetCapture(window);
        if (m_sink)
            m_sink->OnButtonDown(position, button, modifiers);
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const int32_t button = message == WM_LBUTTONUP ? 0 : message == WM_RBUTTONUP ? 1 : 2;
        if (m_sink)
            m_sink->OnButtonUp(position, button, modifiers);
        ReleaseMouseCapture();
        break;
    }
    case WM_MOUSEWHEEL:
        // The high word is a signed distance, 120 per notch. One notch back is 0xFF88, which the
        // int16_t cast reads as -120, giving -1.0.
        if (m_sink)
            m_sink->OnWheel(static_cast<float>(static_cast<int16_t>(Shim::HighWord(wParam))) / 120.0f, modifiers);
        break;
    default:
        break;
    }
    return true;
}

} // namespace Orvex
