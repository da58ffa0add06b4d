// What code below the inventory asks of it: an item's placement state and
// completeness, its collection, what an item box holds, and the item the
// player holds. CItem, CItemBox and CInventory implement these; callers
// reach them by cross-casting a scene object. The current inventory
// registers itself here (weakly) when it is loaded.
#pragma once

#include "core/rtti/IHierarchyObject.h"
#include "game/objects/ILogicObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CHierarchyObject;
class CHierarchyObject2D;

// An item's "Object state".
enum EItemObjectState : int32_t {
    ITEMSTATE_USED_UP = -1,
    ITEMSTATE_IN_SCENE = 0,
    ITEMSTATE_IN_SLOT = 1,
    ITEMSTATE_HELD = 2,
};

// The bits of a collect request's flags word.
enum EItemRefFlags : uint32_t {
    // No flight: the item's flight start and end run at once.
    ITEMREF_INSTANT = 2,
    // The item flies into its slot from the pointer or the held position.
    ITEMREF_FROM_CURSOR = 4,
    // The item is shown in the inventory's item panel instead of flying.
    ITEMREF_SHOW_PANEL = 8,
    // The flight shows the request's texture instead of the item's picture.
    ITEMREF_CUSTOM_TEXTURE = 16,
};

// A request to collect an item, filled by whoever picks it up (an item
// object, an add-item action) and handed on to the inventory.
struct SItemRef {
    uint32_t flags = 0;
    // The 2D object the item comes from (usually its item object); may be
    // empty.
    std::shared_ptr<CHierarchyObject2D> source;
    // The flight's texture when ITEMREF_CUSTOM_TEXTURE is set.
    std::string texture;

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

class IItem {
public:
    virtual ~IItem() = default;

    virtual int32_t GetObjectState() const = 0;
    // A parts item ("Type" 1): "instances Collected" reached "Parts Needed";
    // any other item: at least one instance collected.
    virtual bool IsComplete() const = 0;
    // Whether the item can be in the inventory; active elements answer a
    // collectable item with "OnUseItem", any other with "OnUseStaticItem".
    virtual bool IsCollectable() const { return true; }
    // Collects the item as the request asks; nothing without a current
    // inventory or for a used-up item.
    virtual void Collect(const SItemRef& request) {}
    // The item's "Item name" text key.
    virtual std::string GetItemName() const { return std::string(); }
};

// An item lying in a scene: the item it stands for and its pick-up.
class IItemObject {
public:
    virtual ~IItemObject() = default;

    // The item that "Item reference" names; empty when unset.
    virtual std::shared_ptr<IHierarchyObject> GetNamedItem() const = 0;
    // Collects the item from this object (instantly or by a flight);
    // nothing while the player holds an item or without an item.
    virtual void PickUp(bool instant) = 0;
};

class IItemBox {
public:
    virtual ~IItemBox() = default;

    // The item placed in the box; empty when none.
    virtual std::shared_ptr<IHierarchyObject> GetInsertedItem() const = 0;
    // Whether the inserted item's name matches "Good Item Pattern Name".
    virtual bool HoldsGoodItem() const = 0;
    // Puts the item into the box; whether the box took it.
    virtual bool InsertItem(const std::shared_ptr<IHierarchyObject>& item) { return false; }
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
    virtual void SetPlayerCanDropItem(bool allowed) = 0;
    // Applies the item to the object as a drop on it: the object's
    // item-drop reaction (a logic object's UseOnObject).
    virtual void UseItemOnObject(const std::shared_ptr<CHierarchyObject>& item,
                                 const std::shared_ptr<IHierarchyObject>& object) {
        if (auto* logic = dynamic_cast<ILogicObject*>(object.get()))
            logic->UseOnObject(item);
    }
    // Returns the item the player holds into its place, animated; nothing
    // when none is held.
    virtual void DropSelectedItem() {}
    // The same at once (the project opens a dialog).
    virtual void DropSelectedItemNow() {}
    // Uses one instance of the item up, ending the hold first when it is
    // the held item; nothing for an empty item or one that is no item.
    virtual void ReleaseSelectedItem(const std::shared_ptr<IHierarchyObject>& item) {}
    // The non-collectable item becomes the held one in place of the held
    // non-collectable item; false when nothing is held, either item is
    // collectable or the item is empty.
    virtual bool SwapHeldItem(const std::shared_ptr<IHierarchyObject>& item) { return false; }
    // Freezes the bar open (both true) or closed, or unfreezes it; nothing
    // when already in that frozen state or while busy.
    virtual void SetFrozen(bool freeze, bool open) {}
    // Slides the bar out (closed).
    virtual void Close() {}
    // The font of the label in the inventory's item panel; false when there
    // is no item panel or no label.
    virtual bool GetItemPanelLabelFont(std::string& font) const { return false; }

    // Objects that keep the bar from opening while they are registered (a
    // running highlight): each is counted once. Removing an object that is
    // not registered does nothing.
    virtual void AddBlocker(const std::shared_ptr<IHierarchyObject>& object) {}
    virtual void RemoveBlocker(const std::shared_ptr<IHierarchyObject>& object) {}
    // While blockers are registered, or while the bar is fully hidden.
    virtual bool IsBusy() const { return false; }
    // Objects that hold the bar on screen while registered (each counted
    // once), and the close that happens when none is left.
    virtual void AddKeepShown(const std::shared_ptr<IHierarchyObject>& object) {}
    virtual void RemoveKeepShown(const std::shared_ptr<IHierarchyObject>& object) {}
    virtual void HideIfUnneeded() {}

    // The current inventory; empty when none is loaded.
    static std::shared_ptr<IInventory> GetInstance() { return Current().load().lock(); }
    static void SetInstance(const std::shared_ptr<IInventory>& inventory) { Current() = inventory; }

private:
    // Set when the inventory attaches, on whichever thread loads it.
    static std::atomic<std::weak_ptr<IInventory>>& Current() {
        static std::atomic<std::weak_ptr<IInventory>> current;
        return current;
    }
};

} // namespace Orvex
