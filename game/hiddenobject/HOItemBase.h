// CHOItemBase: a picture in a hidden-object scene that the player has to
// find; a panel. The item keeps its state in the flags word: "Item active"
// (bit 13, set for a new item: it can be found by a click and counts for
// hints that ask for active items), "Item found" (bit 29) and "Item in
// inventory" (bit 30, the found item's flight has ended). "InstanceOwner"
// is the round that claimed it. A loaded item takes no input until a round
// that lists it starts.
//
// Items do not decide whether a find counts: the round must be started and
// a hidden-object inventory active; the inventory plays the find.
#pragma once

#include "core/rtti/Reference.h"
#include "game/hiddenobject/IHOItem.h"
#include "gui/widgets/Panel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CHOInstance;

class CHOItemBase : public CPanel, public IHOItem {
    ORVEX_CLASS(CHOItemBase, CPanel)
public:
    static constexpr uint32_t kItemActiveBit = 0x2000;
    static constexpr uint32_t kItemFoundBit = 0x20000000;
    static constexpr uint32_t kItemInInventoryBit = 0x40000000;

    CHOItemBase();
    ~CHOItemBase() override;

    // The panel's load step, then "No Input".
    void OnLoaded() override;
    // The active area grown to at least "Minimal HOItem size in cm" of the
    // project's tap settings (1 cm without them) on the screen.
    bool HitTest(float x, float y) override;
    // The widget's click; then a left click or a touch tap on an active item
    // finds it, unless an initialised survey takes the click.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // The minimal touch size in centimetres.
    float GetMinimalTouchSize() const;

    // Marks the item active (only when it is neither active nor found) and
    // tells the active hidden-object inventory.
    void Activate() override;
    // Clears the mark (only when it is set and the item is not found) and
    // tells the active hidden-object inventory.
    void Deactivate() override;

    // "PickItem": finds the item when it is unfound, its round is started
    // and a hidden-object inventory is active.
    void PickItem();
    // "PerformOnFinishedFlightToInventory": the find's effects have brought
    // the item to the inventory.
    void PerformOnFinishedFlightToInventory();
    // The round's reset: shown, no input, unfound, unowned.
    void ResetForRound();

    // --- new operations ----------------------------------------------------------------------
    // The name the item is listed and compared under; the object's name here.
    virtual std::string GetItemName() const { return GetName(); }
    // The world point the found-item effects aim at.
    virtual vec2 GetAnchorPoint();
    // The object that stands for the item in effects; empty here.
    virtual std::shared_ptr<CHierarchyObject> GetLinkedObject() const { return nullptr; }
    // A round that lists the item starts: input on and, when asked, the
    // "OnHoSceneStarted" actions.
    virtual void EnableForRound(bool fireEvent);
    // The item lies inside a zoom content.
    virtual bool IsInZoomContent();
    virtual bool IsFrogItem() const { return false; }
    // Runs right after "Item found" is set; nothing here.
    virtual void OnFound() {}

    bool IsItemActive() const { return (GetCustomWord() & kItemActiveBit) != 0; }
    bool IsItemFound() const { return (GetCustomWord() & kItemFoundBit) != 0; }
    bool IsItemInInventory() const { return (GetCustomWord() & kItemInInventoryBit) != 0; }
    void SetItemFound(bool found) { SetFlagBit(kItemFoundBit, found); }
    int32_t GetDifficulty() const { return m_difficulty; }
    // "InstanceOwner" resolved; empty when unclaimed or gone.
    std::shared_ptr<CHOInstance> GetOwner() const;
    void SetOwner(const std::shared_ptr<CHOInstance>& round);
    bool HasOwner() const { return !m_owner.IsNull(); }

    int32_t m_difficulty = 0;
    std::string m_hintImage;
    reference_ptr<CHOInstance> m_owner;

protected:
    // The item as a shared pointer of its class.
    std::shared_ptr<CHOItemBase> GetSelfItem() const;

private:
    void SetFlagBit(uint32_t bit, bool on) { SetCustomWord(on ? (GetCustomWord() | bit) : (GetCustomWord() & ~bit)); }
};

} // namespace Orvex
