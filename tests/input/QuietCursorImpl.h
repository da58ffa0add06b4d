// A platform cursor part that shows nothing and accepts every request, for
// tests of the cursor service's users. Made to read its pictures, it reads
// each cursor picture as the window's part does, so that the cursor service
// knows the size of the cursor shown.
#pragma once

#include "platform/windows/ICursorImpl.h"

#include <cstdint>

namespace CursorTestSupport {

class QuietCursorImpl final : public Orvex::ICursorImpl {
public:
    explicit QuietCursorImpl(bool readsPictures = false) : m_readsPictures(readsPictures) {}
    bool SetImage(const Orvex::SCursorState& state) override {
        return m_readsPictures ? ICursorImpl::SetImage(state) : true;
    }
    void ApplyCursor() override {}
    void Show() override {}
    void Hide() override {}
    bool IsShown() override { return true; }
    int32_t GetSystemCursorWidth() override { return 32; }
    int32_t GetSystemCursorHeight() override { return 32; }
    void ResetToArrow() override {}
    void SetCursorHandle(Handle) override {}
    Handle CreateCursorFromPixels(const Orvex::SCursorPixels&) override { return 1; }

private:
    bool m_readsPictures;
};

} // namespace CursorTestSupport
