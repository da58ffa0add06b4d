// CCurrentLocationNotifier: a button that shows itself only inside the
// hierarchy the project loaded for its "Hierarchy" entry. It checks each time
// its parent turns from hidden to shown.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Button.h"

namespace Orvex {

class CProject_Hierarchy;

class CCurrentLocationNotifier : public CButton {
    ORVEX_CLASS(CCurrentLocationNotifier, CButton)
public:
    CCurrentLocationNotifier();
    ~CCurrentLocationNotifier() override;

    // The button's update, then a refresh when the parent has just been
    // shown.
    void Update(float timeStep) override;
    // Visible exactly when the project's hierarchy for "Hierarchy" is this
    // object's own; unchanged when the entry or its hierarchy is missing.
    void Refresh();

    reference_ptr<CProject_Hierarchy> m_hierarchyEntry;

private:
    bool m_lastParentVisible = false;
};

} // namespace Orvex
