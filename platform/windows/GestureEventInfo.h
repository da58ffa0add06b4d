// The gesture records with data of their own, handed by pointer to drag and
// grab events ("OnDragStart", "OnDragUpdate", "OnDragEnd", "OnDragCancel",
// "OnGrabStart", ...), to the widgets' zoom and rotate handlers and to flick
// listeners. Handlers
// read the touch point, the offset from it to the dragged object (its place
// is touch point + offset) and the widget under the drop point.
//
// Handlers that tell the pointer's devices apart read the records this way:
// - the record's first member, SGestureEvent::source, is 1
//   (GESTURESOURCE_MOUSE) for the mouse and 8 for a touch;
// - the grab's hold member is SGrabGestureEventInfo::button: 1 when the
//   right button ended a mouse grab (0 the left, 2 the middle, 3 a touch);
// - a grab goes on after its end in one way per device: a touch grab when
//   the end handler sets SGrabGestureEventInfo::keepRaised (the recogniser
//   keeps it running), a mouse grab when the handler hands it to a widget
//   with CWidgetsInputManager::TransferGrab (the manager clears keepRaised
//   after every mouse grab end).
#pragma once

#include "platform/windows/GestureEvent.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CWidget;

// Input modes of a 2-D object: the default, and while it is dragged or
// grabbed.
enum : int32_t { INPUT_MODE_DEFAULT = 7, INPUT_MODE_DRAGGED = 13 };

struct SDragGestureEventInfo : SGestureEvent {
    SDragGestureEventInfo() { kind = GESTURE_DRAG; }
    // The widget's world position minus the pointer position, set when the
    // drag begins (a start handler may replace it); the widget's place and
    // the drop point are pointer + offset, in world terms.
    vec2 offset;
    // The position in the widget's local coordinates, at every report.
    vec2 localPosition;
    vec2 change;
    vec2 movement;
    int32_t inputMode = INPUT_MODE_DEFAULT;
    // The widget under the drop point at the end; empty after a cancel.
    std::shared_ptr<CWidget> dropTarget;
    // The widget the dragged one is over now.
    std::shared_ptr<CWidget> hoverTarget;
};

struct SGrabGestureEventInfo : SGestureEvent {
    SGrabGestureEventInfo() { kind = GESTURE_GRAB; }
    // 3 for a contact; the mouse grab stores 0 for the left button.
    int32_t button = 3;
    int32_t modifiers = 0;
    // As the drag's: a world vector from the pointer to the widget's place.
    vec2 offset;
    vec2 localPosition;
    vec2 change;
    int32_t inputMode = INPUT_MODE_DEFAULT;
    // A grab-end handler sets it to leave the widget raised (and blocked).
    bool keepRaised = false;
    std::shared_ptr<CWidget> dropTarget;
    std::shared_ptr<CWidget> hoverTarget;
    // 3 when the inner drag begins, 4 while it moves, 5 when it ends, 0 at
    // an end by a second tap.
    int32_t grabPhase = 0;
};

// The record a flick fires: the common fields (its position is where the
// stroke went down), then its velocity in position units per second.
struct SFlickGestureEventInfo : SGestureEvent {
    SFlickGestureEventInfo() { kind = GESTURE_FLICK; }
    vec2 velocity;
};

struct SZoomGestureEventInfo : SGestureEvent {
    SZoomGestureEventInfo() { kind = GESTURE_PINCH; }
    float scale = 0.0f;
    float scaleChange = 0.0f;
    vec2 startScale;
};

struct SRotateGestureEventInfo : SGestureEvent {
    SRotateGestureEventInfo() { kind = GESTURE_ROTATION; }
    float rotation = 0.0f;
    float rotationChange = 0.0f;
    float startRotation = 0.0f;
};

} // namespace Orvex
