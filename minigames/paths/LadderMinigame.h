// The ladder mini-game: at every start it lists the panels of its scene
// (itself among them) as nails and hooks their left-button presses to the
// handler name "NailPushed". The class binds no such handler, so those
// connections are refused and the presses reach nothing of it: what a nail
// does and how the ladder is won belongs to the scene's own scripted
// actions; start, skip, solve, finish and reset are the framework's.
#pragma once

#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CPanel;

class CLadderMinigame : public CBaseMinigame {
    ORVEX_CLASS(CLadderMinigame, CBaseMinigame)
public:
    // A panel listed as a nail.
    struct SNail {
        std::weak_ptr<CPanel> panel;
        int32_t value = 1;
    };

    CLadderMinigame();
    ~CLadderMinigame() override;

    // Every panel of the hierarchy appended as a nail, its
    // "OnMouseLeftButtonDown" offered to "NailPushed".
    void StartGame() override;

    const std::vector<std::shared_ptr<SNail>>& GetNails() const { return m_nails; }

private:
    std::vector<std::shared_ptr<SNail>> m_nails;
};

} // namespace Orvex
