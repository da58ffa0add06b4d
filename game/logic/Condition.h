// CCondition: the base of every scripted condition, gathered in named
// condition lists.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

class CCondition : public CHierarchyObject {
public:
    // The condition's evaluation, negated when its "Reverse" is set. The
    // base holds nothing.
    virtual bool Check() { return false; }
};

} // namespace Orvex
