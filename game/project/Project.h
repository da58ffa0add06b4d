// CProject: the running game's central object and the root object of the
// project file, as far as the scene objects ask it.
#pragma once

#include "scene/hierarchy/HierarchyRoot.h"

#include <memory>

namespace Orvex {

class CProject_Achievements;

class CProject : public CHierarchyRoot {
public:
    // True while a fast-forward is pending.
    virtual bool IsFastForwarding() const { return false; }
    // The achievements part; may be empty.
    virtual std::shared_ptr<CProject_Achievements> GetAchievements() const { return nullptr; }
};

} // namespace Orvex
