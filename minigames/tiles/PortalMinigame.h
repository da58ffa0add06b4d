// The portal: a full grid of "Horizontal Pieces" x "Vertical Pieces" cells,
// each holding a CPortalPiece of a type shown by its texture. Commands
// ("h:row:amount", "v:column:amount") shift one row or column by one cell
// with wrap-around; with "Auto Feedback" each command's mirror follows. It
// finishes when every required cell holds its type. Pieces may be two-faced
// ("Two sided pieces"): one standing on a required cell shows face 1.
//
// Cells are uniform: cw = Width / H and ch = Height / V; a piece is
// (cw - Space) x (ch - Space) with its corner at (Space/2 + cw c,
// Space/2 + ch r). Shifts are instant, or with "Move Animation" the line
// glides one cell while a pooled ghost carries the wrapped piece's look off
// the far edge; the solution is then tested only right after a glide.
#pragma once

#include "minigames/tiles/ShiftingBoard.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CPortalPiece : public CShiftingPiece {
    ORVEX_CLASS(CPortalPiece, CPanel)
public:
    // Already there: stops; otherwise face 0 and the glide at 200 pixels a
    // second.
    void SetMoveTarget(const vec2& point);
};

class CPortalMinigame : public CShiftingBoard {
    ORVEX_CLASS(CPortalMinigame, CBaseMinigame)
public:
    // One cell at most either way (the steps are clamped); a row past the
    // board, a negative one or 0 steps shift nothing.
    virtual void ShiftRow(int32_t row, int32_t steps);
    virtual void ShiftColumn(int32_t column, int32_t steps);
    // Every board piece sized and placed on its cell, resting.
    virtual void LayoutPieces();
    // Unless finished, built already or empty: one piece per cell, row by
    // row, of dealt types, then the deal's start.
    void BuildBoard() override;
    // The first pooled ghost at rest; a new one joins the pool when all
    // move.
    Piece GetFreeGhost();
    void ExecuteNextCommand() override;

    vec2 CellSize() const;
    vec2 CellCorner(int32_t c, int32_t r) const;

    // --- overrides -----------------------------------------------------------------------------
    int32_t GridColumns() const override { return m_horizontalPieces; }
    int32_t GridRows() const override { return m_verticalPieces; }
    void Update(float timeStep) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    std::vector<std::string> m_pieceTextures;
    bool m_twoSidedPieces = true;
    std::string m_reliefImage;
    int32_t m_horizontalPieces = 4;
    int32_t m_verticalPieces = 3;
    int32_t m_space = 2;
    bool m_moveAnimation = false;
    bool m_autoFeedback = true;

protected:
    const std::vector<std::string>& PieceTextures() const override { return m_pieceTextures; }
    Piece AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const override;
    bool TwoFacedPieces() const override { return m_twoSidedPieces; }
    bool MirrorsCommands() const override { return m_autoFeedback; }
    bool IntegerAmounts() const override { return true; }
    size_t BoardCellCount() const override;
    void RestPiece(CShiftingPiece& piece) override;

private:
    // The shift of one line: along x for a row, along y for a column.
    void ShiftLine(int32_t index, int32_t steps, bool vertical);
    Piece CreatePiece(int32_t c, int32_t r, int32_t type);
};

} // namespace Orvex
