// CDiaryMapObjective: a marker on the diary's map. It names one or more
// hierarchies of the project ("Hierarchies") and shows while the hint
// system still finds something to do in any of them that is loaded. It asks
// once each time the page holding it comes into view (its parent becomes
// visible), not while the page stays shown. On the expert difficulty levels
// (2 and 3) the marker stays hidden. Files may name the list "Hierarchy";
// it is always written as "Hierarchies".
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CProject_Hierarchy;

class CDiaryMapObjective : public CPanel {
    ORVEX_CLASS(CDiaryMapObjective, CPanel)
public:
    static constexpr const char* kHierarchiesField = "Hierarchies";
    static constexpr const char* kHierarchyAlias = "Hierarchy";

    CDiaryMapObjective();
    ~CDiaryMapObjective() override;

    // Asks the current hint system about each listed hierarchy that is
    // loaded and shows the marker when any of them holds a target, hides it
    // when none does. Without a loaded listed hierarchy, or without a
    // current hint system, the visibility stays as it is.
    virtual void Refresh();
    // Whether the parent was visible in the last update.
    bool HasSeenParentVisible() const { return m_parentVisible; }

    // The panel's update, then the difficulty rule or the refresh on the
    // parent's showing.
    void Update(float timeStep) override;
    // "Hierarchy" (no group) answers with the "Hierarchies" field, read
    // whole (flag set).
    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override;

    std::vector<reference_ptr<CProject_Hierarchy>> m_hierarchies;

private:
    // True when the active profile plays on level 2 or 3.
    static bool IsExpertDifficulty();

    bool m_parentVisible = false;
};

} // namespace Orvex
