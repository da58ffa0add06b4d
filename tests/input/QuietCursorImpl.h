// A platform cursor part that shows nothing and accepts every request, for
// tests of the cursor service's users.
#pragma once

#include "platform/windows/ICursorImpl.h"

#include <cstdint>

namespace CursorTestSupport {

class QuietCursorImpl final : public Orvex::ICursorImpl {
public:
    bool SetImage(const Orvex::SCursorState&) override { return true; }
    void ApplyCursor() override {}
    void Show() override {}
    void Hide() override {}
    bool IsShown() override { return true; }
    int32_t GetSystemCursorWidth() override { return 32; }
    int32_t GetSystemCursorHeight() override { return 32; }
    void ResetToArrow() override {}
    void SetCursorHandle(Handle) override {}
    Handle CreateCursorFromPixels(const Orvex::SCursorPixels&) override { return 1; }
};

} // namespace CursorTestSupport
