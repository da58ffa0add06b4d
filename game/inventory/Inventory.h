// CInventory: holds the collected items and the item the player holds. The
// inventory made last is the current one (IInventory::GetInstance).
//
// For now it keeps what the items, the conditions and the highlights ask
// of it: the held item, the interaction state, the locking objects, its
// "Item panel" and "Flight end Particle" references, and the collecting
// and flight operations an item's Collect calls (AddItem, FlyItemFromObject,
// FlyItemToSlot, ShowItemInPanel), which take no item yet: AddItem and
// ShowItemInPanel refuse (false), the flights do nothing.
//
// CInventorySlot: one slot of the inventory bar, the owner of the item it
// shows. For now it only offers RefreshDisplay, which the item calls when
// its flight ends or one of its instances is used up.
#pragma once

#include "core/rtti/Reference.h"
#include "game/inventory/IInventory.h"
#include "game/objects/LogicObject.h"
#include "gui/widgets/MovablePanel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CItem;

class CInventory : public CLogicObject, public IInventory {
    ORVEX_CLASS(CInventory, CLogicObject)
public:
    std::shared_ptr<IHierarchyObject> GetSelectedItem() const override { return m_selectedItem.lock(); }
    // The pick and drop handling's setter; empty releases the hold.
    void SetSelectedItem(const std::shared_ptr<IHierarchyObject>& item) { m_selectedItem = item; }
    int32_t GetInteractionState() const override { return m_interactionState; }
    // The pick and drop handling's setter.
    void SetInteractionState(int32_t state) { m_interactionState = state; }
    void SetDropAllowed(bool allowed) override { m_dropAllowed = allowed; }
    bool IsDropAllowed() const { return m_dropAllowed; }

    // The player picks the item from the inventory: it becomes the held
    // item and "OnItemPickFromInv" fires.
    void PickFromInventory(const std::shared_ptr<IHierarchyObject>& item);

    void AddLockingObject(const std::shared_ptr<IHierarchyObject>& object) override;
    void RemoveLockingObject(const std::shared_ptr<IHierarchyObject>& object) override;
    // An object that went away without unregistering no longer locks.
    bool IsLocked() const override;
    size_t GetLockCount() const;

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

    bool m_hidden = false;
    reference_ptr<CHierarchyObject> m_itemPanel;
    reference_ptr<CHierarchyObject2D> m_flightEndParticle;

private:
    std::vector<std::weak_ptr<IHierarchyObject>> m_lockingObjects;
    std::weak_ptr<IHierarchyObject> m_selectedItem;
    int32_t m_interactionState = 4;
    bool m_dropAllowed = true;
};

class CInventorySlot : public CMovablePanel {
    ORVEX_CLASS(CInventorySlot, CMovablePanel)
public:
    // Shows the item the slot holds as it is now.
    virtual void RefreshDisplay() {}
};

} // namespace Orvex
