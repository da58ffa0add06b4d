// The grid of the boards whose pieces are placed freely in the editor: the
// rows and columns are worked out from the pieces' positions, so a board is
// laid out by placing pieces and a hole is simply a missing piece.
//
// Column values are the distinct x of the pieces (a value within the
// tolerance of one already listed joins it), row values the distinct y.
// The smallest step between neighbouring values is the cell pitch; a gap of
// about two pitches gets one value inserted (columns when the gap exceeds
// 2 x pitch - 2 x tolerance, rows only beyond 2 x pitch + 2 x tolerance).
// Each piece goes to the first column and the first row within the
// tolerance of its position; a later piece on a taken cell replaces the
// earlier one. Row 0 is the smallest y, column 0 the smallest x.
//
// FindObjectGroup finds an object in such a grid (or any list of groups) by
// identity.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "minigames/framework/MinigameHelpers.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// The tolerance every board built by positions uses, in pixels.
inline constexpr float kPositionGridTolerance = 10.0f;

template <class T>
using PositionGrid = std::vector<std::vector<std::shared_ptr<T>>>;

// The sorted column and row values of the points, gaps filled.
struct SPositionGridAxes {
    std::vector<float> columns;
    std::vector<float> rows;
};
SPositionGridAxes BuildPositionGridAxes(const std::vector<vec2>& points, float tolerance);

// The index of the first value within the tolerance of v; -1 when none.
int FindPositionGridValue(const std::vector<float>& values, float v, float tolerance);

// Whether a grid of the axes stays within the board cell bound
// (kMaxBoardCells); a larger one is refused with a log line naming the
// board.
bool PositionGridFits(const SPositionGridAxes& axes, const std::string& board);

// The pieces in the grid their points give (points[i] is pieces[i]'s
// position). A piece whose point is not finite is left out; a grid above the
// board cell bound is refused (empty) with a log line.
template <class T>
PositionGrid<T> ArrangeInPositionGrid(const std::vector<std::shared_ptr<T>>& pieces, const std::vector<vec2>& points,
                                      float tolerance, const std::string& board) {
    const SPositionGridAxes axes = BuildPositionGridAxes(points, tolerance);
    if (!PositionGridFits(axes, board))
        return {};
    PositionGrid<T> grid(axes.rows.size(), std::vector<std::shared_ptr<T>>(axes.columns.size()));
    for (size_t i = 0; i < pieces.size() && i < points.size(); ++i) {
        const int column = FindPositionGridValue(axes.columns, points[i].x, tolerance);
        const int row = FindPositionGridValue(axes.rows, points[i].y, tolerance);
        if (column >= 0 && row >= 0)
            grid[static_cast<size_t>(row)][static_cast<size_t>(column)] = pieces[i];
    }
    return grid;
}

// Every T of the owner's subtree (the owner first, pre-order) arranged by
// its world position in the owner's coordinates (from its top-left corner).
template <class T>
PositionGrid<T> BuildPositionGrid(CHierarchyObject2D& owner, float tolerance = kPositionGridTolerance) {
    std::vector<std::shared_ptr<T>> pieces;
    CollectSubtreeOfClass<T>(owner.GetSelfObject(), pieces);
    std::vector<vec2> points;
    points.reserve(pieces.size());
    for (const std::shared_ptr<T>& piece : pieces)
        points.push_back(owner.WorldToLocal(piece->GetWorldPosition(), true));
    return ArrangeInPositionGrid(pieces, points, tolerance, owner.GetName());
}

// The object's place in the groups, found by identity (its GUID, so a copy
// with the same identity is found too): (index within the group, index of
// the group), the first match in group order and entry order; empty entries
// are skipped. (-1, -1) when the object is empty or in no group.
template <class O, class G>
vec2 FindObjectGroup(const std::shared_ptr<O>& object, const std::vector<std::vector<std::shared_ptr<G>>>& groups) {
    if (!object)
        return vec2{-1.0f, -1.0f};
    for (size_t i = 0; i < groups.size(); ++i)
        for (size_t j = 0; j < groups[i].size(); ++j)
            if (groups[i][j] && groups[i][j]->GetId() == object->GetId())
                return vec2{static_cast<float>(j), static_cast<float>(i)};
    return vec2{-1.0f, -1.0f};
}

} // namespace Orvex
