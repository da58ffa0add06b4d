// CHierarchy: one loaded hierarchy file held as a tree of scene objects under
// one root object (IHierarchy.h lists its operations). Editor notices that
// name a hierarchy name it as a CHierarchy.
#pragma once

#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

class CHierarchy : public IHierarchy {
public:
    ~CHierarchy() override = default;
};

} // namespace Orvex
