// Actions that show and hide a tool box ("Target ToolBox"), gliding or, with
// "Instant", at once. An instant one always lands the tool box at its end
// and fires the end's event, also when it was there already; a gliding one
// does nothing on a tool box that is at its end. Each answers false when
// the target does not resolve, else true.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "gui/widgets/ToolBox.h"

namespace Orvex {

class CShowToolBoxAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CShowToolBoxAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CToolBox> m_targetToolBox;
    bool m_instant = false;
};

class CHideToolBoxAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CHideToolBoxAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CToolBox> m_targetToolBox;
    bool m_instant = false;
};

} // namespace Orvex
