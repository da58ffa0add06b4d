// What code below the inventory asks of it: an item's placement state and
// completeness, what an item box holds, and the item the player holds.
// CItem, CItemBox and CInventory implement these; callers reach them by
// cross-casting a scene object. The current inventory registers itself here
// (weakly) when it is loaded.
#pragma once

#include "core/rtti/IHierarchyObject.h"
#include "game/objects/ILogicObject.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CHierarchyObject;

// An item's "Object state".
enum EItemObjectState : int32_t {
    ITEMSTATE_USED_UP = -1,
    ITEMSTATE_IN_SCENE = 0,
    ITEMSTATE_IN_SLOT = 1,
    ITEMSTATE_HELD = 2,
};

class IItem {
public:
    virtual ~IItem() = default;

    virtual int32_t GetObjectState() const = 0;
    // A parts item ("Type" 1): "instances Collected" reached "Parts Needed";
    // any other item: at least one instance collected.
    virtual bool IsCompleted() const = 0;
    // Whether the item can be in the inventory; active elements answer a
    // collectable item with "OnUseItem", any other with "OnUseStaticItem".
    virtual bool IsCollectable() const { return true; }
};

class IItemBox {
public:
    virtual ~IItemBox() = default;

    // The item placed in the box; empty when none.
    virtual std::shared_ptr<IHierarchyObject> GetInsertedItem() const = 0;
    // Whether the inserted item's name matches "Good Item Pattern Name".
    virtual bool HoldsGoodItem() const = 0;
};

class IInventory {
public:
    virtual ~IInventory() = default;

    // The item the player holds (picked from a slot or dragged); empty when
    // none.
    virtual std::shared_ptr<IHierarchyObject> GetSelectedItem() const = 0;
    // The item-interaction state: the pick and drop handling sets 0 to 3,
    // a reset sets 4.
    virtual int32_t GetInteractionState() const = 0;
    // Whether releasing a held item may drop it (true for a new inventory).
    virtual void SetDropAllowed(bool allowed) = 0;
    // Applies the item to the object as a drop on it: the object's
    // item-drop reaction (a logic object's UseOnObject).
    virtual void UseItemOnObject(const std::shared_ptr<CHierarchyObject>& item,
                                 const std::shared_ptr<IHierarchyObject>& object) {
        if (auto* logic = dynamic_cast<ILogicObject*>(object.get()))
            logic->UseOnObject(item);
    }
    // Drops the item the player holds without a target (fires
    // "OnItemDrop"); nothing when none is held.
    virtual void DropSelectedItem() {}

    // Objects that lock the inventory while they are registered (a running
    // highlight): each is kept once; a locked inventory neither opens nor
    // closes. Removing an object that is not registered does nothing.
    virtual void AddLockingObject(const std::shared_ptr<IHierarchyObject>& object) {}
    virtual void RemoveLockingObject(const std::shared_ptr<IHierarchyObject>& object) {}
    // While a live object locks it, or while it is hidden.
    virtual bool IsLocked() const { return false; }

    // The current inventory; empty when none is loaded.
    static std::shared_ptr<IInventory> GetInstance() { return Current().lock(); }
    static void SetInstance(const std::shared_ptr<IInventory>& inventory) { Current() = inventory; }

    // Whether the bar is open far enough for its items to be used (clear
    // for a new, closed inventory): its opening behaviours set it from the
    // open progress; while it is clear the slots offer no gestures and no
    // hover.
    void SetOpenFlag(bool open) { m_openFlag = open; }
    bool GetOpenFlag() const { return m_openFlag; }

private:
    bool m_openFlag = false;

    static std::weak_ptr<IInventory>& Current() {
        static std::weak_ptr<IInventory> current;
        return current;
    }
};

} // namespace Orvex
