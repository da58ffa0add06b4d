// The slider puzzle: blocks of one or more pieces (CSliderBlock) slide along
// the tracks of a board (CSliderBoard) by drags. The board's text "Board
// Layout" is framed by "X": inside, "X" is a fixed cell, "-" "h" "H" a
// horizontal track, "|" "v" "V" a vertical one, " " "c" "C" both; "h" "v"
// "c" must end up covered, "H" "V" "C" empty; "#" starts a comment line.
// A block's "Block Layout" gives its pieces around its pivot ("O"), its
// "Block Type" the axes it may move on (1 horizontal, 2 vertical, 3 both, 0
// none), its initial and optional target cell. A step needs the track on
// both cells and every piece of the block must be able to make it.
//
// The board reports a solution only through "OnSolved" (fired when the
// cells and targets first hold after a drag or a skip); a reset puts every
// block back on its initial cell. A block's place in a saved game is its
// position; a running game restored from a save resumes the blocks there. The mini-game (CSliderMinigame) finds the
// first board of its subtree, resets it at every start and locks it at its
// solve and finish.
#pragma once

#include "minigames/framework/BoardMinigame.h"
#include "minigames/paths/BoardPieces.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CSliderBlock;

class CSliderBoard : public CGameObject {
    ORVEX_CLASS(CSliderBoard, CGameObject)
public:
    static const char* const kDefaultLayout;
    // Direction bits of a step.
    enum EDirection : int32_t { kLeft = 1, kRight = 2, kUp = 4, kDown = 8, kHorizontal = 3, kVertical = 12 };
    // The axis is chosen only while the block lies this close (in cells) to
    // its cell's centre, and for a drag this much longer on one axis.
    static constexpr float kAxisWindow = 0.3615f;
    static constexpr float kAxisRatio = 1.2720196f;

    struct Cell {
        float centreX = 0.0f;
        float centreY = 0.0f;
        int32_t column = 0;
        int32_t row = 0;
        // 0 none, 1 horizontal, 2 vertical, 3 both.
        int32_t movement = 3;
        // 0 any, 1 must be empty, 2 must be covered.
        int32_t target = 0;
        std::shared_ptr<CSliderBlock> occupant;
    };

    CSliderBoard();
    ~CSliderBoard() override;

    // The board text into rows, columns and cells; false for a broken frame,
    // unequal lines, a character outside the legend or a text larger than
    // the board bound (a log line for that one).
    bool ParseBoardLayout(const std::string& text, int32_t& rows, int32_t& columns,
                          std::vector<std::shared_ptr<Cell>>& cells) const;
    void RebuildBoard();
    void UpdateCellGeometry();
    void PlaceBlocks();
    void ResetPlacement();
    // The blocks of a running game read from a save: each on the cell
    // under the position the save holds for it (a block that would not lie
    // wholly on the grid there stays where ResetPlacement put it, with a
    // log line); no "OnReset".
    void ResumeSavedPlacement();

    std::shared_ptr<Cell> GetCell(int32_t column, int32_t row) const;
    std::shared_ptr<Cell> GetNeighbourCell(const Cell& cell, const SCellOffset& offset) const {
        return GetCell(cell.column + offset.x, cell.row + offset.y);
    }
    SCellOffset PositionToGrid(const vec2& point) const { return m_grid.PositionToGrid(point); }
    std::shared_ptr<Cell> GetCellAt(const vec2& point) const {
        const SCellOffset at = PositionToGrid(point);
        return GetCell(at.x, at.y);
    }
    std::shared_ptr<CSliderBlock> GetBlockAt(const vec2& point) const;
    void AddBlock(const std::shared_ptr<CSliderBlock>& block);
    void RemoveBlock(const std::shared_ptr<CSliderBlock>& block);
    void CheckSolved();
    // "Skip": locked, then the solution test.
    void Skip();
    // "Reset": unlocked, every block on its initial cell, "OnReset".
    void Reset();

    // --- moves ---------------------------------------------------------------------------------
    int32_t GetFreeDirections(int32_t column, int32_t row, const CSliderBlock& block) const;
    bool CanStep(const Cell& cell, int32_t direction, const CSliderBlock& block) const;
    struct SSlideRange {
        int32_t directions = 0;
        vec2 min;
        vec2 max;
    };
    SSlideRange ComputeSlideRange(const CSliderBlock& block) const;

