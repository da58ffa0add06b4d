// Actions that open and close dialogs from scripts.
//
// CShowDialogAction shows "Dialog" over the action's own hierarchy with the
// default fade; CHideDialogAction closes it (cancelled when "Is Cancel" is
// set, accepted otherwise) with the default fade. Each answers false when
// "Dialog" does not resolve, true otherwise.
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

} // namespace Orvex
