// The platform parts of the cursor service: native cursors on the main
// window (WindowsCursorImpl), and the touch-simulation part that keeps the
// system hand and shows no images (iPhoneSimulatorCursorImpl).
#pragma once

#include "platform/windows/ICursorImpl.h"

namespace Orvex {
namespace Shim {
struct ShimWindow;
}

class WindowsCursorImpl final : public ICursorImpl {
public:
    // Cursors go to that window, or (null) to the window the engine's host
    // answers at each change.
    explicit WindowsCursorImpl(Shim::ShimWindow* window = nullptr);
    ~WindowsCursorImpl() override;

    void ApplyCursor() override;
    void Show() override;
    void Hide() override;
    bool IsShown() override { return !m_hidden; }
    int32_t GetSystemCursorWidth() override;
    int32_t GetSystemCursorHeight() override;
    void ResetToArrow() override;
    void SetCursorHandle(Handle handle) override;
    Handle CreateCursorFromPixels(const SCursorPixels& pixels) override;

    Handle GetCurrentCursor() const { return m_current; }
    Handle GetInvisibleCursor() const { return m_invisible; }

private:
    Shim::ShimWindow* Window() const;
    void SetWindowCursor(Handle handle);

    Shim::ShimWindow* m_window = nullptr;
    Handle m_current = 0;
    Handle m_invisible = 0;
    bool m_hidden = false;
};

class iPhoneSimulatorCursorImpl final : public ICursorImpl {
public:
    explicit iPhoneSimulatorCursorImpl(Shim::ShimWindow* window = nullptr);

    void ApplyCursor() override {}
    void Show() override {}
    void Hide() override {}
    bool IsShown() override { return true; }
    int32_t GetSystemCursorWidth() override { return 999; }
    int32_t GetSystemCursorHeight() override { return 999; }
    void ResetToArrow() override {}
    void SetCursorHandle(Handle) override {}
    Handle CreateCursorFromPixels(const SCursorPixels&) override { return 0xDEADBEEF; }
};

// The platform part the cursor service uses: the touch-simulation part when
// touch is simulated, the native one otherwise.
std::shared_ptr<ICursorImpl> MakeCursorImpl(bool touchSimulation);

} // namespace Orvex
