// The ball drop puzzle: horizontal rows of cells (CBDBlocksRow), some
// holding blocks, with balls (CBDBall) lying in empty cells. A row shifts one
// cell left or right by its end buttons (CBDControllButton) or by a drag
// (snapped to whole cells on release), at most "Max Row Shift" cells from
// home; its balls travel with it. Whenever the board is at rest every ball
// falls through empty cells onto a block, a ball or the bottom row. It is
// solved when every proper ball lies in the bottom row; a ball that is not
// proper reaching it fires "OnNotProperBallReachedBottomRow" instead.
//
// The rows, balls and buttons are generated from the text "Board
// description" whenever it changes (BuildBoard): "#" a block, "_" an empty
// cell, "@" an empty cell with a ball; other bytes take no cell.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CBDBlocksRow;
class CBDBall;

class CBallDropMinigame : public CBaseMinigame {
    ORVEX_CLASS(CBallDropMinigame, CBaseMinigame)
public:
    CBallDropMinigame();
    ~CBallDropMinigame() override;

    void BuildBoard();
    std::shared_ptr<CBDBlocksRow> GetRow(int32_t number) const;
    bool IsCellFree(int32_t row, int32_t column, bool& byBall) const;
    // Dragging, or a ball or a row in flight.
    bool IsBusy() const;
    void UpdateBalls();
    void CheckFinish();
    void ShiftRow(const std::shared_ptr<CBDBlocksRow>& row, bool left);
    void MoveBallsInRow(float dx, int32_t row);
    // Rows and balls back to their start (flights completed first).
    void ResetBoard();
    size_t GetRowCount() const { return m_rows.size(); }
    // "Max Row Shift" within ±kMaxBoardCells (no row is longer).
    int32_t RowShiftLimit() const;
    // Whether "Block Size" is a positive number that blocks can be sized
    // and snapped by.
    bool BlockSizeUsable() const;
    // Saved shifts, rows and places checked against the board: a row
    // shifted beyond "Max Row Shift" is set back to no shift, a ball off
    // its row goes back to its start, each with a log line.
    void CheckSavedPlaces();
    void SetDragging(bool dragging) { m_dragging = dragging; }
    bool IsDragging() const { return m_dragging; }

    void OnEnter() override;
    void SetUpGame() override;
    void Solve() override;
    void DetachFromHierarchy() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    float m_blockSize = 40.0f;
    std::string m_boardDescription;
    std::string m_blockTexture;
    std::string m_edgeBlockTexture;
    std::string m_ballTexture;
    std::string m_buttonTexture;
    int32_t m_maxRowShift = 2;
    bool m_allowDrag = true;

private:
    bool m_dragging = false;
    std::vector<std::weak_ptr<CBDBlocksRow>> m_rows;
    std::vector<std::weak_ptr<CBDBall>> m_balls;
};

class CBDBlocksRow : public CPanel {
    ORVEX_CLASS(CBDBlocksRow, CPanel)
public:
    CBDBlocksRow();
    ~CBDBlocksRow() override;

    void StartShift(bool left);
    void CreateBlockImages();
    void RemoveBlockImages();
    size_t GetBlockImageCount() const { return m_blockImages.size(); }

    void DetachFromHierarchy() override;
    void OnLoaded() override;
    void OnFlightFinishedHook() override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    std::string m_blockTexture;
    std::string m_edgeBlockTexture;
    std::vector<int32_t> m_blocks;
    int32_t m_currentShift = 0;
    int32_t m_rowNumber = 0;
    reference_ptr<CBallDropMinigame> m_minigame;

private:
    void EndDrag();

    int32_t m_targetShift = 0;
    std::vector<std::shared_ptr<IGfxObject2D>> m_blockImages;
    vec2 m_lastDragPoint;
};

class CBDBall : public CPanel {
    ORVEX_CLASS(CBDBall, CPanel)
public:
    CBDBall();
    ~CBDBall() override;

    void Fall();
    bool IsAtBottom(bool& proper) const;
    void StartShift(bool left);
    void OnFlightFinishedHook() override;

    bool m_proper = true;
    int32_t m_positionInRow = 0;
    int32_t m_currentRow = 0;
    reference_ptr<CBallDropMinigame> m_minigame;
    int32_t m_startPositionInRow = 0;
    int32_t m_startRow = 0;
    vec2 m_startPosition;

private:
    int32_t m_targetRow = 0;
    int32_t m_targetPositionInRow = 0;
};

class CBDControllButton : public CButton {
    ORVEX_CLASS(CBDControllButton, CButton)
public:
    CBDControllButton();
    ~CBDControllButton() override;

    void Connect(const std::shared_ptr<CBallDropMinigame>& minigame, const std::shared_ptr<CBDBlocksRow>& row,
                 bool left);
    // The normal, pressed and pointer-over images all of that name, drawn
    // in the blend mode.
    void SetTextures(const std::string& name, int32_t blendMode);
    void OnMouseClick(int32_t kind, const vec2& position) override;

    reference_ptr<CBDBlocksRow> m_row;
    reference_ptr<CBallDropMinigame> m_minigame;
    bool m_left = true;
};

} // namespace Orvex
