// The pipes puzzle: a grid of pipe pieces (CPipesElement) that the player
// turns a quarter turn at a time by clicks. One piece is the origin of the
// flow, one the outflow; the puzzle is solved when the flow spreading from
// the origin through facing openings reaches the outflow and no piece it
// reaches has an opening that leads nowhere. After every turn the reached
// pieces are tinted: "Good pipes color" where all their openings connect,
// "Bad pipe color" where one does not, white where the flow does not reach.
// Solved, it runs "OnSolved" and finishes two seconds later.
//
// The pieces lie anywhere below the mini-game; the grid comes from their
// positions (PositionGrid.h). Each piece is scrambled once, at its first
// load outside the editor: "initial_rotation", "rotation_state" and
// "loaded_from_save" are its saved state. A board that the scramble (or a
// Reset) leaves solved is scrambled again, at its first start or in the
// Reset.
#pragma once

#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/PositionGrid.h"
#include "minigames/framework/QuarterTurn.h"

#include <memory>
#include <string>

namespace Orvex {

class CPipesMinigame;

class CPipesElement : public CPanel {
    ORVEX_CLASS(CPipesElement, CPanel)
public:
    CPipesElement();
    ~CPipesElement() override;

    std::shared_ptr<CPipesMinigame> GetMinigame() const { return m_owner.Get(*this); }
    // A quarter turn forward (nothing for a fixed piece).
    void StartRotation();
    // A turn towards "initial_rotation" (state 0), no full turn added.
    void TurnHome();
    // A new random state, shown at once (nothing for a fixed piece).
    void Scramble();
    bool IsOpen(EPieceSide side) const;
    bool IsOpenUp() const { return IsOpen(kSideUp); }
    bool IsOpenDown() const { return IsOpen(kSideDown); }
    bool IsOpenLeft() const { return IsOpen(kSideLeft); }
    bool IsOpenRight() const { return IsOpen(kSideRight); }
    bool IsTurning() const { return m_turn.IsTurning(); }
    // White unless filled; filled: the owner's bad or good colour.
    void UpdateColor();
    void ClearMarks() { m_filled = m_leaking = m_visited = false; }

    // Busy while turning, else the panel's answer.
    bool IsAnimating(float& remaining) override;
    // The panel's; a running turn ends on its target, the owner hears of it.
    void FinishAnimations() override;
    void Update(float timeStep) override;
    // The panel's; outside the editor, the first load records the authored
    // rotation and scrambles.
    void OnLoaded() override;
    // The widget's click; then the turn, through the gate.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    bool m_flowUp = false;
    bool m_flowDown = false;
    bool m_flowLeft = false;
    bool m_flowRight = false;
    std::string m_floodAnimation;
    bool m_origin = false;
    bool m_outflow = false;
    bool m_loadedFromSave = false;
    float m_initialRotation = 0.0f;
    int32_t m_rotationState = 0;
    bool m_partOfSolution = false;
    bool m_fixed = false;

    bool m_filled = false;
    bool m_leaking = false;
    bool m_visited = false;

private:
    void TurnEnded();

    CQuarterTurn m_turn;
    mutable TAncestorCache<CPipesMinigame> m_owner;
};

class CPipesMinigame : public CBaseMinigame {
    ORVEX_CLASS(CPipesMinigame, CBaseMinigame)
public:
    static constexpr float kFinishDelay = 2.0f;
    // Scrambles at most added when one leaves the board solved.
    static constexpr int kScrambleRounds = 32;

    CPipesMinigame();
    ~CPipesMinigame() override;

    void BuildGrid();
    // The last piece marked "Origin" in row order is the origin; the last
    // marked "Outflow" (and not "Origin") the outflow. Unmarked: kept.
    void FindOriginAndOutflow();
    // The marks and colours made afresh from the flow; a solved board
    // announces its finish (once: while it is pending, nothing more fires).
    void CheckSolution();
    // A piece's turn ended: the test, then "OnPipeChanged".
    void OnPipeRotated();
    bool IsFinishPending() const { return m_finish.IsPending(); }

    // Busy while the finish is pending, else the framework's answer.
    bool IsAnimating(float& remaining) override;
    // The framework's; a pending finish comes at once.
    void FinishAnimations() override;
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    // The framework's step; the grid built, the origin and outflow found,
    // and for a board started before, its colours shown.
    void OnLoaded() override;
    void StartGame() override;
    // Every solution piece turns home; the flow then solves the board (at
    // rest unsolved, the skip finishes it at once).
    void Solve() override;
    // Every loose piece scrambled anew at once (again while that leaves the
    // board solved), then the test.
    void Reset() override;

    const PositionGrid<CPipesElement>& GetGrid() const { return m_grid; }
    std::shared_ptr<CPipesElement> GetOrigin() const { return m_origin.lock(); }
    std::shared_ptr<CPipesElement> GetOutflow() const { return m_outflow.lock(); }

    color m_badColor{1.0f, 0.2f, 0.2f, 1.0f};
    color m_goodColor{0.85f, 1.0f, 0.85f, 1.0f};
    float m_rotationTime = 0.5f;
    bool m_keepColorsOnFinish = false;

private:
    void Flood(const std::shared_ptr<CPipesElement>& from);
    // The marks made afresh from the flow (the colours left as they are);
    // whether it reaches the outflow and no piece it fills leaks.
    bool FloodReachesOutflow();
    // Every loose piece scrambled again while the board is solved, at most
    // kScrambleRounds times (a board of fixed pieces stays as it is).
    void ScrambleWhileSolved();
    template <class F>
    void ForEachPiece(F&& visit) const;

    PositionGrid<CPipesElement> m_grid;
    std::weak_ptr<CPipesElement> m_origin;
    std::weak_ptr<CPipesElement> m_outflow;
    CDelayedFinish m_finish;
    bool m_solving = false;
};

} // namespace Orvex
