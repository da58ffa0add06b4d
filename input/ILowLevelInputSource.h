// A platform input source: it turns the platform's input into calls on its
// sink and answers the input service's questions about the pointer.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class ILowLevelInput;

// Capability bits.
enum EInputCapability : uint32_t {
    INPUT_CAP_POINTER = 0x1,
    INPUT_CAP_RESERVED1 = 0x2,
    INPUT_CAP_RESERVED2 = 0x4,
    INPUT_CAP_TOUCH = 0x8,
    INPUT_CAP_RESERVED4 = 0x10,
};

class ILowLevelInputSource {
public:
    virtual ~ILowLevelInputSource() = default;
    // Where events go; may be empty.
    virtual void SetSink(const std::shared_ptr<ILowLevelInput>& sink) = 0;
    virtual uint32_t GetCapabilities() = 0;
    // Sends the sink's pointer-enter or pointer-leave notice when the
    // pointer's presence over the window changed.
    virtual void UpdatePointerPresence() = 0;
    // Positions are client pixels.
    virtual void SetCursorPosition(const vec2& position) = 0;
    virtual vec2 GetCursorPosition() = 0;
    virtual bool OpenAuxiliaryInput() = 0;
    virtual void CloseAuxiliaryInput() = 0;
    virtual bool IsPointInClient(const vec2& position) = 0;
    virtual bool IsCursorOverWindow() = 0;
    virtual vec2 GetClientSize() = 0;
    virtual float GetDpi() = 0;
    // The on-screen keyboard of touch platforms; desktop sources have none.
    virtual bool HasOnScreenKeyboard() { return false; }
    virtual void ShowOnScreenKeyboard() {}
    virtual void HideOnScreenKeyboard() {}
};

} // namespace Orvex
