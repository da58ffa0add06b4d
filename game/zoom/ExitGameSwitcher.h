// CExitGameSwitcher: the switcher that ends the game. It has no target: the
// project takes its request, closes the window and saves while the game is
// torn down. It never counts as lying in an open zoom content.
#pragma once

#include "scene/scenarios/HierarchySwitcher.h"

namespace Orvex {

class CExitGameSwitcher : public CHierarchySwitcher {
    ORVEX_CLASS(CExitGameSwitcher, CHierarchySwitcher)
public:
    CExitGameSwitcher();
    ~CExitGameSwitcher() override;

    bool IsCurrentOfOwner() override { return false; }
};

} // namespace Orvex
