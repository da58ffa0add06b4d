// Conditions on items: whether the player holds an item, whether it lies in
// the inventory, in a scene or is used up, whether it is complete, and
// whether an item box holds it.
//
// Each names its item by reference; an item that does not resolve (empty
// reference, object gone, object that is no item) makes the condition check
// false, reversed or not (its test answers "Reverse"). The item-box
// condition is the exception: without a box its test answers false, so a
// reversed one holds.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/Condition.h"
#include "game/logic/LogicReferences.h"

#include <memory>

namespace Orvex {

class IItem;
class IItemBox;

// The player holds the item ("Item" is the inventory's selected item). It
// also marks the action it gates as a use of that item for probes, unless
// "Is bad Item condition" is set.
class CItemPickedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CItemPickedCondition, CCondition)
public:
    static constexpr uint32_t kBadItemBit = 0x2;

    bool Evaluate() override;

    bool IsBadItemCondition() const { return (GetCustomWord() & kBadItemBit) != 0; }
    void SetBadItemCondition(bool on);
    // The item "Item" names, when it resolves to an item.
    std::shared_ptr<IHierarchyObject> ResolveItem() const;

    reference_ptr<CHierarchyObject> m_item;

private:
    mutable InterfaceCache<IItem> m_itemCache;
};

// "Item" sits in an inventory slot or in the player's hand (state 1 or 2).
class CItemInInvCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CItemInInvCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_item;

private:
    InterfaceCache<IItem> m_itemCache;
};

// "Item" is used up (state -1).
class CItemUsedUpCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CItemUsedUpCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_item;

private:
    InterfaceCache<IItem> m_itemCache;
};

// "Item" lies in a scene (state 0).
class CItemOnMapCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CItemOnMapCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_item;

private:
    InterfaceCache<IItem> m_itemCache;
};

// "Target" is complete; with no "Target", the item in the player's hand.
class CItemIsCompletedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CItemIsCompletedCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_target;

private:
    InterfaceCache<IItem> m_itemCache;
};

// "ItemBox" holds "Item"; with no "Item", its good item.
class CItemInBoxCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CItemInBoxCondition, CCondition)
public:
    bool Evaluate() override;
    reference_ptr<CHierarchyObject> m_itemBox;
    reference_ptr<CHierarchyObject> m_item;

private:
    InterfaceCache<IItemBox> m_boxCache;
    InterfaceCache<IItem> m_itemCache;
};

} // namespace Orvex
