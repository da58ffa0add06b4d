// The sink a platform input source feeds: each call becomes one or more
// queued input records.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>

namespace Orvex {

class ILowLevelInput {
public:
    virtual ~ILowLevelInput() = default;
    // The platform asks the input service to bind its source again.
    virtual void OnSourceChanged() = 0;
    virtual void OnKeyDown(int32_t key, int32_t modifiers) = 0;
    virtual void OnKeyUp(int32_t key, int32_t modifiers) = 0;
    virtual void OnChar(uint32_t character) = 0;
    virtual void OnButtonDown(const vec2& position, int32_t button, int32_t modifiers) = 0;
    virtual void OnButtonUp(const vec2& position, int32_t button, int32_t modifiers) = 0;
    virtual void OnMove(const vec2& position, int32_t modifiers) = 0;
    virtual void OnWheel(float notches, int32_t modifiers) = 0;
    virtual void OnPointerEnter() = 0;
    virtual void OnPointerLeave() = 0;
    virtual void OnTouchBegin(int32_t touchId, const vec2& position, bool primary) = 0;
    virtual void OnTouchEnd(int32_t touchId, const vec2& position, bool primary) = 0;
    virtual void OnTouchMove(int32_t touchId, const vec2& position, bool primary) = 0;
    virtual void OnTouchCancel(int32_t touchId, const vec2& position, bool primary) = 0;
    virtual void OnActivate() = 0;
    virtual void OnDeactivate() = 0;
    virtual bool IsCheatProfileActive() = 0;
};

} // namespace Orvex
