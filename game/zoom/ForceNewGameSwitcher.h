// CForceNewGameSwitcher: leads into a game content that starts anew: the
// project does not resume that content from its save.
#pragma once

#include "scene/scenarios/HierarchySwitcher.h"

namespace Orvex {

class CForceNewGameSwitcher : public CHierarchySwitcher {
    ORVEX_CLASS(CForceNewGameSwitcher, CHierarchySwitcher)
public:
    CForceNewGameSwitcher();
    ~CForceNewGameSwitcher() override;
};

} // namespace Orvex
