// The engine root's input service as code below the input layer may ask it,
// beyond the widget filter of IInput: the platform input source, which
// reports the screen size and resolution, the pointer, and the registration
// of gesture listeners. Reach it by casting the root's IInput.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CHierarchyObject;
class ILowLevelInputSource;

class IInputService {
public:
    virtual ~IInputService() = default;
    // The bound source; empty when none is bound.
    virtual std::shared_ptr<ILowLevelInputSource> GetSource() const = 0;
    // The last pointer position, in scene units.
    virtual vec2 GetPointerPosition() const = 0;
    // Whether the last position turned into scene units lay inside the game
    // area.
    virtual bool WasLastPositionInside() const = 0;
    // The held modifier keys: 1 Alt, 2 Shift, 4 Control; 0 when none is held.
    virtual int32_t GetModifiers() const = 0;
    // The platform's on-screen keyboard, through the bound source: whether
    // there is one (false without a source), show and hide.
    virtual bool HasOnScreenKeyboard() const = 0;
    virtual void ShowOnScreenKeyboard() = 0;
    virtual void HideOnScreenKeyboard() = 0;
    // Registers the scene object with the widget input manager as a
    // listener of every gesture of the kinds anywhere on screen (kinds: one
    // bit per gesture kind, 1 << kind); it then hears them through its
    // OnInputGesture... notices, after the widget under the gesture. A
    // second call replaces its kinds. Remove takes it off the list.
    virtual void AddGestureListener(const std::shared_ptr<CHierarchyObject>& listener, uint32_t kinds) = 0;
    virtual void RemoveGestureListener(const std::shared_ptr<CHierarchyObject>& listener) = 0;
};

} // namespace Orvex
