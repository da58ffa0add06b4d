/*
 * Registers the item conditions and answers them from the item, the inventory or an item box.
 * References are locked and cast anew on each evaluation through the condition's interface cache.
 * The placement tests share one helper and differ just in the item states they accept, while the
 * picked and box tests compare object pointers. Most care is needed around missing objects,
 * because returning IsReversed() and returning false lead to different results once the reversal
 * is applied.
 */
#include "game/logic/conditions/ItemConditions.h"

#include "core/rtti/ClassRegistration.h"
#include "game/inventory/IInventory.h"
#include "game/logic/LogicReferences.h"

namespace Orvex {

namespace ItemConditionsFile {
namespace {

const char* const kItemHelp = "An Item object to be checked by this condition.";

// "Item" of the three placement conditions: one schema for all of them.
template <class C>
void RegisterItemField(ClassBuilder<C>& b) {
    b.Field("Item", &C::m_item).Desc(kItemHelp);
}

// The resolved object when it is an item; empty otherwise.
std::shared_ptr<IHierarchyObject> ResolveItemObject(const reference_ptr<CHierarchyObject>& reference,
                                                    InterfaceCache<IItem>& cache) {
    std::shared_ptr<IHierarchyObject> object = reference.lock();
    // The cast serves only as the test. The hierarchy pointer is returned because callers compare
    // it with the pointers that the inventory and the item box give back.
    return cache.Cast(object) ? object : nullptr;
}

// The placement test of an item condition; a missing item checks false.
template <class Test>
bool TestPlacement(const reference_ptr<CHierarchyObject>& reference, InterfaceCache<IItem>& cache, bool reversed,
                   Test test) {
    std::shared_ptr<IItem> item = cache.Cast(reference.lock());
    // The test functor runs only on a resolved item, so the lambdas passed in need to judge
    // nothing but the state number.
    if (!item)
        return reversed;
    return test(item->GetObjectState());
}

} // namespace
} // namespace ItemConditionsFile

ORVEX_REGISTER_CONDITION(CItemPickedCondition) {
    b.Field("Item", &CItemPickedCondition::m_item).Desc(ItemConditionsFile::kItemHelp);
    b.Flag("Is bad Item condition", &CItemPickedCondition::m_customWord, kBadItemBit)
        .Desc("When selected, the action to which this condition is attached will not be treated as a GPA.");
}

ORVEX_REGISTER_CONDITION(CItemInInvCondition) { ItemConditionsFile::RegisterItemField(b); }
ORVEX_REGISTER_CONDITION(CItemUsedUpCondition) { ItemConditionsFile::RegisterItemField(b); }
ORVEX_REGISTER_CONDITION(CItemOnMapCondition) { ItemConditionsFile::RegisterItemField(b); }

ORVEX_REGISTER_CONDITION(CItemIsCompletedCondition) { b.Field("Target", &CItemIsCompletedCondition::m_target); }

ORVEX_REGISTER_CONDITION(CItemInBoxCondition) {
    b.Field("ItemBox", &CItemInBoxCondition::m_itemBox);
    b.Field("Item", &CItemInBoxCondition::m_item);
}

void CItemPickedCondition::SetBadItemCondition(bool on) {
    // Only this bit changes and the rest of the word survives: 0x5 becomes 0x7 when switched on,
    // and 0x7 becomes 0x5 when switched off.
    m_customWord = on ? (m_customWord | kBadItemBit) : (m_customWord & ~kBadItemBit);
}

std::shared_ptr<IHierarchyObject> CItemPickedCondition::ResolveItem() const {
    return ItemConditionsFile::ResolveItemObject(m_item, m_itemCache);
}

bool CItemPickedCondition::Evaluate() {
    std::shared_ptr<IHierarchyObject> item = ResolveItem();
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    // The item must be checked before the comparison below: an empty item would equal an empty
    // selection, and the condition would pass with nothing in hand.
    if (!item || !inventory)
        return IsReversed();
    // This compares identity, so a different item object does not match even if it looks the same
    // to the player.
    return inventory->GetSelectedItem() == item;
}

bool CItemInInvCondition::Evaluate() {
    return ItemConditionsFile::TestPlacement(m_item, m_itemCache, IsReversed(), [](int32_t state) {
        return state == ITEMSTATE_IN_SLOT || state == ITEMSTATE_HELD;
    });
}

bool CItemUsedUpCondition::Evaluate() {
    return ItemConditionsFile::TestPlacement(m_item, m_itemCache, IsReversed(),
                                             [](int32_t state) { return state == ITEMSTATE_USED_UP; });
}

bool CItemOnMapCondition::Evaluate() {
    return ItemConditionsFile::TestPlacement(m_item, m_itemCache, IsReversed(),
                                             [](int32_t state) { return state == ITEMSTATE_IN_SCENE; });
}

bool CItemIsCompletedCondition::Evaluate() {
    std::shared_ptr<IItem> item = m_itemCache.Cast(m_target.lock());
    // The fallback to the selected item is taken whenever the cast yields nothing, so also for a
    // "Target" that is set but is gone or is no item.
    if (!item) {
        std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
        item = inventory ? std::dynamic_pointer_cast<IItem>(inventory->GetSelectedItem()) : nullptr;
    }
    if (!item)
        return IsReversed();
    return item->IsComplete();
}

bool CItemInBoxCondition::Evaluate() {
    std::shared_ptr<IItemBox> box = m_boxCache.Cast(m_itemBox.lock());
    if (!box)
        return false;
    // An "Item" that is set but does not resolve to an item skips this branch too, and the box is
    // then asked about its good item.
    if (std::shared_ptr<IHierarchyObject> item = ItemConditionsFile::ResolveItemObject(m_item, m_itemCache)) {
        std::shared_ptr<IHierarchyObject> inserted = box->GetInsertedItem();
        return inserted && inserted == item;
    }
    return box->HoldsGoodItem();
}

} // namespace Orvex
