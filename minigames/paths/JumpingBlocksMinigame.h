// The jumping blocks puzzle: a board of square cells holds two groups of
// blocks and one hidden empty block. A block in the empty cell's row or
// column, one or two cells away, moves into it at once (a slide, or a jump
// over whatever lies between) and the empty cell takes its old place. The
// puzzle is solved when the groups have traded places: every cell listed
// for the first group holds a second-group block and every cell listed for
// the second group a first-group block.
//
// The board (CJumpingBlocksBoard) generates its blocks (CJumpingBlock) from
// the listed cells when "Generate Board" is set in the editor; then they are
// ordinary saved objects whose "Board position X/Y" name their cells. A
// cell (x, y) stands at (x, y) x ("Block Size" + "Padding") on the board.
// The run-time grid is rebuilt from the blocks at set-up, never saved.
#pragma once

#include "gui/widgets/Panel.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameHelpers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CJumpingBlock;
class CJumpingBlocksBoard;

class CJumpingBlocksMinigame : public CBaseMinigame {
    ORVEX_CLASS(CJumpingBlocksMinigame, CBaseMinigame)
public:
    CJumpingBlocksMinigame();
    ~CJumpingBlocksMinigame() override;

    // Every board below rebuilds its grid.
    void SetUpGame() override;
    // The finish, then every board shows the swapped arrangement.
    void Solve() override;
};

class CJumpingBlocksBoard : public CWidget {
    ORVEX_CLASS(CJumpingBlocksBoard, CWidget)
public:
    enum EBlockType : int32_t { kEmpty = 0, kFirstGroup = 1, kSecondGroup = 2 };

    CJumpingBlocksBoard();
    ~CJumpingBlocksBoard() override;

    std::shared_ptr<CJumpingBlocksMinigame> GetMinigame() const { return m_minigame.Get(*this); }
    // The cached empty block; else the last block of type 0 in the grid
    // (column by column, each from row 0), cached.
    std::shared_ptr<CJumpingBlock> GetEmptyBlock();
    // A click on the block: it moves into the empty cell when that lies in
    // its row or column at most two cells away; a completed swap finishes.
    void OnBlockClicked(const std::shared_ptr<CJumpingBlock>& block);
    bool IsSolved() const;
    // The grid made from the blocks below: each cell to the first block
    // that names it.
    void RebuildGrid();
    // The blocks made afresh from the group lists and the empty field.
    void GenerateBoard();
    // The blocks placed on the swapped arrangement (their cell numbers and
    // the grid stay as they were).
    void ShowSolution();

    // The columns and rows of "Board Size"; 0 x 0 for a size out of bounds.
    int32_t Columns() const { return m_columns; }
    int32_t Rows() const { return m_rows; }
    // The block on the cell; empty outside the board or where none stands.
    std::shared_ptr<CJumpingBlock> At(int32_t x, int32_t y) const;
    // The board point of a cell.
    vec2 CellPosition(float x, float y) const;

    void DetachFromHierarchy() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    vec2 m_boardSize{};
    float m_blockSize = 50.0f;
    std::vector<vec2> m_firstGroupFields;
    std::vector<vec2> m_secondGroupFields;
    vec2 m_emptyField{};
    float m_padding = 0.0f;
    std::string m_firstGroupTexture;
    std::string m_secondGroupTexture;
    bool m_generateBoard = false;

private:
    // The grid sized to "Board Size" (bounded), every cell empty.
    void ResetGrid();
    // Whether the point names a cell of the board; the cell then in x, y.
    bool CellOf(const vec2& point, int32_t& x, int32_t& y) const;
    void Put(int32_t x, int32_t y, const std::shared_ptr<CJumpingBlock>& block);
    std::shared_ptr<CJumpingBlock> MakeBlock(uint32_t& counter, int32_t x, int32_t y, int32_t type,
                                             const std::string& texture);

    int32_t m_columns = 0;
    int32_t m_rows = 0;
    // Column by column: m_grid[x][y].
    std::vector<std::vector<std::weak_ptr<CJumpingBlock>>> m_grid;
    std::weak_ptr<CJumpingBlock> m_emptyBlock;
    mutable TAncestorCache<CJumpingBlocksMinigame> m_minigame;
};

class CJumpingBlock : public CPanel {
    ORVEX_CLASS(CJumpingBlock, CPanel)
public:
    CJumpingBlock();
    ~CJumpingBlock() override;

    std::shared_ptr<CJumpingBlocksBoard> GetBoard() const { return m_board.Get(*this); }
    // The widget's click, then a left click or touch moves the block.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    int32_t m_blockType = 0;
    uint32_t m_boardX = 0;
    uint32_t m_boardY = 0;

private:
    mutable TAncestorCache<CJumpingBlocksBoard> m_board;
};

} // namespace Orvex
