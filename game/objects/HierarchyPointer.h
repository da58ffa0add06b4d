// CHierarchyPointer: names one scene of the project by its project entry
// ("Target"). It has no behaviour of its own; the location-group indicator
// reads its groups from such pointers.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

class CProject_Hierarchy;

class CHierarchyPointer : public CHierarchyObject {
    ORVEX_CLASS(CHierarchyPointer, CHierarchyObject)
public:
    reference_ptr<CProject_Hierarchy> m_target;
};

} // namespace Orvex
