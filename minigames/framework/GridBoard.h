// TGridBoard<Piece>: an unregistered base of the mini-games whose pieces
// (CGridPiece) lie on a grid of "Board Columns" x "Board Rows" cells. It
// keeps the piece list (row by row when built, else in the order the set-up
// found them), the grid size the list has, the selected piece, the sounds of
// a selection and a swap, and it builds the grid: a board made by class
// name (not read from a file) fills its grid with new pieces at once, and a
// change of the grid size keeps each piece in its cell, removes the pieces
// outside the new grid and fills the empty cells. In a hierarchy read for
// the editor the set-up runs right after the load.
//
// Whatever size a file, a script or the editor asks, no grid of more than
// kMaxCells cells is built: the editor's change is refused and the fields
// keep the grid the board has; a loaded board claiming more cells than that
// and than it holds pieces is refused at the load and at the set-up, and
// stands as one row of its pieces. Each refusal is logged.
//
// A concrete board names its piece class, links a piece to itself
// (LinkPiece) and registers the fields under its own names.
#pragma once

#include "core/engine/SoundByName.h"
#include "core/rtti/Log.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/GridPiece.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/PieceMoves.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

template <class Piece>
class TGridBoard : public CBaseMinigame {
public:
    using Pieces = std::vector<std::shared_ptr<Piece>>;
    // The most pieces a built grid may have, and the most draws of one
    // shuffle.
    static constexpr uint64_t kMaxCells = kMaxBoardCells;
    static constexpr uint32_t kMaxShuffleDraws = 10000;

    const Pieces& GetElements() const { return m_pieces; }
    uint32_t GetBuiltRows() const { return m_builtRows; }
    uint32_t GetBuiltColumns() const { return m_builtColumns; }
    const std::shared_ptr<Piece>& GetSelectedElement() const { return m_selected; }
    // Stores the selection; a piece selected plays "Select Sound".
    void SelectElement(const std::shared_ptr<Piece>& piece) {
        m_selected = piece;
        if (piece)
            PlaySoundByName(m_selectSound);
    }
    // Whether a grid of rows x columns may stand: at most kMaxCells cells, or
    // as many as the pieces present.
    static bool GridSizeFits(uint32_t rows, uint32_t columns, size_t present = 0) {
        return static_cast<uint64_t>(rows) * columns <= std::max<uint64_t>(kMaxCells, present);
    }
    // Makes the piece list a "Board Rows" x "Board Columns" grid. A grid of
    // more than kMaxCells is refused with a log line, and the two fields go
    // back to the grid the board has (when it has one; the set-up refuses
    // them otherwise).
    void BuildGrid() {
        if (!GridSizeFits(m_boardRows, m_boardColumns)) {
            LogWarning("%s: a board of %u x %u pieces is refused", GetName().c_str(), m_boardColumns, m_boardRows);
            if (m_builtRows != 0 || m_builtColumns != 0 || !m_pieces.empty()) {
                m_boardRows = m_builtRows;
                m_boardColumns = m_builtColumns;
            }
            return;
        }
        Pieces dropped;
        m_pieces = ReshapeGrid(m_pieces, m_builtRows, m_builtColumns, m_boardRows, m_boardColumns, dropped);
        m_builtRows = m_boardRows;
        m_builtColumns = m_boardColumns;
        for (const auto& piece : dropped) {
            if (piece == m_selected)
                m_selected.reset();
            DeleteGridPiece(piece);
        }
        for (uint32_t row = 0; row < m_builtRows; ++row)
            for (uint32_t column = 0; column < m_builtColumns; ++column) {
                std::shared_ptr<Piece>& cell = m_pieces[static_cast<size_t>(row) * m_builtColumns + column];
                if (cell)
                    continue;
                cell = AsOwnPiece(
                    CreateGridPiece(GetSelfObject(), PieceClassName(), PieceNamePrefix(), column, row, m_cellSize));
                if (cell)
                    LinkPiece(cell);
            }
    }
    // Every piece takes the cell size, keeping its grid cell.
    void ResizeCells() {
        for (const auto& piece : m_pieces)
            if (piece)
                ResizeKeepingGridCell(*piece, m_cellSize);
    }
    // The draws of one shuffle (at most kMaxShuffleDraws), each exchange
    // instant.
    void ShuffleGrid(uint32_t draws) {
        if (draws > kMaxShuffleDraws) {
            LogWarning("%s: a shuffle of %u draws is cut to %u", GetName().c_str(), draws, kMaxShuffleDraws);
            draws = kMaxShuffleDraws;
        }
        ShuffleByPairDraws(m_pieces.size(), draws, [this](size_t i, size_t j) {
            if (m_pieces[i] && m_pieces[j])
                m_pieces[i]->ExchangeCells(*m_pieces[j]);
        });
    }

