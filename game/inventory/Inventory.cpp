#include "game/inventory/Inventory.h"

#include "core/rtti/ClassRegistration.h"
#include "effects/IParticleEffect2D.h"
#include "game/inventory/Item.h"
#include "scene/hierarchy/HierarchyObject2D.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CInventory, 0) {
    using C = CInventory;
    b.Field("Item panel", &C::m_itemPanel);
    b.Field("Flight end Particle", &C::m_flightEndParticle).Group("Item Flight");
    b.Field("Font", &C::m_font).Group("Item Label");
    b.Field("Completed Color", &C::m_completedColor).Group("Item Label");
    b.Trigger<void()>("OnItemPickFromInv");
}

std::shared_ptr<CInventory> CInventory::GetInstance() {
    return std::dynamic_pointer_cast<CInventory>(IInventory::GetInstance());
}

std::shared_ptr<CItem> CInventory::GetHeldItem() const { return std::dynamic_pointer_cast<CItem>(GetSelectedItem()); }

void CInventory::PickItem(const std::shared_ptr<IHierarchyObject>& item) {
    SetSelectedItem(item);
    FireTrigger("OnItemPickFromInv");
}

void CInventory::DropItem(bool) { m_selectedItem.reset(); }

void CInventory::OnGrabCancel() {
    if (GetSelectedItem())
        DropItem(false);
}

void CInventory::OnCreatedInHierarchy(bool loadedFromFile) {
    CInventoryBase::OnCreatedInHierarchy(loadedFromFile);
    SetInstance(std::dynamic_pointer_cast<IInventory>(GetSelfObject()));
}

std::shared_ptr<CHierarchyObject2D> CInventory::GetDockParticle() const {
    std::shared_ptr<CHierarchyObject2D> particle = m_flightEndParticle.lock();
    return dynamic_cast<IParticleEffect2D*>(particle.get()) ? particle : nullptr;
}

} // namespace Orvex
