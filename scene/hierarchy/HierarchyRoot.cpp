/*
 * Fires the location triggers when the hierarchy is entered or left and keeps the visit state as
 * two bits of m_customWord, which registration exposes as reflected flags. Registration also fills
 * the weak trigger definitions; if one has expired, its trigger is skipped while the flags still
 * advance.
 */
#include "scene/hierarchy/HierarchyRoot.h"

#include "core/rtti/ClassRegistration.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

std::weak_ptr<CTriggerDef> CHierarchyRoot::s_onLeaveLocation;
std::weak_ptr<CTriggerDef> CHierarchyRoot::s_onEnterLocation;
std::weak_ptr<CTriggerDef> CHierarchyRoot::s_onFirstEnterLocation;

ORVEX_REGISTER_CLASS(CHierarchyRoot, 0) {
    b.Flag("FirstEnter", &CHierarchyRoot::m_customWord, kFirstEnterBit).Flags(FIELDFLAG_MARKED);
    b.Flag("FirstEnterPassed", &CHierarchyRoot::m_customWord, kFirstEnterPassedBit).Flags(FIELDFLAG_MARKED);
    s_onLeaveLocation = b.Trigger<void()>("OnLeaveLocation");
    s_onEnterLocation = b.Trigger<void()>("OnEnterLocation");
    s_onFirstEnterLocation = b.Trigger<void()>("OnFirstEnterLocation");
}

CHierarchyRoot::CHierarchyRoot() { m_customWord |= kFirstEnterBit; }

const std::string& CHierarchyRoot::GetName() const {
    // An unnamed hierarchy falls through to the object's own name.
    if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy()) {
        const std::string& name = hierarchy->GetName();
        if (!name.empty())
            return name;
    }
    return CHierarchyObject::GetName();
}

void CHierarchyRoot::OnEnter() {
    if (std::shared_ptr<CTriggerDef> event = s_onEnterLocation.lock())
        FireTrigger(event);
    if (IsFirstEnterPassed()) {
        // Cleared only on a later enter, so the bit stays set for the whole first visit.
        m_customWord &= ~kFirstEnterBit;
        return;
    }
    if (std::shared_ptr<CTriggerDef> event = s_onFirstEnterLocation.lock())
        FireTrigger(event);
    // Set after the trigger, so first-enter handlers still see IsFirstEnterPassed as false.
    m_customWord |= kFirstEnterPassedBit;
}

void CHierarchyRoot::OnLeave() {
    if (std::shared_ptr<CTriggerDef> event = s_onLeaveLocation.lock())
        FireTrigger(event);
}

} // namespace Orvex
