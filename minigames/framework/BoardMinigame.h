// The mini-game of a board that plays itself (the Sokoban and slider
// boards): it finds the first board of its class in its own subtree at the
// set-up, resets the board (with the board's "OnReset") at every start and
// on Reset, and hands Solve and Finish to the board's skip or lock before
// the framework's. A running game restored from a save is set up again
// without a start: its board resumes the pieces' saved places. The board reports a solution only through its own
// "OnSolved"; the authored data connected there ends the mini-game.
//
// The three bool fields "Create hidden", "Show while starting" and "Hide
// while finishing" are registered by RegisterBoardMinigameFields for every
// such mini-game. A game supplies only its board's calls.
#pragma once

#include "core/rtti/ClassRegistration.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameHelpers.h"

#include <memory>
#include <vector>

namespace Orvex {

template <class Board>
class TBoardMinigame : public CBaseMinigame {
public:
    const std::shared_ptr<Board>& GetBoard() const { return m_board; }

    // The first board of the subtree, depth first; "Create hidden" hides
    // the mini-game when HidesAtSetUp agrees.
    void SetUpGame() override {
        m_board.reset();
        std::vector<std::shared_ptr<Board>> boards;
        CollectSubtreeOfClass<Board>(GetSelfObject(), boards);
        if (boards.empty())
            return;
        m_board = boards.front();
        if (m_createHidden && HidesAtSetUp())
            Hide();
        if (IsActive() && !IsFirstTimeInitialized())
            ResumeBoard(*m_board);
        AfterSetUp();
    }
    // "Show while starting", then the board reset with "OnReset".
    void StartGame() override {
        if (m_showWhileStarting)
            Show();
        if (m_board)
            ResetBoard(*m_board);
    }
    // The board reset (no comment of the framework); nothing without one.
    void Reset() override {
        if (m_board)
            ResetBoard(*m_board);
    }
    void Solve() override {
        if (m_board)
            SolveBoard(*m_board);
        CBaseMinigame::Solve();
    }
    void Finish() override {
        if (m_board)
            SolveBoard(*m_board);
        if (m_hideWhileFinishing)
            Hide();
        CBaseMinigame::Finish();
    }

    bool m_createHidden = false;
    bool m_showWhileStarting = false;
    bool m_hideWhileFinishing = false;

protected:
    // The board unlocked, its pieces reset, its "OnReset" fired.
    virtual void ResetBoard(Board& board) = 0;
    // The board skipped or locked at a solve or finish.
    virtual void SolveBoard(Board& board) = 0;
    // The board of a running game read from a save, at its set-up: the
    // pieces on the places the save holds, no "OnReset".
    virtual void ResumeBoard(Board& board) = 0;
    // Whether "Create hidden" applies at this set-up.
    virtual bool HidesAtSetUp() { return true; }
    // After a set-up that found a board.
    virtual void AfterSetUp() {}

    std::shared_ptr<Board> m_board;
};

// The fields every board mini-game registers, in this order.
template <class C>
void RegisterBoardMinigameFields(ClassBuilder<C>& b) {
    b.Field("Create hidden", &C::m_createHidden).Desc("The set-up hides the mini-game.");
    b.Field("Show while starting", &C::m_showWhileStarting).Desc("Every start shows the mini-game.");
    b.Field("Hide while finishing", &C::m_hideWhileFinishing).Desc("The finish hides the mini-game.");
}

} // namespace Orvex
