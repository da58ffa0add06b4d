// CActionLogic: the base of every scripted action. Actions are scene objects
// gathered in the action lists of named events; each runs only through
// Fire, which checks the action's own conditions before running its body.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

class CActionLogic : public CHierarchyObject {
public:
    // True when the action ran (in probe mode: would run). The base has no
    // body and runs nothing.
    virtual bool Fire() { return false; }
};

} // namespace Orvex
