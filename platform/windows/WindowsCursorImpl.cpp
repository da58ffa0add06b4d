/*
 * Shows cursors by setting the window's class cursor. m_current remembers the wanted cursor and
 * m_hidden whether it may be seen; while hidden, the nearly transparent m_invisible stands in its
 * place. Changes made while hidden are kept in m_current and appear at the next Show. The cursors
 * made for the base class's cache are destroyed here, not there.
 */
#include "platform/windows/WindowsCursorImpl.h"

#include "core/engine/ILorq.h"
#include "shim/win32/WinCursor.h"
#include "shim/win32/Window.h"
#include "platform/windows/IHost.h"

#include <vector>

namespace Orvex {
namespace WindowsCursorImplCpp {
namespace {

Shim::HCURSOR ToCursor(ICursorImpl::Handle handle) { return reinterpret_cast<Shim::HCURSOR>(handle); }
ICursorImpl::Handle ToHandle(Shim::HCURSOR cursor) { return reinterpret_cast<ICursorImpl::Handle>(cursor); }

// The main window, as the engine's host hands it out.
Shim::ShimWindow* HostWindow() {
    // Asked again at each call, so a cursor object made without a window follows whatever window
    // the host has at that moment.
    ILorq* root = GetEngineInterface();
    IHost* host = root ? root->GetHost() : nullptr;
    return host ? Shim::FindWindowByNativeHandle(host->GetWindowHandle()) : nullptr;
}

} // namespace
} // namespace WindowsCursorImplCpp

WindowsCursorImpl::WindowsCursorImpl(Shim::ShimWindow* window) : m_window(window) {
    // Almost transparent rather than fully: a cursor of nothing but zero
    // alpha is not shown at all by some systems.
    const std::vector<uint32_t> pixels(16, 0x01808080u);
    m_invisible = WindowsCursorImplCpp::ToHandle(Shim::CreateCursorFromPixels(pixels.data(), 4, 4, 0, 0));
}

WindowsCursorImpl::~WindowsCursorImpl() {
    Stop();
    // The window goes back to the system arrow before the cursors are destroyed, so that its class
    // does not keep a handle to a destroyed one.
    Shim::SetClassCursor(Window(), Shim::LoadSystemCursor(Shim::IDC_ARROW));
    Shim::ShowCursor(true);
    for (Handle handle : CachedHandles())
        Shim::DestroyCursor(WindowsCursorImplCpp::ToCursor(handle));
    Shim::DestroyCursor(WindowsCursorImplCpp::ToCursor(m_invisible));
}

Shim::ShimWindow* WindowsCursorImpl::Window() const { return m_window ? m_window : WindowsCursorImplCpp::HostWindow(); }

void WindowsCursorImpl::SetWindowCursor(Handle handle) {
    Shim::SetClassCursor(Window(), WindowsCursorImplCpp::ToCursor(handle));
}

void WindowsCursorImpl::ApplyCursor() { SetWindowCursor(m_hidden ? m_invisible : m_current); }

void WindowsCursorImpl::Show() {
    m_hidden = false;
    SetWindowCursor(m_current);
}

void WindowsCursorImpl::Hide() {
    m_hidden = true;
    SetWindowCursor(m_invisible);
}

int32_t WindowsCursorImpl::GetSystemCursorWidth() { return Shim::GetCursorMetric(Shim::SM_CXCURSOR); }
int32_t WindowsCursorImpl::GetSystemCursorHeight() { return Shim::GetCursorMetric(Shim::SM_CYCURSOR); }

void WindowsCursorImpl::ResetToArrow() {
    m_current = WindowsCursorImplCpp::ToHandle(Shim::LoadSystemCursor(Shim::IDC_ARROW));
    // While hidden the arrow is only remembered, and the invisible cursor stays.
    if (!m_hidden)
        SetWindowCursor(m_current);
}

void WindowsCursorImpl::SetCursorHandle(Handle handle) {
    m_current = handle;
    SetWindowCursor(m_hidden ? m_invisible : m_current);
}

ICursorImpl::Handle WindowsCursorImpl::CreateCursorFromPixels(const SCursorPixels& pixels) {
    // The shim gets only a pointer and the dimensions, so the buffer must hold exactly width times
    // height pixels; a 32 by 32 cursor needs 1024. A mismatch answers 0, meaning no cursor.
    if (pixels.pixels.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height))
        return 0;
    return WindowsCursorImplCpp::ToHandle(
        Shim::CreateCursorFromPixels(pixels.pixels.data(), pixels.width, pixels.height, pixels.hotX, pixels.hotY));
}

iPhoneSimulatorCursorImpl::iPhoneSimulatorCursorImpl(Shim::ShimWindow* window) {
    // The hand is set once, here. It is a system cursor and is not kept in a member.
    Shim::SetClassCursor(window ? window : WindowsCursorImplCpp::HostWindow(), Shim::LoadSystemCursor(Shim::IDC_HAND));
}

// Neither kind is given a window, so both find it through the host.
std::shared_ptr<ICursorImpl> MakeCursorImpl(bool touchSimulation) {
    if (touchSimulation)
        return std::make_shared<iPhoneSimulatorCursorImpl>();
    return std::make_shared<WindowsCursorImpl>();
}

} // namespace Orvex
