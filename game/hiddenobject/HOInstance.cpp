#include "game/hiddenobject/HOInstance.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CHOInstance, 0) {
    b.Field("Order Number", &CHOInstance::m_orderNumber)
        .Desc("The sequence of HO instances will be sorted by this property and activated in ascending order.");
    b.Field("Extras Instance", &CHOInstance::m_extrasInstance);
    b.Field("LaunchOnEnter", &CHOInstance::m_launchOnEnter).Desc("Launch on enter location");
    b.Field("FoundItems", &CHOInstance::m_foundItems);
    b.Field("RealHoItemsToFound", &CHOInstance::m_realItemsToFind);
    b.Method("Reset", &CHOInstance::Reset);
}

void CHOInstance::Reset() {
    if (m_running) {
        m_resetPending = true;
        return;
    }
    m_resetPending = false;
    m_foundItems = 0;
}

void CHOInstance::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject::AttachToHierarchy(hierarchy);
    if (hierarchy)
        if (std::shared_ptr<CHOInstance> self = SceneCast<CHOInstance>(GetSelfObject()))
            IHOInstance::Register(self);
}

} // namespace Orvex
