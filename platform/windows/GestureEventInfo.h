// The records the gesture recognisers hand, by pointer, to drag and grab
// events ("OnDragStart", "OnDragUpdate", "OnDragEnd", "OnDragCancel",
// "OnGrabStart", ...). Handlers read the touch point, the offset from the
// touch point to the dragged object (its place is touch point + offset) and
// the object found under the drop point or grabbed.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class IHierarchyObject;

enum EGestureKind : int32_t {
    GESTURE_DRAG = 1,
    GESTURE_GRAB = 2,
};

enum EGestureState : int32_t {
    GESTURESTATE_TOUCHED = 0,
    GESTURESTATE_BEGAN = 3,
    GESTURESTATE_CHANGED = 4,
    GESTURESTATE_ENDED = 5,
    GESTURESTATE_CANCELLED = 6,
};

// The drag recogniser keeps one inside itself; the widget drag dispatcher
// completes it before each widget drag event.
struct SDragGestureEventInfo {
    static constexpr int32_t kDispatchWaiting = 7;
    static constexpr int32_t kDispatchDragging = 13;

    uint32_t reserved0 = 0;
    int32_t kind = GESTURE_DRAG;
    int32_t state = GESTURESTATE_TOUCHED;
    vec2 touchPoint;
    uint32_t reserved1 = 0;
    // Dragged widget's position minus the touch point, set when the drag
    // begins.
    vec2 offset;
    // The touch point as converted by the widget.
    vec2 widgetPoint;
    // Movement since the previous event of the gesture (since the start for
    // the first).
    vec2 delta;
    // Two values copied from the touch record.
    float touchValues[2] = {0.0f, 0.0f};
    int32_t dispatchState = kDispatchWaiting;
    // The object under touch point + offset when the drag ends; empty when
    // the drag is cancelled.
    std::shared_ptr<IHierarchyObject> dropTarget;
    uint32_t reserved2[2] = {0, 0};
};

// Filled by the grab recogniser.
struct SGrabGestureEventInfo {
    vec2 position;
    // The grabbed object (read by grab-end handlers).
    std::shared_ptr<IHierarchyObject> object;
};

} // namespace Orvex
