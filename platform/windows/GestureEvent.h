// The gesture record every recogniser fills and widgets and input listeners
// receive. Records of gestures with their own data (drag, grab, pinch,
// rotation: GestureEventInfo.h) begin with these fields.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>

namespace Orvex {

// Gesture kinds.
enum EGestureKind : int32_t {
    GESTURE_TAP = 0,
    GESTURE_DRAG = 1,
    GESTURE_GRAB = 2,
    GESTURE_PINCH = 3,
    GESTURE_ROTATION = 4,
    GESTURE_FIRST_TOUCH = 5,
    GESTURE_FLICK = 6,
    GESTURE_LONG_PRESS = 7,
    GESTURE_PRESS = 8,
    GESTURE_SIMPLE_TOUCH = 9,
    GESTURE_FOUR_FINGER_TAP = 10,
    // Kinds index per-kind tables of this size.
    GESTURE_KIND_COUNT = 21,
};

// Gesture states as records carry them.
enum EGestureState : int32_t {
    GESTURESTATE_TOUCHED = 0,
    GESTURESTATE_FIRED = 2, // a one-shot gesture was recognised
    GESTURESTATE_BEGAN = 3,
    GESTURESTATE_CHANGED = 4,
    GESTURESTATE_ENDED = 5,
    GESTURESTATE_CANCELLED = 6,
};

// Record sources.
enum EGestureSource : int32_t {
    GESTURESOURCE_MOUSE = 1,
    GESTURESOURCE_TOUCH = 8,
};

struct SGestureEvent {
    int32_t source = 0;
    int32_t kind = 0;
    int32_t state = 0;
    vec2 position; // scene units
    int32_t reserved = 0;
};

// The record of every kind without data of its own.
using SGestureEventInfo = SGestureEvent;

} // namespace Orvex
