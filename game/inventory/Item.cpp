#include "game/inventory/Item.h"

#include "core/rtti/ClassRegistration.h"

#include <algorithm>

namespace Orvex {

ORVEX_REGISTER_CLASS(CItem, 0) {
    b.Field("Collectable", &CItem::m_collectable).Desc("Flag that indicates whether object can be in the inventory.");
    b.Field("Item name", &CItem::m_itemName).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Parts Needed", &CItem::m_partsNeeded);
    b.Field("instances left", &CItem::m_instancesLeft);
    b.Field("Type", &CItem::m_type).Flags(0x40).Extra(0);
    b.Field("Object state", &CItem::m_objectState).Flags(FIELDFLAG_MARKED);
    b.Field("instances Collected", &CItem::m_instancesCollected).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CItemBox, 0) {
    b.Field("Item Pattern Name", &CItemBox::m_itemPatternName);
    b.Field("Good Item Pattern Name", &CItemBox::m_goodItemPatternName);
    b.Field("Inserted item", &CItemBox::m_insertedItem).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CInventory, 0) {
    b.Field("Inventory Hidden", &CInventory::m_hidden);
    b.Trigger<void()>("OnItemPickFromInv");
}

bool CItem::IsCompleted() const {
    if (m_type == kPartsItemType)
        return m_instancesCollected >= m_partsNeeded;
    return m_instancesCollected > 0;
}

std::shared_ptr<IHierarchyObject> CItemBox::GetInsertedItem() const {
    std::shared_ptr<IHierarchyObject> item = m_insertedItem.lock();
    return dynamic_cast<IItem*>(item.get()) ? item : nullptr;
}

bool CItemBox::HoldsGoodItem() const {
    std::shared_ptr<IHierarchyObject> item = GetInsertedItem();
    return item && NamesMatch(m_goodItemPatternName, item->GetName());
}

bool CItemBox::NamesMatch(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    const size_t length = std::min(a.size(), b.size());
    return a.compare(0, length, b, 0, length) == 0;
}

void CInventory::PickFromInventory(const std::shared_ptr<IHierarchyObject>& item) {
    SetSelectedItem(item);
    FireTrigger("OnItemPickFromInv");
}

void CInventory::AddLockingObject(const std::shared_ptr<IHierarchyObject>& object) {
    if (!object)
        return;
    for (const auto& held : m_lockingObjects) {
        if (held.lock() == object)
            return;
    }
    m_lockingObjects.push_back(object);
}

void CInventory::RemoveLockingObject(const std::shared_ptr<IHierarchyObject>& object) {
    std::erase_if(m_lockingObjects, [&](const std::weak_ptr<IHierarchyObject>& held) {
        std::shared_ptr<IHierarchyObject> live = held.lock();
        return !live || live == object;
    });
}

size_t CInventory::GetLockCount() const {
    return static_cast<size_t>(std::count_if(m_lockingObjects.begin(), m_lockingObjects.end(),
                                             [](const std::weak_ptr<IHierarchyObject>& held) { return !held.expired(); }));
}

bool CInventory::IsLocked() const { return m_hidden || GetLockCount() > 0; }

void CInventory::OnCreatedInHierarchy(bool loadedFromFile) {
    CLogicObject::OnCreatedInHierarchy(loadedFromFile);
    SetInstance(std::dynamic_pointer_cast<IInventory>(GetSelfObject()));
}

} // namespace Orvex
