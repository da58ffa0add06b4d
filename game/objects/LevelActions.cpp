/*
 * Passes the hierarchy's enter call on to a script trigger, with a saved mark that can limit it to
 * one firing.
 */
#include "game/objects/LevelActions.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CLevelActions, 0) {
    using C = CLevelActions;
    b.Field("On enter only once", &C::m_onEnterOnlyOnce).Desc("Call on enter trigger only once");
    b.Field("OnEnterAlreadyInvoked", &C::m_onEnterAlreadyInvoked).Flags(FIELDFLAG_MARKED);
    b.Trigger<void()>(C::kOnLevelEnter);
}

void CLevelActions::OnEnter() {
    CHierarchyObject::OnEnter();
    if (m_onEnterOnlyOnce && m_onEnterAlreadyInvoked)
        return;
    // Set before firing, so an entry nested inside the trigger's actions already finds the mark.
    m_onEnterAlreadyInvoked = true;
    FireTrigger(kOnLevelEnter);
}

} // namespace Orvex
