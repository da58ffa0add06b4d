// The toggle-buttons puzzle: a grid of CToggleButton widgets placed below
// the mini-game. A press flips the button (the button does that itself),
// then the mini-game flips its left, right, upper and lower neighbours
// silently. It is solved when every button is on. The rows and columns come
// from the buttons' positions (PositionGrid.h), so a hole in the grid is a
// missing button.
//
// The buttons keep their own state (saved with them); the grid is rebuilt
// at every start and after a load while running, and each button's
// "OnButtonToggled" is wired to "ButtonToggled" once, however often the
// game starts.
#pragma once

#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/PositionGrid.h"

#include <memory>

namespace Orvex {

class CToggleButton;

class CButtonsMinigame : public CBaseMinigame {
    ORVEX_CLASS(CButtonsMinigame, CBaseMinigame)
public:
    CButtonsMinigame();
    ~CButtonsMinigame() override;

    // The buttons below the mini-game arranged by position.
    void BuildGrid();
    // A button the player flipped: its neighbours flipped silently, then the
    // win test.
    void ButtonToggled(const SEventCallInfo& info);
    // Every button of the grid on (true for an empty grid).
    bool AreAllButtonsOn() const;

    // The grid built, every button wired once.
    void StartGame() override;
    // The framework's step; while running, the grid built.
    void OnLoaded() override;
    // While running, the grid built and wired: after a load this comes once
    // the buttons' own saved connections point at this mini-game, so the
    // wiring finds them and adds none.
    void AfterHierarchyActivated() override;
    // The framework's finish, then every button takes no input.
    void Finish() override;
    // Every button switched on silently, then the finish.
    void Solve() override;
    void DetachFromHierarchy() override;

    const PositionGrid<CToggleButton>& GetGrid() const { return m_grid; }

private:
    void WireButtons();

    PositionGrid<CToggleButton> m_grid;
};

} // namespace Orvex
