// What the switchers into close-up places (a full-screen view, a mini-game,
// a hidden-object scene) share: the close-up hover cursor, given to a
// switcher made new and, once, to one read with "FixedSwitcher" clear; and
// "Turn off glimmering after visit" (bit 30 of the flags word), which stops
// the glimmer once the switch has been taken.
#pragma once

#include <cstdint>

namespace Orvex {

class CHierarchySwitcher;

namespace CloseUpSwitching {

inline constexpr uint32_t kTurnOffGlimmeringBit = 1u << 30;
inline constexpr const char* kCloseUpCursor = "Close Up";

// "Cursor" := "Close Up".
void ApplyCloseUpCursor(CHierarchySwitcher& switcher);
// After loading: with "FixedSwitcher" clear, the close-up cursor and
// "FixedSwitcher" set; with it set, "Cursor" stays as stored.
void FixCursorOnLoad(CHierarchySwitcher& switcher);
// After the switch scenario: glimmering off when the switcher asks for it.
void EndSwitch(CHierarchySwitcher& switcher);

} // namespace CloseUpSwitching
} // namespace Orvex
