/*
 * Registers both classes for reflection; the group adds no fields, while the link exposes its flag
 * and target name.
 */
#include "scene/scenarios/Group.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CGroup, 0) {}

ORVEX_REGISTER_CLASS(CLink, 0) {
    b.Field("Shared", &CLink::m_shared)
        .Desc("Select this flag to indicate that this object is shared among different locations.");
    b.Field("Target", &CLink::m_target).Desc("Target object name.");
}

} // namespace Orvex
