// The engine library's exchange boards over the game's own swap rules
// (minigames/game): CSwapNeighboursMinigame with its pieces
// CSwapNeighboursMGElement, and CSwapSimilarMinigame with its pieces
// CSwapSimilarMGElement. They register the same fields as the game's boards
// and share every rule with them; what sets them apart:
//
// - swap-neighbours: nothing but the class names: one fewer pair draws than
//   "Number of shuffle steps", the cell compared with "Correct location",
//   cell edges inside the hit test, the solution recorded and the board
//   shuffled at the first start;
// - swap-similar: no "Randomized": the board is made ready at its first
//   start (markers, correct locations, one shuffle of "Shuffle steps"
//   draws) instead of at its first set-up; the drawn position is compared
//   with "Correct location" and cell edges are outside the hit test, as in
//   the game's board.
//
// A start after a stop, and the start of a saved game, keep the board.
#pragma once

#include "minigames/game/SwapNeighboursMinigame.h"
#include "minigames/game/SwapSimilarMinigame.h"

namespace Orvex {

class CSwapNeighboursMGElement : public CSwapNeighboursPiece {
    ORVEX_CLASS(CSwapNeighboursMGElement, CPanel)
};

class CSwapNeighboursMinigame : public CSwapNeighboursBoard {
    ORVEX_CLASS(CSwapNeighboursMinigame, CBaseMinigame)
protected:
    std::shared_ptr<CSwapNeighboursPiece> AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const override;
    const char* PieceClassName() const override { return "CSwapNeighboursMGElement"; }
};

class CSwapSimilarMGElement : public CSwapSimilarPiece {
    ORVEX_CLASS(CSwapSimilarMGElement, CPanel)
};

class CSwapSimilarMinigame : public CSwapSimilarBoard {
    ORVEX_CLASS(CSwapSimilarMinigame, CBaseMinigame)
public:
    CSwapSimilarMinigame() : CSwapSimilarBoard(EPrepare::AtFirstStart) {}

protected:
    std::shared_ptr<CSwapSimilarPiece> AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const override;
    const char* PieceClassName() const override { return "CSwapSimilarMGElement"; }
};

} // namespace Orvex
