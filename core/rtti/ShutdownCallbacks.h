// Callbacks run once at engine teardown, before the services go, in the
// order they were registered. Code of every level may register one (the
// XML layer releases its detached elements this way); the list itself is
// kept by the object map (ObjectMap.h) and run by the engine teardown.
#pragma once

namespace Orvex {

using ShutdownCallback = void (*)();

// Appends a callback (no duplicate check).
void RegisterShutdownCallback(ShutdownCallback callback);
// Runs the callbacks in registration order and forgets them.
void RunShutdownCallbacks();

} // namespace Orvex
