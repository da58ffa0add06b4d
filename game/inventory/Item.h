// CItem: an object the player collects into the inventory and uses on the
// scene. "Object state" tells where it is (EItemObjectState); a parts item
// ("Type" 1) is complete once "Parts Needed" parts are collected.
#pragma once

#include "core/rtti/Reference.h"
#include "game/inventory/IInventory.h"
#include "game/objects/GameObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CItem : public CGameObject, public IItem {
    ORVEX_CLASS(CItem, CGameObject)
public:
    static constexpr int32_t kPartsItemType = 1;

    int32_t GetObjectState() const override { return m_objectState; }
    bool IsCompleted() const override;
    bool IsCollectable() const override { return m_collectable; }

private:
    bool m_collectable = true;
    std::string m_itemName = "NO NAME";
    int32_t m_partsNeeded = 0;
    int32_t m_instancesLeft = 1;
    int32_t m_type = 0;
    int32_t m_objectState = ITEMSTATE_IN_SCENE;
    int32_t m_instancesCollected = 0;
};

// CItemBox: a place in the scene where an item is put; "Inserted item" is
// the item inside, its good item the one whose name matches "Good Item
// Pattern Name".
class CItemBox : public CGameObject, public IItemBox {
    ORVEX_CLASS(CItemBox, CGameObject)
public:
    std::shared_ptr<IHierarchyObject> GetInsertedItem() const override;
    bool HoldsGoodItem() const override;

    // False when either name is empty; otherwise whether the two agree byte
    // for byte over the length of the shorter one.
    static bool NamesMatch(const std::string& a, const std::string& b);

private:
    std::string m_itemPatternName;
    std::string m_goodItemPatternName;
    reference_ptr<CHierarchyObject> m_insertedItem;
};

// CInventory: holds the collected items and the item the player holds. The
// inventory made last is the current one (IInventory::GetInstance).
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

    bool m_hidden = false;

private:
    std::vector<std::weak_ptr<IHierarchyObject>> m_lockingObjects;
    std::weak_ptr<IHierarchyObject> m_selectedItem;
    int32_t m_interactionState = 4;
    bool m_dropAllowed = true;
};

} // namespace Orvex
