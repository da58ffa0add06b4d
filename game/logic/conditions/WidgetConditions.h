// Conditions on the state of a GUI widget at the moment of the check: a
// toggle button pressed in, a check box checked, a slider standing at
// "Slider value". A reference that does not resolve tests false (true
// under "Reverse").
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/Condition.h"

#include <cstdint>

namespace Orvex {

class CCheckbox;
class CSlider;
class CToggleButton;

class CIsToggledCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsToggledCondition, CCondition)
public:
    bool Evaluate() override;

    reference_ptr<CToggleButton> m_toggleButton;
};

class CIsCheckboxCheckedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsCheckboxCheckedCondition, CCondition)
public:
    bool Evaluate() override;

    reference_ptr<CCheckbox> m_checkbox;
};

class CSliderPositionCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CSliderPositionCondition, CCondition)
public:
    bool Evaluate() override;

    reference_ptr<CSlider> m_slider;
    int32_t m_sliderValue = 0;
};

} // namespace Orvex
