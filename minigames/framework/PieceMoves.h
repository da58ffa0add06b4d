// What the grid mini-games share about their pieces: the glide of a piece
// towards its target, the shuffle by random pair draws, the gate a piece's
// click passes before it reaches the board, and the editor's closed loop of
// overlay lines around a piece.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// The most cells a mini-game board may have, whatever size its data asks:
// every board refuses a larger one with a log line.
inline constexpr uint64_t kMaxBoardCells = 4096;
// Whether a board of columns x rows cells is within that bound (both sides
// at least 1).
inline bool BoardSizeFits(int64_t columns, int64_t rows) {
    return columns >= 1 && rows >= 1 && static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows) <= kMaxBoardCells;
}

// Saved and authored numbers that become cells. Every reader of a saved
// index, state, shift or position checks it against its board before any
// arithmetic with it, and a float before it is converted to a cell.
//
// Whether the saved index lies on a board of count places (0 <= index <
// count); otherwise a log line naming the owner, the field and the value,
// and false: the caller refuses or resets the value.
bool SavedIndexWithin(int64_t index, int64_t count, const std::string& owner, const char* field);
// How far any cell, shift or position in cells may reach from a board's
// origin: every board within kMaxBoardCells lies inside, and the sum or
// difference of two such values, or one of them times a cell size, stays
// well within an int32.
inline constexpr int64_t kMaxCellReach = 1 << 20;
// Whether the float (a cell, or a position divided by its cell size) is a
// number within ±kMaxCellReach, so that its conversion to an integer cell
// is defined.
bool CellFloatFits(float value);
// The same, with a log line naming the owner, the field and the value when
// it does not fit.
bool CellFloatFits(float value, const std::string& owner, const char* field);

class CActiveWidgetsFilter;
class CHierarchyObject;
class CHierarchyObject2D;
class ICursor;
class IGfxRenderer;
class IMinigame;

// Moves the point the distance towards the target along the straight line;
// true when the distance reaches the target, the point then lands on it
// exactly.
bool GlideTowards(vec2& point, const vec2& target, float distance);

// The shuffle of n places by random pair draws: per step two draws
// OrvexRand() mod n, i then j; exchange(i, j) runs when they differ (a draw
// of one place twice still counts as a step). Nothing is drawn for n = 0.
void ShuffleByPairDraws(size_t n, uint32_t steps, const std::function<void(size_t, size_t)>& exchange);

// Whether a click of that kind on a piece reaches its board: the board
// exists, runs and is not in its hidden-object mode, and the click is a left
// click or a touch.
bool PassesPieceClickGate(const IMinigame* board, int32_t kind);
// The further tests some pieces add to the gate: the engine's cursor shown
// (its current state enabled), and the piece itself idle.
struct SPieceClickTests {
    bool cursorShown = false;
    bool pieceIdle = true;
};
// The gate above, then, when asked, the cursor shown; then the piece idle.
bool PassesPieceClickGate(const IMinigame* board, int32_t kind, const SPieceClickTests& tests);
// Whether the engine root's cursor is shown (its current state enabled); a
// root or cursor that is missing counts as shown.
bool IsEngineCursorShown();
// The engine root's cursor and the engine's widget input filter; empty
// (null) when there is none.
std::shared_ptr<ICursor> GetEngineCursor();
CActiveWidgetsFilter* GetEngineWidgetsFilter();

// A row-by-row grid of builtRows x builtColumns cells (a shorter list is
// read as padded with empty cells) made rows x columns: each cell keeps its
// row and column, new cells are empty (T{}), and the cells that no longer
// fit are appended to dropped, row by row.
// The walk covers only the cells the list holds, whatever size the built
// grid claims.
template <class T>
std::vector<T> ReshapeGrid(const std::vector<T>& cells, uint32_t builtRows, uint32_t builtColumns, uint32_t rows,
                           uint32_t columns, std::vector<T>& dropped) {
    std::vector<T> grid(static_cast<size_t>(rows) * columns);
    if (builtColumns == 0)
        return grid;
    const uint64_t claimed = static_cast<uint64_t>(builtRows) * builtColumns;
    const size_t present = static_cast<size_t>(std::min<uint64_t>(claimed, cells.size()));
    for (size_t from = 0; from < present; ++from) {
        if (!cells[from])
            continue;
        const uint64_t row = from / builtColumns;
        const uint64_t column = from % builtColumns;
        if (row < rows && column < columns)
            grid[static_cast<size_t>(row * columns + column)] = cells[from];
        else
            dropped.push_back(cells[from]);
    }
    return grid;
}

// A new 2-D object of the class, named, under the parent, made while the
// engine root's state flag is set (its previous value is given back). Empty
// when the parent is in no hierarchy or the class makes no 2-D object.
std::shared_ptr<CHierarchyObject2D> CreateNamedChild(const std::shared_ptr<CHierarchyObject>& parent,
                                                     const std::string& className, const std::string& name);
// A new grid piece of the class under the board, made while the engine
// root's state flag is set (its previous value is given back): named the
// prefix followed by the column, a blank and the row, of the size, placed
// at (column x width, row x height) with "Pivot In Center" on. Empty when
// the board is in no hierarchy or the class makes no 2-D object.
std::shared_ptr<CHierarchyObject2D> CreateGridPiece(const std::shared_ptr<CHierarchyObject>& board,
                                                    const std::string& className, const std::string& prefix,
                                                    uint32_t column, uint32_t row, const vec2& size);
// Deletes the object from its hierarchy.
void DeleteGridPiece(const std::shared_ptr<CHierarchyObject>& piece);

// The pieces a board builder generates from its data: DeleteGeneratedGroups
// deletes the parent's direct children of those names (with everything
// below them), what the builder made before; CreateGeneratedPiece makes a
// 2-D object of the class, named, under the parent, sized and placed, while
// the engine root's state flag is set. Empty when the parent is in no
// hierarchy or the class makes no 2-D object.
void DeleteGeneratedGroups(const std::shared_ptr<CHierarchyObject>& parent, const std::vector<std::string>& names);
// A new object of the class (a group of generated pieces, 2-D or not),
// named, under the parent, made under the state flag.
std::shared_ptr<CHierarchyObject> CreateGeneratedGroup(const std::shared_ptr<CHierarchyObject>& parent,
                                                       const std::string& className, const std::string& name);
std::shared_ptr<CHierarchyObject2D> CreateGeneratedPiece(const std::shared_ptr<CHierarchyObject>& parent,
                                                         const std::string& className, const std::string& name,
                                                         const vec2& size, const vec2& position);

// The piece keeps its grid cell, floor((position - pivot) / old size) per
// axis, while it takes the new size: it is placed at cell x size + its new
// pivot.
void ResizeKeepingGridCell(CHierarchyObject2D& piece, const vec2& size);

// The renderer an editor preview draws its overlay lines and texts with:
// the engine root's graphics renderer while the object is in a hierarchy
// read for the editor; empty otherwise.
std::shared_ptr<IGfxRenderer> GetEditorOverlayRenderer(const CHierarchyObject& object);

// A closed loop of overlay lines around the object's pivot, in its own
// coordinates mapped to the screen: with segments 0 the rectangle with the
// corners (±radii.x, ±radii.y), otherwise the ellipse of those radii through
// the points at the angles 2πk/segments, k = 0 … segments.
void DrawPivotLoop(IGfxRenderer& renderer, CHierarchyObject2D& object, const vec2& radii, int32_t segments,
                   const color& colour);

} // namespace Orvex
