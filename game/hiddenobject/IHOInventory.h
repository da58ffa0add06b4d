// What the rounds, their items and the code below the hidden-object scenes
// ask of a hidden-object inventory: which round it plays, whether it is
// active, its kind, and the round control the rounds and items call.
// Inventories register themselves in HOInventoryList (weakly, in the order
// they joined); every caller copes with the absence of one.
#pragma once

#include "core/rtti/WeakList.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHOInstance;
class CHOItemBase;
class IHierarchy;
class IHOInstance;

class IHOInventory {
public:
    virtual ~IHOInventory() = default;

    // The round whose items the inventory lists; empty when none.
    virtual std::shared_ptr<IHOInstance> GetCurrentInstance() const = 0;
    // Whether the inventory is the one in play now.
    virtual bool IsActive() const { return false; }
    // "Mini Inventory" and "Frog Inventory": the kind of rounds it plays.
    virtual bool IsMiniInventory() const { return false; }
    virtual bool IsFrogInventory() const { return false; }
    // The hierarchy the inventory lives in; empty when detached.
    virtual std::shared_ptr<IHierarchy> GetInventoryHierarchy() const { return nullptr; }
    // "Font": the font of the list's labels.
    virtual std::string GetLabelFont() const { return std::string(); }
    // Runs the hidden-object effects still playing to their end (a close-up
    // about to close asks it); nothing here.
    virtual void CompleteEffects() {}

    // --- round control ------------------------------------------------------------------
    // Takes the round over: pauses the round it played, builds the new
    // round's list and enables its items; true.
    virtual bool StartRound(const std::shared_ptr<CHOInstance>& round) { return false; }
    // The current round is stopped or left before it is complete.
    virtual void LeaveRound() {}
    // Redraws the list of the current round's items.
    virtual void RefreshItemList() {}
    // Whether the inventory would take the item's find now (not while it
    // punishes, only for an item of its current running round). An item asks
    // before it marks itself found, so a refused find leaves it findable.
    virtual bool WouldAcceptFind(const std::shared_ptr<CHOItemBase>& item) const { return true; }
    // An item of a started round was found (its find steps have run).
    virtual void ItemFound(const std::shared_ptr<CHOItemBase>& item) {}
    // A found item's flight has brought it to the inventory.
    virtual void OnItemReachedInventory(const std::shared_ptr<CHOItemBase>& item) {}
    // An item was activated or deactivated.
    virtual void ListItem(const std::shared_ptr<CHOItemBase>& item) {}

    // --- HOInventoryList ----------------------------------------------------------------
    // Adds the inventory once; inventories that are gone leave the list.
    static void Register(const std::shared_ptr<IHOInventory>& inventory) { Registry().Add(inventory); }
    // The first live registered inventory that is active; empty when none.
    static std::shared_ptr<IHOInventory> GetActive() {
        for (const std::shared_ptr<IHOInventory>& inventory : Registry().Live())
            if (inventory->IsActive())
                return inventory;
        return nullptr;
    }
    // The first live registered inventory of that kind; empty when none.
    static std::shared_ptr<IHOInventory> Find(bool mini, bool frog) { return Find(mini, frog, nullptr); }
    // The first live registered inventory of that kind in the hierarchy;
    // without one there (or without a hierarchy), the first of that kind
    // anywhere; empty when none.
    static std::shared_ptr<IHOInventory> Find(bool mini, bool frog, const std::shared_ptr<IHierarchy>& in) {
        std::shared_ptr<IHOInventory> first;
        for (std::shared_ptr<IHOInventory> inventory : Registry().Live()) {
            if (inventory->IsMiniInventory() != mini || inventory->IsFrogInventory() != frog)
                continue;
            if (!in || inventory->GetInventoryHierarchy() == in)
                return inventory;
            if (!first)
                first = std::move(inventory);
        }
        return first;
    }

private:
    // Inventories register from their load, on whichever thread loads them.
    static TWeakList<IHOInventory>& Registry() {
        static TWeakList<IHOInventory> registry;
        return registry;
    }
};

} // namespace Orvex
