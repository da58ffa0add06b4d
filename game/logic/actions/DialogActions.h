// Actions that open and close dialogs from scripts.
//
// CShowDialogAction shows "Dialog" over the action's own hierarchy with the
// default fade; CHideDialogAction closes it (cancelled when "Is Cancel" is
// set, accepted otherwise) with the default fade. Each answers false when
// "Dialog" does not resolve, true otherwise.
//
// CShowInGameMenuAction shows the project's in-game menu over the action's
// own hierarchy with the default fade; false without a project or a menu.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

namespace Orvex {

class CDialog;

class CShowDialogAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CShowDialogAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CDialog> m_dialog;
};

class CHideDialogAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CHideDialogAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CDialog> m_dialog;
    bool m_isCancel = false;
};

class CShowInGameMenuAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CShowInGameMenuAction, CActionLogic)
public:
    bool DoAction() override;
};

} // namespace Orvex
