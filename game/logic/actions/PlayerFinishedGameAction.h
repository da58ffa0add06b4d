// CPlayerFinishedGameAction: run when the player completes a content part
// of the game. It unlocks further content in the active profile ("Enable CE
// Content", "Enable Extras"; the next save of the profile files stores the
// flags), posts the game event "Finish" for the subject "Game", finishes
// the project's current game content (play time 0, no further saves until
// it is unloaded) and deletes the active profile's saved game of that
// content's type, so that the next start of the content begins anew.
#pragma once

#include "game/logic/ActionLogic.h"

namespace Orvex {

class CPlayerFinishedGameAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CPlayerFinishedGameAction, CActionLogic)
public:
    // False without a profile manager, an active profile, a project or a
    // current game content (the steps already taken stay done); else
    // whether a saved game was deleted.
    bool DoAction() override;

    bool m_enableCEContent = false;
    bool m_enableExtras = false;
};

} // namespace Orvex