    const STextBoardGrid& GetGrid() const { return m_grid; }
    const std::vector<std::shared_ptr<Cell>>& GetCells() const { return m_cells; }
    const std::vector<std::shared_ptr<CSliderBlock>>& GetBlocks() const { return m_blocks; }
    bool IsLocked() const { return m_locked; }
    bool IsSolved() const { return m_solved; }
    void SetLocked(bool locked) { m_locked = locked; }
    void SetSolved(bool solved) { m_solved = solved; }
    const std::shared_ptr<CDebugShapes>& GetDebugShapes() const { return m_debugShapes; }

    // --- overrides -------------------------------------------------------------------------------
    void DetachFromHierarchy() override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void Update(float timeStep) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;

    std::string m_boardLayout;

private:
    // The cells under the block's pieces at that grid position.
    template <class F>
    void ForEachPieceCell(const CSliderBlock& block, const SCellOffset& at, F visit) const;

    STextBoardGrid m_grid;
    std::vector<std::shared_ptr<Cell>> m_cells;
    std::vector<std::shared_ptr<CSliderBlock>> m_blocks;
    bool m_locked = false;
    bool m_solved = false;
    std::shared_ptr<CSliderBlock> m_dragged;
    int32_t m_axis = 0;
    vec2 m_grab;
    bool m_slideBegun = false;
    std::shared_ptr<CDebugShapes> m_debugShapes;
};

class CSliderBlock : public TBoardPiece<CSliderBoard> {
    ORVEX_CLASS(CSliderBlock, CGameObject)
public:
    static const char* const kDefaultLayout;

    CSliderBlock();
    ~CSliderBlock() override;

    // The shape text into pieces; false when it is refused (pieces met
    // before a fault are kept).
    bool ParseBlockLayout(const std::string& text, std::vector<SCellOffset>& pieces) const;
    void ReloadLayout();
    void RegisterWithBoard() override;
    void UnregisterFromBoard() override;
    void NotifyBoard();

    const std::vector<SCellOffset>& GetPieces() const { return m_pieces; }
    const vec2& GetStoredPosition() const { return m_storedPosition; }
    // Stores and applies the position, rotation 0 and scale 1.
    void Place(const vec2& position);
    const SCellOffset& GetGridPosition() const { return m_gridPosition; }
    void SetGridPosition(const SCellOffset& at) { m_gridPosition = at; }
    SCellOffset GetInitialGridPosition() const { return SCellOffset{m_initialX, m_initialY}; }
    // The position the block was read with, kept from before it joined
    // its board (which places it).
    const vec2& GetLoadedPosition() const { return m_loadedPosition; }

    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    std::string m_blockLayout;
    int32_t m_initialX = 0;
    int32_t m_initialY = 0;
    int32_t m_targetX = -1;
    int32_t m_targetY = -1;
    int32_t m_blockType = 3;

protected:
    void Join() override;

private:
    vec2 m_storedPosition;
    vec2 m_loadedPosition;
    std::vector<SCellOffset> m_pieces;
    SCellOffset m_gridPosition;
};

class CSliderMinigame : public TBoardMinigame<CSliderBoard> {
    ORVEX_CLASS(CSliderMinigame, CBaseMinigame)
public:
    CSliderMinigame();
    ~CSliderMinigame() override;
    // "Show while starting", then the board reset with "OnReset".
    virtual void ShowAndReset() { StartGame(); }

protected:
    void ResetBoard(CSliderBoard& board) override { board.Reset(); }
    void SolveBoard(CSliderBoard& board) override {
        board.SetLocked(true);
        board.CheckSolved();
    }
    // "Show while starting", then the blocks where the save left them.
    void ResumeBoard(CSliderBoard& board) override {
        if (m_showWhileStarting)
            Show();
        board.ResumeSavedPlacement();
    }
    bool HidesAtSetUp() override { return IsFirstTimeInitialized(); }
    // A set-up of a game marked running in its authored file starts it as
    // a start would.
    void AfterSetUp() override {
        if (IsActive() && IsFirstTimeInitialized())
            ShowAndReset();
    }
};

} // namespace Orvex
