/*
 * Keeps a button's in-or-out state and turns presses into switches of it. Mouse and touch input
 * both end in Activate, which either hands the choice to a live radio group or toggles directly.
 * The toggle operations all store through StoreState, so the flag, the pressed state and the image
 * change together; the event-firing variants add their events after it.
 */
#include "gui/widgets/ToggleButton.h"

#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/IRadioGroup.h"
#include "platform/windows/GestureEvent.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CToggleButton, 0) {
    using C = CToggleButton;
    b.Field("Toggled", &C::m_toggled).Desc("Flag, wheter the button should be toggled");
    b.Event("Events", "OnPressedIn");
    b.Event("Events", "OnPressedOut");
    b.Trigger<void()>("OnButtonToggled");
    b.Trigger<void(bool)>("OnCheckboxToggled");
}

CToggleButton::CToggleButton() = default;

CToggleButton::~CToggleButton() = default;

void CToggleButton::SetGroup(const std::weak_ptr<IRadioGroup>& group) { m_group = group; }

// m_toggled must be set before RefreshLook, which reads it to choose the image. An unchanged state
// is not filtered out here, so the silent variants refresh the look even when nothing switches.
void CToggleButton::StoreState(bool toggled) {
    SetPressedSilently(toggled);
    SetLayoutPending();
    m_toggled = toggled;
    RefreshLook();
}

void CToggleButton::ToggleOn() {
    if (m_toggled)
        return;
    // Storing comes before the events, so a handler already finds the button in, and a nested
    // ToggleOn returns at the check above.
    StoreState(true);
    bool state = true;
    FireTrigger("OnButtonToggled");
    FireEventWithInfo("OnCheckboxToggled", &state);
    FireEventActions("OnPressedIn");
}

void CToggleButton::ToggleOff() {
    if (!m_toggled)
        return;
    StoreState(false);
    bool state = false;
    FireTrigger("OnButtonToggled");
    FireEventWithInfo("OnCheckboxToggled", &state);
    FireEventActions("OnPressedOut");
}

void CToggleButton::SetToggled(bool toggled) {
    if (toggled)
        ToggleOn();
    else
        ToggleOff();
}

void CToggleButton::Toggle() { SetToggled(!m_toggled); }

void CToggleButton::SetToggledSilently(bool toggled) {
    if (toggled)
        ToggleOnSilently();
    else
        ToggleOffSilently();
}

void CToggleButton::ToggleSilently() { SetToggledSilently(!m_toggled); }

void CToggleButton::ToggleOnSilently() { StoreState(true); }

void CToggleButton::ToggleOffSilently() { StoreState(false); }

void CToggleButton::Activate() {
    // lock() gives null for a group that was never set or is already destroyed; the button then
    // toggles on its own.
    if (std::shared_ptr<IRadioGroup> group = m_group.lock()) {
        if (!m_toggled)
            group->Select(std::static_pointer_cast<CToggleButton>(GetSelfObject()));
        return;
    }
    Toggle();
}

void CToggleButton::OnMouseButtonDown(int32_t button, const vec2& position) {
    CButton::OnMouseButtonDown(button, position);
    if (button == WIDGET_BUTTON_LEFT)
        Activate();
}

void CToggleButton::DoGestureEnd(SGestureEvent& record) {
    if (!IsTouchPress(record))
        return;
    CButton::DoGestureEnd(record);
    Activate();
}

void CToggleButton::RefreshLook() {
    std::shared_ptr<IGfxObject2D> chosen;
    // A button that is out and held down while the pointer has moved off it falls through to the
    // normal image.
    if (m_toggled || (IsPressed() && IsPointerOver()))
        chosen = GetPressedImage();
    else if (IsPointerOver())
        chosen = GetOverImage();
    else
        chosen = GetNormalImage();
    ShowStateImage(chosen);
    RefreshCaptionVisibility();
}

void CToggleButton::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CButton::OnPropertyChanged(property);
    if (!property || property->GetName() != "Toggled")
        return;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    SetPressedSilently(m_toggled);
    // With the flag off, clearing pointer-over as well lets RefreshLook reach the normal image
    // rather than the hover one.
    SetPointerOver(m_toggled);
    SetLayoutPending();
    RefreshLook();
}

} // namespace Orvex
