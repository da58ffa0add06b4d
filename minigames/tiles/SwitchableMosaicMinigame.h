// The switchable mosaic: a grid of "Pieces in row" x "Pieces in column"
// cells of which only a plus-shaped cross holds pieces (CMosaicMGPiece): the
// full rows of the row band ("Rows" rows from the y of "First active cell")
// and the full columns of the column band ("Columns" columns from its x).
// Where the bands overlap lies the active area of big pieces; the arms are
// preview parts of small pieces, set off by the four margins. The player
// drags a row of the row band or a column of the column band through the
// active area: the line follows the pointer, each time the offset passes
// 0.6 of a cell the ring turns by one cell, and at the drag's end the line
// slides back onto whole cells. Six ghosts ("Fake" pieces) show the big or
// small copy of the pieces crossing from one part into another. Commands
// ("h:row:amount", "v:column:amount", amounts in cells, each followed by its
// mirror) shift the same way. Solved when the required cells hold their
// types or, with "One Type", when the active area shows one type.
//
// Geometry (n, m the grid, R, C the bands, (fx, fy) the first active cell,
// S the space, b and s the big and small sizes): columns before the active
// area are S + sx apart from x = 0, the big columns start one "Margin Left"
// after, the far preview one "Margin Right" after the last big column; rows
// likewise with the top and bottom margins. A small piece is centred in the
// band it belongs to. The board's size follows its last cells.
#pragma once

#include "minigames/tiles/ShiftingBoard.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CMosaicMGPiece : public CShiftingPiece {
    ORVEX_CLASS(CMosaicMGPiece, CPanel)
};

class CSwitchableMosaicMinigame : public CShiftingBoard {
    ORVEX_CLASS(CSwitchableMosaicMinigame, CBaseMinigame)
public:
    static constexpr float kSpeedFactor = 200.0f;
    // The speed of a piece re-based after a ring step: there at once.
    static constexpr float kStepSpeed = 10000000.0f;
    static constexpr float kStepThreshold = 0.6f;
    // Pixels a drag travels before its direction is chosen.
    static constexpr float kDirectionDistance = 5.0f;
    static constexpr size_t kGhostCount = 6;

    // --- shifting --------------------------------------------------------------------------------
    // The line being shifted moves by the cells: a step of the ring each
    // time the accumulated offset passes 0.6 of a cell.
    virtual void MoveRowBy(float cells);
    virtual void MoveColumnBy(float cells);
    // Starts shifting the row (vertical false) or column: the moving list
    // holds the line sorted along the ring, then the ghosts 5, 4, 1, 0, 3,
    // 2, placed at their sources. A line without a piece on every cell of
    // its ring is not shifted.
    virtual void BeginShift(int32_t index, bool vertical);
    // Every board piece of the moving list back on its cell, with the size
    // and texture of its part.
    virtual void SnapMovingPieces();
    virtual void PlaceGhosts(const PieceList& sources, bool vertical);
    // The ghosts that show the pieces crossing parts for the direction.
    virtual void ShowGhosts(float direction);
    // The first resting board piece under the local point (edges included).
    virtual Piece PieceAtPoint(const vec2& point) const;
    void ExecuteNextCommand() override;

    // --- board -----------------------------------------------------------------------------------
    virtual vec2 GetCellPosition(int32_t c, int32_t r) const;
    virtual bool IsBoardCell(int32_t c, int32_t r) const;
    virtual bool IsActiveCell(int32_t c, int32_t r) const;
    // The one texture list serves big and small pieces.
    virtual std::string GetPieceTexture(int32_t type, bool big) const { return CShiftingBoard::GetPieceTexture(type); }
    // Unless finished, built already or empty: a piece on every cell of the
    // cross, of dealt types, the deal's start, and the six ghosts.
    void BuildBoard() override;
    // Ghosts made up to six (an authored board may come without them).
    void CreateMissingGhosts();
    // Every board piece sized and placed on its cell, resting.
    virtual void LayoutPieces();
    // False without "One Type" or pieces; else whether every piece of the
    // active area has one type.
    virtual bool CheckOneType() const;
    // The board's Width and Height from its last cells.
    void UpdateExtent();

    const PieceList& GetMovingList() const { return m_movingList; }
    float GetOffsetAccumulator() const { return m_accumulator; }
    bool IsDragging() const { return m_dragging; }

    // --- overrides -------------------------------------------------------------------------------
    int32_t GridColumns() const override { return m_piecesInRow; }
    int32_t GridRows() const override { return m_piecesInColumn; }
    // The required cells hold their types, or the active area shows one.
    bool IsSolvedArrangement() const override { return RequiredCellsHold() || CheckOneType(); }
    void Update(float timeStep) override;
    // Ends a drag in progress, then the core's reset.
    void Reset() override;
    // The core's restore, then the ghosts completed.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void DetachFromHierarchy() override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    // A cancelled drag ends like a drag that was let go.
    void DoDragCancel(SDragGestureEventInfo& record) override;

    vec2 m_bigSize{60.0f, 60.0f};
    vec2 m_smallSize{40.0f, 40.0f};
    std::vector<std::string> m_pieceTextures;
    std::vector<std::string> m_smallPieceTextures;
    bool m_oneType = true;
    int32_t m_rows = 3;
    int32_t m_columns = 3;
    int32_t m_piecesInRow = 9;
    int32_t m_piecesInColumn = 9;
    vec2 m_firstActiveCell{3.0f, 3.0f};
    int32_t m_space = 0;
    int32_t m_marginTop = 60;
    int32_t m_marginLeft = 60;
    int32_t m_marginBottom = 60;
    int32_t m_marginRight = 60;

protected:
    const std::vector<std::string>& PieceTextures() const override { return m_pieceTextures; }
    Piece AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const override;
    bool TwoFacedPieces() const override { return false; }
    bool MirrorsCommands() const override { return true; }
    bool IntegerAmounts() const override { return false; }
    // Only the rows of the row band and the columns of the column band.
    bool CanShiftLine(int32_t index, bool vertical) const override;
    // The player's drags turn one line.
    bool PlayerMovesMirror() const override { return false; }
    // The required cells; without any, with "One Type", the active area
    // made one type (the first active piece's), taken from the preview
    // parts while they have it.
    void ArrangeSolution() override;
    size_t BoardCellCount() const override;
    void RestPiece(CShiftingPiece& piece) override;

private:
    // The shared step of MoveRowBy and MoveColumnBy.
    void MoveLineBy(float cells, bool vertical);
    void EndDrag();
    Piece CreatePiece(int32_t c, int32_t r, bool big, int32_t type);

    PieceList m_movingList;
    float m_accumulator = 0.0f;
    vec2 m_dragStart;
    bool m_dragging = false;
    bool m_directionChosen = false;
    bool m_vertical = false;
};

} // namespace Orvex
