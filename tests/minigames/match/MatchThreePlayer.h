// A scripted match-three player for the tests that play a whole round: it
// waits for the board to settle and picks the gem to click, one whose group
// would clear (three gems or more), preferring a group that touches a pick
// item and then the larger group.
#pragma once

#include "minigames/match/MatchManyMinigame.h"
#include "minigames/match/MatchManyPieces.h"

#include <memory>
#include <vector>

namespace MatchThreePlayer {

using namespace Orvex;

// Every piece on the board stands still. A tile may stay empty: one walled
// off under an obstacle is not refilled; a tile that can be refilled (also
// one under a pick item, from the diagonals) gets its falling piece in the
// next frame, so a board is settled when this holds in two frames running.
inline bool IsSettled(const CMatchManyMinigame& game) {
    for (const auto& row : game.GetGrid())
        for (const auto& tile : row)
            if (std::shared_ptr<CMMObject> piece = tile ? tile->GetCurrentGem() : nullptr)
                if (piece->GetState() != CMMObject::Idle)
                    return false;
    return true;
}

// The gem of the best group to clear; empty when no group would clear.
inline std::shared_ptr<CMMGem> ChooseGem(const CMatchManyMinigame& game) {
    std::shared_ptr<CMMGem> best;
    bool bestTouches = false;
    size_t bestGems = 0;
    for (const auto& row : game.GetGrid())
        for (const auto& tile : row) {
            std::shared_ptr<CMMObject> piece = tile ? tile->GetCurrentGem() : nullptr;
            if (!piece || piece->GetClassName() != "CMMGem" || piece->GetState() != CMMObject::Idle)
                continue;
            auto gem = std::static_pointer_cast<CMMGem>(piece);
            std::vector<std::shared_ptr<CMMObject>> group;
            game.CollectGroup(gem, group);
            size_t gems = 0;
            bool touches = false;
            for (const auto& member : group) {
                gems += member->GetClassName() == "CMMGem" ? 1 : 0;
                touches = touches || member->GetClassName() == "CMMHOPickItem";
            }
            if (gems < 3)
                continue;
            if (!best || (touches && !bestTouches) || (touches == bestTouches && gems > bestGems)) {
                best = gem;
                bestTouches = touches;
                bestGems = gems;
            }
        }
    return best;
}

// Whether a pick item stands on the board.
inline bool HasPickItem(const CMatchManyMinigame& game) {
    for (const auto& row : game.GetGrid())
        for (const auto& tile : row)
            if (std::shared_ptr<CMMObject> piece = tile ? tile->GetCurrentGem() : nullptr)
                if (piece->GetClassName() == "CMMHOPickItem")
                    return true;
    return false;
}

} // namespace MatchThreePlayer
