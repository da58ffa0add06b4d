// CLocationGroupResolvedIndicator: a panel that tells whether a group of
// location scenes still has anything to do.
//
// Its children are the groups, each holding CHierarchyPointer children
// that name the group's scenes. Once a second (the first time in the first
// update) it finds the first group that holds its own scene and asks the
// hint system whether any loaded scene of that group has a hint target
// left (a scene that is not loaded counts as done). A scene in none of the
// groups is not known to be done and counts as having things left.
// "indicate" holds whether the last answer was "nothing left"; when the
// answer changes it flips and "OnActionsFound" or "OnNoActionsFound" runs.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"

#include <vector>

namespace Orvex {

class CProject_Hierarchy;

class CLocationGroupResolvedIndicator : public CPanel {
    ORVEX_CLASS(CLocationGroupResolvedIndicator, CPanel)
public:
    // Seconds between two checks.
    static constexpr float kCheckInterval = 1.0f;

    // The panel's update, then the check when it is due.
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    // The groups from the children.
    void OnLoaded() override;

    const std::vector<std::vector<reference_ptr<CProject_Hierarchy>>>& GetGroups() const { return m_groups; }

    bool m_indicate = true;

private:
    void Check();

    std::vector<std::vector<reference_ptr<CProject_Hierarchy>>> m_groups;
    float m_timer = 0.0f;
};

} // namespace Orvex
