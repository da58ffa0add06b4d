// The Sokoban mini-game: the first CSokobanBoard of its subtree, reset at
// every start and on Reset; a solve or finish skips the board (which
// reports "OnSolved" only when it is solved); a running game read from a
// save keeps its pieces where the save drew them. See SokobanBoard.h.
#pragma once

#include "minigames/framework/BoardMinigame.h"
#include "minigames/paths/SokobanBoard.h"

namespace Orvex {

class CSokobanMinigame : public TBoardMinigame<CSokobanBoard> {
    ORVEX_CLASS(CSokobanMinigame, CBaseMinigame)
public:
    CSokobanMinigame();
    ~CSokobanMinigame() override;

protected:
    void ResetBoard(CSokobanBoard& board) override { board.Reset(); }
    void SolveBoard(CSokobanBoard& board) override { board.Skip(); }
    void ResumeBoard(CSokobanBoard& board) override { board.ResumeAtFirstBuild(); }
};

} // namespace Orvex
