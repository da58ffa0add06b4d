// A platform input source for the object tests: a mouse over a client area
// (1024 x 768 unless set) at 96 dpi; the pointer can be taken off the window.
#pragma once

#include "input/ILowLevelInputSource.h"

#include <memory>

namespace ObjectsTest {

class TPointerSource final : public Orvex::ILowLevelInputSource {
public:
    void SetSink(const std::shared_ptr<Orvex::ILowLevelInput>&) override {}
    uint32_t GetCapabilities() override { return Orvex::INPUT_CAP_POINTER; }
    void UpdatePointerPresence() override {}
    void SetCursorPosition(const Orvex::vec2&) override {}
    Orvex::vec2 GetCursorPosition() override { return Orvex::vec2{}; }
    bool OpenAuxiliaryInput() override { return false; }
    void CloseAuxiliaryInput() override {}
    bool IsPointInClient(const Orvex::vec2&) override { return true; }
    bool IsCursorOverWindow() override { return overWindow; }
    Orvex::vec2 GetClientSize() override { return clientSize; }
    float GetDpi() override { return 96.0f; }
    bool overWindow = true;
    Orvex::vec2 clientSize{1024.0f, 768.0f};
};

} // namespace ObjectsTest
