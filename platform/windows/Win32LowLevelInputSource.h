// Win32LowLevelInputSource: the platform input source of the Windows host.
// The window procedure offers it every message first; it turns keyboard,
// character, mouse, wheel and touch messages into calls on its sink (the
// low-level input queue) with engine key codes and the current modifier
// mask, answers the input service's questions about the pointer, and moves
// the system cursor on request. MapVirtualKey is the one definition of the
// engine's key codes.
#pragma once

#include "input/ILowLevelInputSource.h"

#include <cstdint>
#include <memory>

namespace Orvex {

namespace Shim {
struct ShimWindow;
struct STouchFunctions;
} // namespace Shim

class Win32LowLevelInputSource final : public ILowLevelInputSource {
public:
    using WindowHandle = Shim::ShimWindow*;

    // A source for the window; touch input is registered when the system
    // has a ready digitizer.
    static std::shared_ptr<Win32LowLevelInputSource> Create(WindowHandle window);

    Win32LowLevelInputSource();
    ~Win32LowLevelInputSource() override;
    Win32LowLevelInputSource(const Win32LowLevelInputSource&) = delete;
    Win32LowLevelInputSource& operator=(const Win32LowLevelInputSource&) = delete;

    void SetSink(const std::shared_ptr<ILowLevelInput>& sink) override { m_sink = sink; }
    uint32_t GetCapabilities() override { return m_capabilities; }
    void UpdatePointerPresence() override;
    void SetCursorPosition(const vec2& position) override;
    vec2 GetCursorPosition() override;
    bool OpenAuxiliaryInput() override { return false; }
    void CloseAuxiliaryInput() override {}
    bool IsPointInClient(const vec2& position) override;
    bool IsCursorOverWindow() override;
    // The stored size when both are non-zero, else the client rectangle,
    // else 100 by 100.
    vec2 GetClientSize() override;
    float GetDpi() override { return 96.0f; }

    // True when the message was consumed (the host then skips the system's
    // default handling).
    bool HandleMessage(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
    // The host's size messages.
    void SetClientSize(int32_t width, int32_t height);
    void ReleaseMouseCapture();

    // 1 Alt, 2 Shift, 4 Control from the keyboard state now.
    static int32_t GetModifiers();
    // The engine key code of a virtual key; 136 (no key) for keys not mapped.
    static int32_t MapVirtualKey(int32_t virtualKey);

    bool IsPointerInside() const { return m_pointerInside; }
    WindowHandle GetWindow() const { return m_window; }

private:
    void OnKey(uint64_t virtualKey, bool down);
    void OnTouch(uint64_t wParam, int64_t lParam);

    std::weak_ptr<Win32LowLevelInputSource> m_self;
    WindowHandle m_window = nullptr;
    uint32_t m_capabilities = 0;
    std::shared_ptr<ILowLevelInput> m_sink;
    std::unique_ptr<Shim::STouchFunctions> m_touch;
    bool m_pointerInside = false;
    int32_t m_clientWidth = 0;
    int32_t m_clientHeight = 0;
};

} // namespace Orvex
