// The gesture record the widgets input manager hands to the scene objects
// registered as input listeners.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>

namespace Orvex {

struct SGestureEvent {
    int32_t kind = 0;
    // 2 recognised (one-shot gestures), 3 began, 4 changed, 5 ended,
    // 6 cancelled.
    int32_t state = 0;
    vec2 position;
    // The gesture's own value (a flick's speed, a pinch's scale, ...).
    float value = 0.0f;
};

} // namespace Orvex
