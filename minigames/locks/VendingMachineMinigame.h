// The vending machine: stacked shelves, each a row of slots with one slot
// highlighted and a pointer under it. A shelf slides its selection by one
// slot ("left", "right" sent to its "ReceiveCustomValue"), with wrap; every
// slide also moves the shelf above by "Up Shift" and the one below by "Low
// Shift" steps in the slide's direction. The machine opens when the
// selected slot numbers, read top to bottom, spell "Sequence".
//
// A shelf's slots are its children whose names begin with "Slot", each
// with two widget children: the normal look, then the selected look. Its
// child "Pointer" (optional) stands under the selected slot. Shelves find
// their machine (the nearest ancestor) and register with it as they load,
// top to bottom in hierarchy order.
//
// Saved: each shelf's selected slot, so a restored machine shows the code
// the player had set.
#pragma once

#include "game/objects/GameObject.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameHelpers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CVendingMachineMinigame;
class CWidget;

class CVendingMachineShelf : public CGameObject {
    ORVEX_CLASS(CVendingMachineShelf, CGameObject)
public:
    // Seconds of the looks' fades.
    static constexpr float kFadeSeconds = 0.75f;

    struct SSlot {
        std::shared_ptr<CWidget> normal;
        std::shared_ptr<CWidget> selected;
    };

    // "left" or "right" (anything else counts as a slide of 0 to the
    // machine); nothing outside an active machine.
    virtual void ReceiveCustomValue(const std::string& text);
    void ReceiveCustomValueBound(const SEventCallInfo&, const std::string& text) { ReceiveCustomValue(text); }
    // By the steps, wrapping at both ends; nothing for 0 or without slots.
    virtual void Move(int32_t steps);
    // Ignored past the last slot: the looks fade over, the pointer slides
    // under the new slot.
    virtual void Select(int32_t index);
    virtual int32_t GetSelectedIndex() const { return m_selected; }
    // The middle slot, looks refreshed.
    virtual void ResetSelection();
    // The selected slot shows its selected look, every other its normal one.
    virtual void RefreshImages();

    const std::vector<SSlot>& GetSlots() const { return m_slots; }
    std::shared_ptr<CWidget> GetPointer() const { return m_pointer; }
    std::shared_ptr<CVendingMachineMinigame> GetMachine() const { return m_owner.lock(); }

    void OnLoaded() override;
    void DetachFromHierarchy() override;

    // Saved play state: the selected slot (-1 before the first load).
    int32_t m_savedIndex = -1;

private:
    // Under the selected slot, sliding there or at once.
    void PlacePointer(bool slide);

    std::vector<SSlot> m_slots;
    std::shared_ptr<CWidget> m_pointer;
    std::weak_ptr<CVendingMachineMinigame> m_owner;
    int32_t m_selected = 0;
};

class CVendingMachineMinigame : public CBaseMinigame {
    ORVEX_CLASS(CVendingMachineMinigame, CBaseMinigame)
public:
    virtual void ResetAllShelves();
    virtual void RefreshAllShelves();
    // "reset" or "launch".
    virtual void ReceiveCustomValue(const std::string& text);
    void ReceiveCustomValueBound(const SEventCallInfo&, const std::string& text) { ReceiveCustomValue(text); }
    // The neighbours follow, "On Slide" fires, the code is compared.
    virtual void OnShelfMoved(const std::shared_ptr<CVendingMachineShelf>& shelf, int32_t direction);
    virtual void RegisterShelf(const std::shared_ptr<CVendingMachineShelf>& shelf);

    // The selected slots of the living shelves, in decimal, top to bottom.
    std::string GetCode() const;
    std::vector<std::shared_ptr<CVendingMachineShelf>> GetShelves() const;

    // Every shelf onto its "Sequence" digit (a character that is no digit,
    // or a digit past the shelf's slots, leaves the shelf), then Finish.
    void Solve() override;
    void DetachFromHierarchy() override;

    std::string m_sequence = "0000";
    int32_t m_upShift = -1;
    int32_t m_lowShift = 2;

private:
    std::vector<std::weak_ptr<CVendingMachineShelf>> m_shelves;
};

} // namespace Orvex
