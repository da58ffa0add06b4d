// Fixed English names of engine enumerations, used in device-profile keys,
// reflected field names and developer logs. The names are part of data keys:
// they are written exactly as the engine expects them.
#pragma once

#include <cstdint>
#include <string>

namespace Orvex {

// Kind of an active-widgets input filter: 0 "EVIDENCE" ... 11 "INGAMEDIALOG";
// 4 and values outside 0..11 give "UNKNOWN".
const char* InputFilterKindName(int32_t kind);

// Scene type: 0 "Location" ... 7 "Dialog"; values outside 0..7 count as 0.
const char* SceneTypeName(int32_t sceneType);

// Game-event log: category 0..9, action 0..8, result 0, 256, ..., 1280;
// other values give the empty text.
const char* GameEventCategoryName(int32_t category);
const char* GameEventActionName(int32_t action);
const char* GameEventResultName(int32_t result);

// Movement direction 0 "Forward" ... 11 "Custom"; other values give a
// reference to one process-wide empty text.
const std::string& MovementDirectionName(int32_t direction);

// Gesture kind 0 "Tap" ... 9 "SimpleTouch", 11..20 "UserGesture0".."UserGesture9",
// anything else "Unknown".
std::string GestureKindName(int32_t kind);

} // namespace Orvex