    // --- overrides -----------------------------------------------------------------------------
    void OnCreatedInHierarchy(bool loadedFromFile) override {
        CBaseMinigame::OnCreatedInHierarchy(loadedFromFile);
        if (!loadedFromFile)
            BuildGrid();
    }
    void OnLoaded() override {
        CBaseMinigame::OnLoaded();
        if (IsHierarchyEdited()) {
            SetUpGame();
            return;
        }
        Pieces found;
        CollectOwnPieces(found);
        RefuseOversizedGrid(found.size());
    }
    void DetachFromHierarchy() override {
        m_pieces.clear();
        m_selected.reset();
        CBaseMinigame::DetachFromHierarchy();
    }
    // The list made anew from the board's subtree (pre-order), each piece
    // linked; the grid size taken from the fields.
    void SetUpGame() override {
        CBaseMinigame::SetUpGame();
        m_pieces.clear();
        m_selected.reset();
        CollectOwnPieces(m_pieces);
        for (const auto& piece : m_pieces)
            LinkPiece(piece);
        RefuseOversizedGrid(m_pieces.size());
        m_builtRows = m_boardRows;
        m_builtColumns = m_boardColumns;
    }

    uint32_t m_boardColumns = 3;
    uint32_t m_boardRows = 3;
    vec2 m_cellSize{50.0f, 50.0f};
    uint32_t m_shuffleSteps = 100;
    float m_moveSpeed = 0.0f;
    std::string m_selectSound;
    std::string m_swapSound;

protected:
    // The object as a piece of this board's class; empty otherwise.
    virtual std::shared_ptr<Piece> AsOwnPiece(const std::shared_ptr<IHierarchyObject>& object) const = 0;
    // The class of the pieces the grid is filled with, and their names.
    virtual const char* PieceClassName() const = 0;
    virtual const char* PieceNamePrefix() const = 0;
    // Links the piece to this board (its cell and target become where it is).
    virtual void LinkPiece(const std::shared_ptr<Piece>& piece) = 0;

    // The pieces of this board's class in its subtree, in pre-order.
    void CollectOwnPieces(Pieces& pieces) const {
        Pieces found;
        CollectSubtreeOfClass<Piece>(GetSelfObject(), found);
        for (const auto& piece : found)
            if (AsOwnPiece(piece))
                pieces.push_back(piece);
    }
    // A saved (or scripted) grid larger than kMaxCells and than the pieces
    // present is refused with a log line: the board takes its pieces as one
    // row.
    void RefuseOversizedGrid(size_t present) {
        if (GridSizeFits(m_boardRows, m_boardColumns, present))
            return;
        LogWarning("%s: a saved board of %u x %u pieces is refused; its %zu pieces stand in one row", GetName().c_str(),
                   m_boardColumns, m_boardRows, present);
        m_boardRows = 1;
        m_boardColumns = static_cast<uint32_t>(present);
    }

    Pieces m_pieces;
    std::shared_ptr<Piece> m_selected;
    uint32_t m_builtRows = 0;
    uint32_t m_builtColumns = 0;
};

} // namespace Orvex
