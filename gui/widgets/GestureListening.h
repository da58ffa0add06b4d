// Registration of scene objects as global gesture listeners with the engine
// root's input service: a listener hears every gesture of its kinds anywhere
// on screen through its OnInputGesture... notices, after the widget under
// the gesture was served.
#pragma once

#include <cstdint>

namespace Orvex {

class CHierarchyObject;

// Registers the object for the gesture kinds (one bit per kind, 1 << kind),
// replacing kinds it had; false without an input service or when the
// object is no live shared object.
bool ListenToGestures(CHierarchyObject& object, uint32_t kinds);
// Takes the object off the listener list; nothing when it is not on it.
void StopListeningToGestures(CHierarchyObject& object);

} // namespace Orvex
