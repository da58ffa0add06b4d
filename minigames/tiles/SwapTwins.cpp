/*
 * Registers four swap classes with the field sets of the shared rules, and narrows each board to
 * its own piece class.
 */
#include "minigames/tiles/SwapTwins.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CSwapNeighboursMGElement, 0) { RegisterSwapNeighboursPieceFields(b); }

ORVEX_REGISTER_CLASS(CSwapNeighboursMinigame, 0) { RegisterSwapNeighboursBoardFields(b); }

ORVEX_REGISTER_CLASS(CSwapSimilarMGElement, 0) { RegisterSwapSimilarPieceFields(b); }

ORVEX_REGISTER_CLASS(CSwapSimilarMinigame, 0) { RegisterSwapSimilarBoardFields(b, false); }

// The cast gives null for an object of another class, so such an object is no piece of this board.
std::shared_ptr<CSwapNeighboursPiece> CSwapNeighboursMinigame::AsOwnPiece(
    const std::shared_ptr<IHierarchyObject>& object) const {
    return SceneCast<CSwapNeighboursMGElement>(object);
}

std::shared_ptr<CSwapSimilarPiece> CSwapSimilarMinigame::AsOwnPiece(
    const std::shared_ptr<IHierarchyObject>& object) const {
    return SceneCast<CSwapSimilarMGElement>(object);
}

} // namespace Orvex
