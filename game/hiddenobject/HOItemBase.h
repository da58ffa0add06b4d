// CHOItemBase: a picture in a hidden-object scene that the player has to
// find; a panel. The item keeps its state in the flags word: "Item active"
// (set for a new item: it can be found and counts for hints) and "Item
// found". A loaded item takes no input until a round that lists it starts.
//
// The least of the item the actions need: the active mark and its switch.
// Rounds, the hidden-object inventory and finding land with the
// hidden-object scenes; until then no inventory is told of a change.
#pragma once

#include "game/hiddenobject/IHOItem.h"
#include "gui/widgets/Panel.h"

#include <cstdint>

namespace Orvex {

class CHOItemBase : public CPanel, public IHOItem {
    ORVEX_CLASS(CHOItemBase, CPanel)
public:
    static constexpr uint32_t kItemActiveBit = 0x2000;
    static constexpr uint32_t kItemFoundBit = 0x20000000;

    CHOItemBase();
    ~CHOItemBase() override;

    // The panel's load step, then "No Input".
    void OnLoaded() override;

    void Activate() override;
    void Deactivate() override;

    bool IsItemActive() const { return (GetCustomWord() & kItemActiveBit) != 0; }
    bool IsItemFound() const { return (GetCustomWord() & kItemFoundBit) != 0; }
    void SetItemFound(bool found) { SetFlagBit(kItemFoundBit, found); }

private:
    void SetFlagBit(uint32_t bit, bool on) { SetCustomWord(on ? (GetCustomWord() | bit) : (GetCustomWord() & ~bit)); }
};

} // namespace Orvex
