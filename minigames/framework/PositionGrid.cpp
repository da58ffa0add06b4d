/*
 * Turns freely placed points into sorted column and row values and looks positions up in them.
 * Values are gathered with a tolerance, sorted, measured for their smallest step, and only then
 * filled, since both measuring and filling rely on sorted neighbours.
 */
#include "minigames/framework/PositionGrid.h"

#include "core/rtti/Log.h"
#include "minigames/framework/PieceMoves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvex {

namespace {

// Appends v unless a listed value lies within the tolerance.
void AddDistinct(std::vector<float>& values, float v, float tolerance) {
    // The first value met stands for its neighbours: with tolerance 10, after 100 a 108 joins it,
    // but 116 is listed anew.
    if (FindPositionGridValue(values, v, tolerance) < 0)
        values.push_back(v);
}

// The smallest step between neighbouring sorted values; the largest float
// for fewer than two.
float SmallestStep(const std::vector<float>& values) {
    float step = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < values.size(); ++i)
        step = std::min(step, values[i + 1] - values[i]);
    return step;
}

// One value inserted into each gap wider than the threshold (over the pairs
// as they stood before), then sorted again.
void FillGaps(std::vector<float>& values, float step, float threshold) {
    // The count is fixed beforehand, so appended values are not examined as neighbours. A wide gap
    // gets one value, however many steps it spans.
    const size_t pairs = values.empty() ? 0 : values.size() - 1;
    for (size_t i = 0; i < pairs; ++i)
        if (values[i + 1] - values[i] > threshold)
            values.push_back(values[i] + step);
    std::sort(values.begin(), values.end());
}

} // namespace

int FindPositionGridValue(const std::vector<float>& values, float v, float tolerance) {
    // Takes the first match, not the nearest; a difference equal to the tolerance does not match.
    for (size_t i = 0; i < values.size(); ++i)
        if (std::fabs(values[i] - v) < tolerance)
            return static_cast<int>(i);
    return -1;
}

SPositionGridAxes BuildPositionGridAxes(const std::vector<vec2>& points, float tolerance) {
    SPositionGridAxes axes;
    for (const vec2& p : points) {
        // A NaN would match no listed value and would break the ordering std::sort needs.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        AddDistinct(axes.columns, p.x, tolerance);
        AddDistinct(axes.rows, p.y, tolerance);
    }
    std::sort(axes.columns.begin(), axes.columns.end());
    std::sort(axes.rows.begin(), axes.rows.end());
    const float dx = SmallestStep(axes.columns);
    const float dy = SmallestStep(axes.rows);
    // With columns 0, 50, 150 and tolerance 10 the threshold is 80, so the gap of 100 receives
    // 100. For rows the threshold would be 120 and the same gap stays.
    FillGaps(axes.columns, dx, 2.0f * dx - 2.0f * tolerance);
    FillGaps(axes.rows, dy, 2.0f * dy + 2.0f * tolerance);
    return axes;
}

bool PositionGridFits(const SPositionGridAxes& axes, const std::string& board) {
    // Empty axes pass without a log line and simply lead to an empty grid.
    if (axes.columns.empty() || axes.rows.empty() ||
        BoardSizeFits(static_cast<int64_t>(axes.columns.size()), static_cast<int64_t>(axes.rows.size())))
        return true;
    LogWarning("Board \"%s\": its pieces lie in %zu columns and %zu rows, more than %llu cells; no grid is built",
               board.c_str(), axes.columns.size(), axes.rows.size(), static_cast<unsigned long long>(kMaxBoardCells));
    return false;
}

} // namespace Orvex
