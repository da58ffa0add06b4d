// CLocationSwitcher: the switcher that leads from one location to another.
// It shows its "Cursor Context Text" while hovered, asks for a second tap on
// touch devices (the first shows its touch effect), and appears on the diary
// map while "Is On Diary Map" (bit 27 of the flags word, set for a new
// switcher) is set.
//
// Its highlight is the touch effect: the project starts it on every ready
// location switcher after a run of missed taps.
#pragma once

#include "scene/scenarios/HierarchySwitcher.h"

#include <cstdint>

namespace Orvex {

class CLocationSwitcher : public CHierarchySwitcher {
    ORVEX_CLASS(CLocationSwitcher, CHierarchySwitcher)
public:
    static constexpr uint32_t kOnDiaryMapBit = 1u << 27;

    CLocationSwitcher();
    ~CLocationSwitcher() override;

    bool IsOnDiaryMap() override { return (GetCustomWord() & kOnDiaryMapBit) != 0; }
    // When the switch is allowed (no item held): a running highlight stops
    // and the highlight starts anew. True when it shows.
    bool StartHighlight();
};

} // namespace Orvex
