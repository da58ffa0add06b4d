/*
 * Runs a puzzle in which pressing one toggle button also flips its direct neighbours. The buttons
 * are arranged into a grid by position, and each one's toggle event is connected by name to
 * ButtonToggled. That handler finds the sender's cell, flips the cells around it and finishes the
 * game when all buttons are on. The grid has to be built before wiring, since wiring, the win
 * test, Finish and Solve all walk it.
 */
#include "minigames/locks/ButtonsMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/ToggleButton.h"

namespace Orvex {

namespace ButtonsMinigameFile {
namespace {

const char* const kToggledEvent = "OnButtonToggled";
// Used both to register the method and to connect to it; the connection finds the handler by this
// name, so the two must agree.
const char* const kToggledMethod = "ButtonToggled";

// Skips the empty cells of the grid, so a visitor always receives an existing button.
template <class F>
void ForEachButton(const PositionGrid<CToggleButton>& grid, F&& visit) {
    for (const auto& row : grid)
        for (const std::shared_ptr<CToggleButton>& button : row)
            if (button)
                visit(*button);
}

} // namespace
} // namespace ButtonsMinigameFile

namespace BMF = ButtonsMinigameFile;

ORVEX_REGISTER_CLASS(CButtonsMinigame, 0) { b.Method(BMF::kToggledMethod, &CButtonsMinigame::ButtonToggled); }

CButtonsMinigame::CButtonsMinigame() = default;

CButtonsMinigame::~CButtonsMinigame() = default;

void CButtonsMinigame::BuildGrid() { m_grid = BuildPositionGrid<CToggleButton>(*this); }

void CButtonsMinigame::WireButtons() {
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    BMF::ForEachButton(m_grid, [&](CToggleButton& button) {
        button.ConnectTriggerOnce(BMF::kToggledEvent, self, BMF::kToggledMethod);
    });
}

void CButtonsMinigame::StartGame() {
    BuildGrid();
    WireButtons();
}

void CButtonsMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    if (IsActive())
        BuildGrid();
}

void CButtonsMinigame::AfterHierarchyActivated() {
    CBaseMinigame::AfterHierarchyActivated();
    // A game that is not running needs no grid yet, because StartGame builds and wires it.
    if (!IsActive())
        return;
    BuildGrid();
    WireButtons();
}

void CButtonsMinigame::DetachFromHierarchy() {
    m_grid.clear();
    CBaseMinigame::DetachFromHierarchy();
}

void CButtonsMinigame::ButtonToggled(const SEventCallInfo& info) {
    if (!info.sender)
        return;
    // The result holds the column in x and the row in y; a negative value means the sender is not
    // in the grid, and nothing is flipped.
    const vec2 found = FindObjectGroup(info.sender, m_grid);
    const int column = static_cast<int>(found.x);
    const int row = static_cast<int>(found.y);
    if (column < 0 || row < 0)
        return;
    const int rows = static_cast<int>(m_grid.size());
    // A found cell proves there is at least one row, so front() has something to return. The width
    // of the first row is used for the others too, which relies on all rows being equally long,
    // with holes as null entries.
    const int columns = static_cast<int>(m_grid.front().size());
    auto flip = [&](int r, int c) {
        // The flip is silent because a neighbour's own toggle event would come back here as
        // another press and spread over the grid. A hole is passed over.
        if (const std::shared_ptr<CToggleButton>& button = m_grid[static_cast<size_t>(r)][static_cast<size_t>(c)])
            button->ToggleSilently();
    };
    // The four edge tests keep the indexes inside the grid: in a 3 × 3 grid a press at column 0,
    // row 0 flips only the right and the lower neighbour, while one in the middle flips four.
    if (column > 0)
        flip(row, column - 1);
    if (column < columns - 1)
        flip(row, column + 1);
    if (row > 0)
        flip(row - 1, column);
    if (row < rows - 1)
        flip(row + 1, column);
    // Tested after all the flips, since a neighbour may just have been switched off.
    if (AreAllButtonsOn())
        Finish();
}

bool CButtonsMinigame::AreAllButtonsOn() const {
    // Starts as true, so a single button that is off decides the result and holes do not count.
    bool allOn = true;
    BMF::ForEachButton(m_grid, [&](CToggleButton& button) { allOn = allOn && button.IsToggled(); });
    return allOn;
}

void CButtonsMinigame::Finish() {
    CBaseMinigame::Finish();
    // Blocks further presses, which could otherwise switch buttons off again in a solved puzzle.
    BMF::ForEachButton(m_grid, [](CToggleButton& button) { button.SetNoInput(true); });
}

void CButtonsMinigame::Solve() {
    // Sets each button on rather than flipping it, so those already on stay on. Being silent, it
    // does not run ButtonToggled, whose neighbour flips would undo the result, and Finish is
    // called once below.
    BMF::ForEachButton(m_grid, [](CToggleButton& button) { button.ToggleOnSilently(); });
    Finish();
}

} // namespace Orvex
