// The picross (a nonogram): a board of "Board Height" x "Board Width" tile
// pieces (CMinigameObject) authored in rows under "Board" (or the mini-game
// itself), with clue labels left of the rows and above the columns. Clicks
// on "Cover button" reach "TilePressed" with the point; a press fills or
// empties the tile under it, and a row or column that matches the solution
// is completed: its clue digits deactivate, its tiles lock and take the
// solved colours. Every tile right and no tile animating finishes it.
//
// Three stages ("Stage definition" with "Help Image", then " 1" and " 2")
// are shuffled at the first set-up; "Active Stage No" names the one in play
// and moves on at each finish. A definition gives one character per cell,
// rows from the top: "X" or "x" filled, anything else empty; "#", the
// escape backslash-n or a newline starts the next row.
//
// The player's marks live in the tiles: "State 0" filled, "State 1"
// locked, so a saved game keeps them; the grids are rebuilt after a load.
// A board that breaks the picross limits (fewer than two rows or columns,
// too few tiles or clue labels, a stage reaching past the board) is left
// unbuilt with a log line.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CLabel;
class CPanel;
class CScenario;
class CSimpleFader;
class CWidget;

class CPicrossTile : public CBaseMinigameElement {
public:
    // With clearStates the widget's "State 0" and "State 1" are cleared.
    CPicrossTile(const std::shared_ptr<CMinigameObject>& owner, bool clearStates);

    bool IsFilled() const;
    bool IsLocked() const;
    void SetFilled(bool filled);
    // The player's mark equals the solution.
    bool IsCorrect() const override;
    // The running show or hide copy is still in its hierarchy.
    bool IsAnimating() const;
    void SetRunningScenario(const std::weak_ptr<CScenario>& scenario) { m_running = scenario; }
    void SetColor(const color& colour);
    // Locked, the running copy finished, shown, coloured by its mark.
    void MarkSolved(const color& filledColour, const color& emptyColour);

    bool m_solution = true;

private:
    std::weak_ptr<CScenario> m_running;
};

class CPicrossMinigame : public CBaseMinigame {
    ORVEX_CLASS(CPicrossMinigame, CBaseMinigame)
public:
    using Tile = std::shared_ptr<CPicrossTile>;
    using Labels = std::vector<std::shared_ptr<CLabel>>;
    static constexpr int32_t kStageCount = 3;
    static constexpr float kCrossFadeSeconds = 0.5f;
    static constexpr float kCrossShowSeconds = 1.0f;

    CPicrossMinigame();
    ~CPicrossMinigame() override;

    // The bound "TilePressed": the point in scene coordinates.
    void TilePressed(const SEventCallInfo& info, vec2 point);
    void PressAt(const vec2& point);

    // Builds the board once; false while it stays unbuilt.
    bool InitBoard();
    std::shared_ptr<IHierarchyObject> GetBoardContainer() const;
    // Empty for an index outside the board.
    Tile GetTile(int32_t row, int32_t column) const;
    Tile GetTileAt(const vec2& point, int32_t& row, int32_t& column) const;
    bool ShowTile(const Tile& tile, bool show, bool instant);
    void CheckLines(int32_t row, int32_t column);
    void CheckAllLines();
    void CompleteRow(int32_t row);
    void CompleteColumn(int32_t column);
    void ActivateClueDigit(const std::shared_ptr<CLabel>& label);
    void DeactivateClueDigit(const std::shared_ptr<CLabel>& label);
    void ActivateAllClueDigits();
    void ShowCross(const Tile& tile, int32_t row, int32_t column);
    bool IsSolved() const;

    // The stage's definition and help image (0 to 2).
    std::string& StageDefinition(int32_t stage);
    reference_ptr<CWidget>& StageHelpImage(int32_t stage);

    // The solution cells of a definition, row by row ("X"/"x" filled); the
    // rows as the definition ends them.
    static std::vector<std::vector<bool>> ParseStage(const std::string& definition);
    // The clue texts of a line of solution cells written into labelCount
    // labels, left to right (or top to bottom): runs from the end, the
    // leftmost dropped when the labels run out, "0" in the last label of a
    // line without a run.
    static std::vector<std::string> ClueTexts(const std::vector<bool>& line, size_t labelCount);

    const std::vector<std::vector<Tile>>& GetTiles() const { return m_tiles; }
    const std::vector<Labels>& GetRowClues() const { return m_rowClues; }
    const std::vector<Labels>& GetColumnClues() const { return m_columnClues; }
    bool IsBoardInitialized() const { return m_boardInitialized; }

    // --- overrides -----------------------------------------------------------------------------
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    // "Active Stage No" moves on (0, 1, 2, 0, ...), then the framework's.
    void Finish() override;
    void SetUpGame() override;
    void StartGame() override;
    void Solve() override;
    void Reset() override;

    uint32_t m_boardWidth = 0;
    uint32_t m_boardHeight = 0;
    reference_ptr<CHierarchyObject> m_board;
    reference_ptr<CPanel> m_coverButton;
    reference_ptr<CScenario> m_showTileScenario;
    reference_ptr<CScenario> m_hideTileScenario;
    reference_ptr<CScenario> m_digitDeactivateScenario;
    reference_ptr<CScenario> m_digitActivateScenario;
    reference_ptr<CWidget> m_crossObject;
    std::string m_stage0;
    std::string m_stage1;
    std::string m_stage2;
    reference_ptr<CWidget> m_helpImage0;
    reference_ptr<CWidget> m_helpImage1;
    reference_ptr<CWidget> m_helpImage2;
    bool m_initBoardOnLocEnter = false;
    color m_solvedTileColor{0.0f, 0.0f, 0.0f, 0.0f};
    color m_solvedDisabledTileColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_errorSound;
    int32_t m_activeStageNo = 0;

private:
    bool BuildTiles();
    bool LoadStage();
    bool BuildClueGrids();
    void ComputeRowClues();
    void ComputeColumnClues();
    void HideAllTilesInstantly();
    void ShuffleStages();
    // Plays the scenario's copy on the object; empty without one.
    std::shared_ptr<CScenario> PlayOn(const reference_ptr<CScenario>& scenario,
                                      const std::shared_ptr<IHierarchyObject>& object, bool instant);
    // Every tile of the line matches the solution.
    bool IsRowCorrect(size_t row) const;
    bool IsColumnCorrect(size_t column) const;
    // The column and row steps between tiles (0 on a board without tiles).
    vec2 TileSteps() const;

    std::vector<std::vector<Tile>> m_tiles;
    std::vector<Labels> m_rowClues;
    std::vector<Labels> m_columnClues;
    bool m_boardInitialized = false;
    std::weak_ptr<CSimpleFader> m_crossFadeIn;
    std::weak_ptr<CSimpleFader> m_crossFadeOut;
};

} // namespace Orvex
