// CToggleButton: a button that stays in or out. Each activation by the
// pointer (on the press, before the click) or by a completed touch press
// (after the click) switches "Toggled"; a button in shows the pressed
// image. Inside a live radio group the activation asks the group to select
// the button instead, and a member that is in stays in.
//
// Switching through the event-firing operations fires "OnButtonToggled",
// then "OnCheckboxToggled" with the new state (the check box's event, so
// handlers serve both), then runs "OnPressedIn" or "OnPressedOut". The
// silent variants store the state and refresh the look without events. No
// operation but the activation consults the group.
#pragma once

#include "gui/widgets/Button.h"

#include <memory>

namespace Orvex {

class IRadioGroup;

class CToggleButton : public CButton {
    ORVEX_CLASS(CToggleButton, CButton)
public:
    CToggleButton();
    ~CToggleButton() override;

    // --- toggle operations --------------------------------------------------------------------
    // Replaces the group the button belongs to (set by the group).
    virtual void SetGroup(const std::weak_ptr<IRadioGroup>& group);
    // In, with the events; nothing when already in.
    virtual void ToggleOn();
    // Out, with the events; nothing when already out.
    virtual void ToggleOff();
    virtual bool IsToggled() const { return m_toggled; }
    virtual void SetToggled(bool toggled);
    virtual void Toggle();
    virtual void SetToggledSilently(bool toggled);
    virtual void ToggleSilently();
    // Store the state and refresh the look, whatever it was; no events.
    virtual void ToggleOnSilently();
    virtual void ToggleOffSilently();

    // --- overrides ----------------------------------------------------------------------------
    // In the editor a change of "Toggled" also shows the state.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The button's touch release and click, then the switch.
    void DoGestureEnd(SGestureEvent& record) override;
    // The button's press, then (left button) the switch.
    void OnMouseButtonDown(int32_t button, const vec2& position) override;
    // A button in shows the pressed image whatever the pointer does; no
    // fallbacks between the states.
    void RefreshLook() override;

    std::shared_ptr<IRadioGroup> GetGroup() const { return m_group.lock(); }

private:
    // The state stored, "Pressed" with it, the look refreshed.
    void StoreState(bool toggled);
    // Through the live group, else Toggle.
    void Activate();

    bool m_toggled = false;
    std::weak_ptr<IRadioGroup> m_group;
};

} // namespace Orvex
