// Two behaviour-less scene objects: CGroup, a named folder for other scene
// objects (authored, or made by class name by code that needs a container),
// and CLink, an authored record naming another object ("Target", kept as
// text) and marking itself as shared among locations ("Shared").
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <string>

namespace Orvex {

class CGroup : public CHierarchyObject {
    ORVEX_CLASS(CGroup, CHierarchyObject)
};

class CLink : public CHierarchyObject {
    ORVEX_CLASS(CLink, CHierarchyObject)
public:
    bool m_shared = false;
    std::string m_target;
};

} // namespace Orvex
