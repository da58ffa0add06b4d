/*
 * Each condition locks its widget reference anew for the check and reads the widget's present
 * state, so no result is kept between checks. The registrations bind the members to the property
 * names they are known by.
 */
#include "game/logic/conditions/WidgetConditions.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Checkbox.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/ToggleButton.h"

namespace Orvex {

ORVEX_REGISTER_CONDITION(CIsToggledCondition) {
    b.Field("Toggle button", &CIsToggledCondition::m_toggleButton)
        .Desc("A ToggleButton object to be checked by this condition.");
}

ORVEX_REGISTER_CONDITION(CIsCheckboxCheckedCondition) { b.Field("Checkbox", &CIsCheckboxCheckedCondition::m_checkbox); }

ORVEX_REGISTER_CONDITION(CSliderPositionCondition) {
    b.Field("Slider", &CSliderPositionCondition::m_slider);
    b.Field("Slider value", &CSliderPositionCondition::m_sliderValue);
}

bool CIsToggledCondition::Evaluate() {
    std::shared_ptr<CToggleButton> button = m_toggleButton.lock();
    return button && button->IsToggled();
}

bool CIsCheckboxCheckedCondition::Evaluate() {
    std::shared_ptr<CCheckbox> box = m_checkbox.lock();
    return box && box->IsChecked();
}

bool CSliderPositionCondition::Evaluate() {
    std::shared_ptr<CSlider> slider = m_slider.lock();
    // The match is exact: with m_sliderValue 3 a slider standing at 4 fails, so this does not mean
    // "at least".
    return slider && slider->GetCurrentState() == m_sliderValue;
}

} // namespace Orvex
