#include "game/inventory/Inventory.h"

#include "core/rtti/ClassRegistration.h"
#include "effects/IParticleEffect2D.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <algorithm>

namespace Orvex {

ORVEX_REGISTER_CLASS(CInventory, 0) {
    b.Field("Inventory Hidden", &CInventory::m_hidden);
    b.Field("Item panel", &CInventory::m_itemPanel);
    b.Field("Flight end Particle", &CInventory::m_flightEndParticle).Group("Item Flight");
    b.Trigger<void()>("OnItemPickFromInv");
}

ORVEX_REGISTER_CLASS(CInventorySlot, 0) {}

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

std::shared_ptr<CHierarchyObject2D> CInventory::GetDockParticle() const {
    std::shared_ptr<CHierarchyObject2D> particle = m_flightEndParticle.lock();
    return dynamic_cast<IParticleEffect2D*>(particle.get()) ? particle : nullptr;
}

} // namespace Orvex
