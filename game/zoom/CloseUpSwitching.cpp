/*
 * Works on any hierarchy switcher through its "Cursor" property and flags word, so the close-up
 * switchers need no common base for this.
 */
#include "game/zoom/CloseUpSwitching.h"

#include "core/rtti/Property.h"
#include "scene/scenarios/HierarchySwitcher.h"

#include <string>

namespace Orvex {
namespace CloseUpSwitching {

void ApplyCloseUpCursor(CHierarchySwitcher& switcher) {
    if (std::shared_ptr<IProperty> cursor = switcher.FindProperty("Cursor", std::string()))
        cursor->SetString(kCloseUpCursor);
}

void FixCursorOnLoad(CHierarchySwitcher& switcher) {
    if (switcher.IsFixedSwitcher())
        return;
    ApplyCloseUpCursor(switcher);
    // The OR keeps the other flags, among them bit 30, which EndSwitch() reads.
    switcher.SetCustomWord(switcher.GetCustomWord() | CHierarchySwitcher::kFixedSwitcherBit);
}

void EndSwitch(CHierarchySwitcher& switcher) {
    if ((switcher.GetCustomWord() & kTurnOffGlimmeringBit) != 0)
        switcher.SetGlimmering(false);
}

} // namespace CloseUpSwitching
} // namespace Orvex
