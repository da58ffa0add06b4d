/*
 * Registers the three widget actions and applies them to the widget their reference names at that
 * moment. The two button actions take a general widget reference and find its kind by a dynamic
 * cast, so a widget of another kind simply matches no branch.
 */
#include "game/logic/actions/WidgetActions.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Checkbox.h"
#include "gui/widgets/RadioGroup.h"
#include "gui/widgets/ToggleButton.h"

namespace Orvex {

namespace WidgetActionsFile {
namespace {

// The two button actions register the same fields.
template <class C>
void RegisterButtonFields(ClassBuilder<C>& b) {
    b.Field("Button", &C::m_button);
    // Both actions share the property but read its numbers differently: 1 presses a toggle button
    // in for CToggleButtonAction and releases it for CSetButtonStateAction.
    b.Field("Operation type", &C::m_operationType);
}

} // namespace
} // namespace WidgetActionsFile

ORVEX_REGISTER_ACTION(CResetRadioGroupAction) { b.Field("RadioGroup", &CResetRadioGroupAction::m_radioGroup); }

ORVEX_REGISTER_ACTION(CToggleButtonAction) { WidgetActionsFile::RegisterButtonFields(b); }

ORVEX_REGISTER_ACTION(CSetButtonStateAction) { WidgetActionsFile::RegisterButtonFields(b); }

bool CResetRadioGroupAction::DoAction() {
    std::shared_ptr<CRadioGroup> group = m_radioGroup.lock();
    if (!group)
        return false;
    group->ResetAll();
    return true;
}

bool CToggleButtonAction::DoAction() {
    // A missing button casts to null, so both branches are skipped and the answer is still true.
    if (auto button = std::dynamic_pointer_cast<CToggleButton>(m_button.lock())) {
        switch (m_operationType) {
        case 0:
            button->SetToggled(!button->IsToggled());
            break;
        case 1:
            button->SetToggled(true);
            break;
        case 2:
            button->SetToggled(false);
            break;
        default:
            break;
        }
    }
    // Resolved afresh: the toggle button's events may have changed what the
    // reference names.
    if (auto box = std::dynamic_pointer_cast<CCheckbox>(m_button.lock())) {
        switch (m_operationType) {
        case 0:
            box->Toggle();
            break;
        case 1:
            box->Check();
            break;
        case 2:
            box->Uncheck();
            break;
        default:
            break;
        }
    }
    return true;
}

bool CSetButtonStateAction::DoAction() {
    if (auto button = std::dynamic_pointer_cast<CToggleButton>(m_button.lock())) {
        // The silent setter is what keeps the button's events from firing; there is no toggling
        // value here.
        if (m_operationType == 0)
            button->SetToggledSilently(true);
        else if (m_operationType == 1)
            button->SetToggledSilently(false);
    }
    return true;
}

} // namespace Orvex
