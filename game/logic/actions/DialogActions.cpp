/*
 * Shows and closes dialogs on behalf of scripts: each action resolves its dialog when it runs,
 * from a reference or from the project, and does nothing but return false when there is none.
 */
#include "game/logic/actions/DialogActions.h"

#include "core/rtti/ClassRegistration.h"
#include "game/logic/GameQueries.h"
#include "game/project/IProject.h"
#include "gui/dialogs/Dialog.h"

namespace Orvex {

ORVEX_REGISTER_ACTION(CShowDialogAction) { b.Field("Dialog", &CShowDialogAction::m_dialog); }

ORVEX_REGISTER_ACTION(CHideDialogAction) {
    b.Field("Dialog", &CHideDialogAction::m_dialog);
    b.Field("Is Cancel", &CHideDialogAction::m_isCancel);
}

ORVEX_REGISTER_ACTION(CShowInGameMenuAction) {}

bool CShowDialogAction::DoAction() {
    std::shared_ptr<CDialog> dialog = m_dialog.lock();
    if (!dialog)
        return false;
    dialog->ShowDialog(GetHierarchy(), CDialog::kDefaultFade);
    return true;
}

bool CHideDialogAction::DoAction() {
    std::shared_ptr<CDialog> dialog = m_dialog.lock();
    if (!dialog)
        return false;
    dialog->CloseDialog(m_isCancel, CDialog::kDefaultFade);
    return true;
}

bool CShowInGameMenuAction::DoAction() {
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    // A missing project, a missing menu and a menu that is not a CDialog all give an empty pointer
    // here, so the single check below covers the three.
    auto menu = std::dynamic_pointer_cast<CDialog>(project ? project->GetInGameMenuDialog() : nullptr);
    if (!menu)
        return false;
    menu->ShowDialog(GetHierarchy(), CDialog::kDefaultFade);
    return true;
}

} // namespace Orvex
