// CRadioGroup: an invisible widget placed above toggle buttons and check
// boxes that makes each kind mutually exclusive. Once its hierarchy has
// loaded it collects the members from its whole subtree (an object before
// its children) and hands each one the group; objects added later do not
// join.
//
// At load the first toggle button that is in stays in and every other one
// is switched out with its events; check boxes keep their states until one
// is checked. Afterwards a member button activated while out is selected
// (the others switched out, then "OnSelectionChanged" runs), and a member
// box being checked unchecks the others with their events. Operations that
// set a member's state directly bypass the group. A member deleted from the
// hierarchy since the load is left alone.
#pragma once

#include "gui/widgets/IRadioGroup.h"
#include "gui/widgets/Widget.h"

#include <memory>
#include <vector>

namespace Orvex {

class CCheckbox;
class CToggleButton;

class CRadioGroup : public CWidget, public IRadioGroup {
    ORVEX_CLASS(CRadioGroup, CWidget)
public:
    CRadioGroup();
    ~CRadioGroup() override;

    // --- group operations ---------------------------------------------------------------------
    // Each toggle member in order: the member (by identity) in, the others
    // out; then the "OnSelectionChanged" actions.
    void Select(const std::shared_ptr<CToggleButton>& member) override;
    // Unchecks, with their events, every live member box but the one given.
    void CheckboxSelected(const std::shared_ptr<CCheckbox>& member) override;
    // Switches every toggle member out (each with its events); no
    // "OnSelectionChanged", check boxes untouched.
    void ResetAll();

    // --- overrides ----------------------------------------------------------------------------
    // The 2D object's detach, then the toggle members are dropped.
    void DetachFromHierarchy() override;
    // The widget's load step, then the membership.
    void OnLoaded() override;

    // --- plain operations ---------------------------------------------------------------------
    const std::vector<std::shared_ptr<CToggleButton>>& GetToggleMembers() const { return m_toggles; }
    // The member boxes that still exist.
    std::vector<std::shared_ptr<CCheckbox>> GetCheckboxMembers() const;

private:
    // Collects the toggle buttons and check boxes of the subtree.
    void CollectMembers();

    std::vector<std::shared_ptr<CToggleButton>> m_toggles;
    std::vector<std::weak_ptr<CCheckbox>> m_checkboxes;
};

} // namespace Orvex
