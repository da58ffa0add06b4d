// CInventory: the game's inventory bar (a CInventoryBase) together with the
// items in it: the held item, the interaction state, and the collecting and
// flight operations an item's Collect calls. The inventory made last is the
// current one (GetInstance).
//
// For now it keeps what the items, the conditions, the highlights and the
// slots ask of it: AddItem and ShowItemInPanel refuse (false), the flights
// and the gesture operations do nothing, PickItem holds the item and fires
// "OnItemPickFromInv", DropItem lets it go.
#pragma once

#include "core/rtti/Reference.h"
#include "game/inventory/IInventory.h"
#include "game/inventory/InventoryBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CItem;
class CInventorySlot;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;

class CInventory : public CInventoryBase, public IInventory {
    ORVEX_CLASS(CInventory, CInventoryBase)
public:
    // The current game inventory; empty when none.
    static std::shared_ptr<CInventory> GetInstance();

    std::shared_ptr<IHierarchyObject> GetSelectedItem() const override { return m_selectedItem.lock(); }
    // The held item as an item; empty when none is held or it is no item.
    std::shared_ptr<CItem> GetHeldItem() const;
    // Replaces the held-item reference and nothing else.
    void SetSelectedItem(const std::shared_ptr<IHierarchyObject>& item) { m_selectedItem = item; }
    int32_t GetInteractionState() const override { return m_interactionState; }
    // The gesture handlers' setter.
    void SetInteractionState(int32_t state) { m_interactionState = state; }
    void SetDropAllowed(bool allowed) override { m_dropAllowed = allowed; }
    bool IsDropAllowed() const { return m_dropAllowed; }

    // The player takes the item out of its slot: it becomes the held item
    // and "OnItemPickFromInv" fires.
    virtual void PickItem(const std::shared_ptr<IHierarchyObject>& item);
    // Returns the held item; nothing when none is held.
    virtual void DropItem(bool immediate);
    // Closes the gaps of the strip.
    virtual void CompactSlots() {}
    // Redraws the held item where it is shown.
    void RefreshHeldItemVisual() {}

    // The gesture operations slots hand their drags and grabs to.
    void OnDragStart(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
                     const std::shared_ptr<CItem>& item) {}
    void OnDragUpdate(SDragGestureEventInfo& record) {}
    void OnDragEnd(SDragGestureEventInfo& record) {}
    void OnDragCancel(SDragGestureEventInfo& record) {}
    void OnGrabStart(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& source,
                     const std::shared_ptr<CItem>& item) {}
    void OnGrabUpdate(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& slot) {}
    void OnGrabEnd(SGrabGestureEventInfo& record, const std::shared_ptr<CWidget>& slot) {}
    // Returns the held item, animated.
    void OnGrabCancel();

    // The blockers live in the base; these serve both the base and the
    // interface.
    void AddBlocker(const std::shared_ptr<IHierarchyObject>& object) override { CInventoryBase::AddBlocker(object); }
    void RemoveBlocker(const std::shared_ptr<IHierarchyObject>& object) override {
        CInventoryBase::RemoveBlocker(object);
    }
    bool IsBusy() const override { return CInventoryBase::IsBusy(); }

    void OnCreatedInHierarchy(bool loadedFromFile) override;

    // --- collecting -------------------------------------------------------------------------
    // Takes the item into a slot (or holds a non-collectable one) and books
    // the arriving instance; false when it does not take it.
    virtual bool AddItem(const std::shared_ptr<CItem>& item) { return false; }
    // The flight of a found item from the request's source into its slot.
    virtual void FlyItemFromObject(const std::shared_ptr<CItem>& item, const SItemRef& request) {}
    // The flight of an item into its slot from the pointer or the held
    // position.
    virtual void FlyItemToSlot(const std::shared_ptr<CItem>& item, const SItemRef& request) {}
    // Hands the item to the item panel to be shown; true when it is shown.
    virtual bool ShowItemInPanel(const std::shared_ptr<CItem>& item, const SItemRef& request) { return false; }

    // "Item panel" resolved; empty when it is not set or gone.
    std::shared_ptr<CHierarchyObject> GetItemPanel() const { return m_itemPanel.lock(); }
    // "Flight end Particle" resolved when it is a particle effect; empty
    // otherwise.
    std::shared_ptr<CHierarchyObject2D> GetDockParticle() const;

    reference_ptr<CHierarchyObject> m_itemPanel;
    reference_ptr<CHierarchyObject2D> m_flightEndParticle;
    // The slots' counter texts: their font, and the colour factor of a
    // complete item's counter.
    std::string m_font = "Default";
    color m_completedColor{0.0f, 0.0f, 1.0f, 1.0f};

private:
    std::weak_ptr<IHierarchyObject> m_selectedItem;
    int32_t m_interactionState = 4;
    bool m_dropAllowed = true;
};

} // namespace Orvex
