// Actions that set GUI widgets from scripts.
//
// CResetRadioGroupAction presses out every toggle button of "RadioGroup"
// (each that was in fires its events); false when the group does not
// resolve.
//
// CToggleButtonAction works "Button" with its events, by "Operation type":
// on a toggle button 0 toggles, 1 presses in, 2 presses out (nothing, and
// no event, when it is there already); on a check box 0 toggles, 1 checks,
// 2 unchecks. Other values, other widgets and a missing button do nothing;
// it always answers true.
//
// CSetButtonStateAction (a class of the game's own library) sets a toggle
// button without any event: 0 pressed, 1 released, other values nothing.
// Check boxes and other widgets are left alone; it always answers true.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

#include <cstdint>

namespace Orvex {

class CRadioGroup;
class CWidget;

class CResetRadioGroupAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CResetRadioGroupAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CRadioGroup> m_radioGroup;
};

class CToggleButtonAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CToggleButtonAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CWidget> m_button;
    int32_t m_operationType = 0;
};

class CSetButtonStateAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSetButtonStateAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CWidget> m_button;
    int32_t m_operationType = 0;
};

} // namespace Orvex
