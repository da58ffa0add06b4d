// CLevelActions: fires its trigger "On level enter" when its hierarchy is
// entered; with "On enter only once" only the first time in a game (the
// "OnEnterAlreadyInvoked" mark is saved with the game).
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

class CLevelActions : public CHierarchyObject {
    ORVEX_CLASS(CLevelActions, CHierarchyObject)
public:
    static constexpr const char* kOnLevelEnter = "On level enter";

    void OnEnter() override;

    bool m_onEnterOnlyOnce = true;
    bool m_onEnterAlreadyInvoked = false;
};

} // namespace Orvex
