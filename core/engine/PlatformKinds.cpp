/*
 * Looks up scene-kind names in a fixed table and tests device class numbers.
 */
#include "core/engine/PlatformKinds.h"

namespace Orvex {

namespace PlatformKindsFile {
namespace {
constexpr const char* kLocationKindNames[] = {"Location", "HO",   "Cutscene", "Minigame",
                                              "Diary",    "Zoom", "Mainmenu", "Dialog"};
} // namespace
} // namespace PlatformKindsFile

const char* LocationKindName(int32_t index) {
    // The 7 is the table's last index and must change with it; -1 and 8 both give entry 0.
    if (index < 0 || index > 7)
        index = 0;
    return PlatformKindsFile::kLocationKindNames[index];
}

bool IsDesktopPlatform(int32_t deviceClass) { return deviceClass == 0 || deviceClass == 1; }

} // namespace Orvex
