// Names and tests of the platform and scene kinds that device profiles key
// their settings by.
#pragma once

#include <cstdint>

namespace Orvex {

// The scene-kind name of device-profile keys ("MaxZoomFactor.SceneType("
// name ")"): "Location", "HO", "Cutscene", "Minigame", "Diary", "Zoom",
// "Mainmenu" or "Dialog" for 0 to 7; any other index gives "Location".
const char* LocationKindName(int32_t index);

// Windows and Mac OS X (device classes 0 and 1).
bool IsDesktopPlatform(int32_t deviceClass);

} // namespace Orvex
