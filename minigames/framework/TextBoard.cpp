/*
 * Turns authored text into rows, layout lines or pivot offsets, and maps points to board cells.
 * The three readers share SplitTextBoardLines, so escapes are applied before any row is counted,
 * and each holds its result to kMaxBoardCells: ReadTextBoard keeps the rows that fit, while the
 * other two refuse the whole text. Offsets from ParsePivotShape can be given to CCellOffsetSet,
 * which must be assigned again when they change, as it keeps its own keys. STextBoardGrid needs
 * its columns and rows set before Fit, and a successful Fit before PositionToGrid can find a cell.
 */
#include "minigames/framework/TextBoard.h"

#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"
#include "minigames/framework/PieceMoves.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvex {

std::vector<std::string> SplitTextBoardLines(const std::string& text) {
    std::string copy = text;
    UnescapeString(copy);
    std::vector<std::string> rows;
    SplitString(copy, "\n", rows, false);
    return rows;
}

STextBoard ReadTextBoard(const std::string& text, const std::string& owner) {
    STextBoard board;
    for (std::string& row : SplitTextBoardLines(text)) {
        const size_t width = std::max(board.width, row.size());
        const size_t rows = board.rows.size() + 1;
        // Rows are charged at the full width, since ragged rows still span the board: after three
        // rows of 4, a row of 10 asks for 10 x 4 = 40 cells. The width counts as at least 1 so
        // that a long run of empty rows also reaches the bound.
        if (std::max<size_t>(width, 1) * rows > kMaxBoardCells) {
            board.cut = true;
            break;
        }
        board.width = width;
        board.rows.push_back(std::move(row));
    }
    if (board.cut)
        LogWarning("%s: the board text is larger than %llu cells; only its first %zu rows are built", owner.c_str(),
                   static_cast<unsigned long long>(kMaxBoardCells), board.rows.size());
    return board;
}

namespace {

const char* const kBlank = " \t\r\n";

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(kBlank) == std::string::npos; }

// The shape's cells as (column, row) before they are taken from the pivot.
struct SShapeMarks {
    std::vector<SCellOffset> cells;
    SCellOffset pivot{-1, -1};
    bool hasPivot = false;
};

// Returns false so that the parser can log and fail in one statement.
bool LogShapeTooLarge(const std::string& owner) {
    LogWarning("%s: the shape text is larger than %llu cells or reaches further than %d cells; it is not used",
               owner.c_str(), static_cast<unsigned long long>(kMaxBoardCells), static_cast<int>(kMaxShapeReach));
    return false;
}

// Whether a mark at that column and row may still be taken.
bool MarkFits(size_t column, size_t row, size_t count) {
    // Column and row are counted from the start of the text, as the pivot may not have been met
    // yet. The limit also keeps both well within int32_t for the casts that follow.
    const size_t far = 2 * static_cast<size_t>(kMaxShapeReach);
    return column <= far && row <= far && count < kMaxBoardCells;
}

} // namespace

STextBoardLines ReadTextBoardLines(const std::string& text, char comment, bool trim, const std::string& owner) {
    STextBoardLines kept;
    for (std::string& line : SplitTextBoardLines(text)) {
        // Dropping blank lines before the trim guarantees that line[0] exists below.
        if (IsBlankLine(line))
            continue;
        if (trim)
            line = Trim(line, kBlank);
        if (comment != 0 && line[0] == comment)
            continue;
        kept.width = std::max(kept.width, line.size());
        kept.lines.push_back(std::move(line));
        // Tested after each line, so an oversized text stops being collected at once instead of
        // being read to its end.
        if (kept.width * kept.lines.size() > kMaxBoardCells) {
            kept.refused = true;
            break;
        }
    }
    if (kept.refused) {
        LogWarning("%s: the layout text is larger than %llu cells; it is not built", owner.c_str(),
                   static_cast<unsigned long long>(kMaxBoardCells));
        kept.lines.clear();
        kept.width = 0;
    }
    return kept;
}

// Collects marks in text coordinates first and subtracts the pivot at the end, because cells may
// come before the "O". The kEveryLine branch checks characters as it reads; kKeptLines stores
// trimmed lines and checks them in a second pass.
bool ParsePivotShape(const std::string& text, char comment, EShapeRows rows, std::vector<SCellOffset>& offsets,
                     const std::string& owner) {
    SShapeMarks marks;
    // kKeptLines: each kept line's cells and where they start.
    std::vector<std::pair<std::string, size_t>> kept;
    const std::vector<std::string> lines = SplitTextBoardLines(text);
    for (size_t row = 0; row < lines.size(); ++row) {
        const std::string& line = lines[row];
        // A skipped line still advances row, which kEveryLine uses; kKeptLines numbers its rows by
        // kept.size() instead, so there the gap closes.
        if (line.empty() || (comment != 0 && line[0] == comment))
            continue;
        if (rows == EShapeRows::kEveryLine) {
            for (size_t column = 0; column < line.size(); ++column) {
                const char c = line[column];
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f')
                    continue;
                if (c != 'O' && c != 'X')
                    return false;
                if (!MarkFits(column, row, marks.cells.size()))
                    return LogShapeTooLarge(owner);
                const SCellOffset at{static_cast<int32_t>(column), static_cast<int32_t>(row)};
                if (c == 'O') {
                    if (marks.hasPivot)
                        return false;
                    marks.hasPivot = true;
                    marks.pivot = at;
                }
                marks.cells.push_back(at);
            }
            continue;
        }
        // Only the space is trimmed here, so a tab stays among the cells and fails in the second
        // pass.
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        const size_t last = line.find_last_not_of(' ');
        const size_t pivot = line.find('O');
        if (pivot != std::string::npos) {
            if (marks.hasPivot)
                return false;
            marks.hasPivot = true;
            // The clamp keeps the cast in range. A clamped pivot never gets used, because MarkFits
            // then refuses the same line: its last character is at or beyond the pivot.
            marks.pivot = SCellOffset{static_cast<int32_t>(std::min<size_t>(pivot, 2 * kMaxShapeReach + 1)),
                                      static_cast<int32_t>(std::min<size_t>(kept.size(), 2 * kMaxShapeReach + 1))};
        }
        // The count is passed as 0 because the cells of this mode are totalled after the loop.
        if (!MarkFits(last, kept.size(), 0))
            return LogShapeTooLarge(owner);
        kept.emplace_back(line.substr(first, last - first + 1), first);
    }
    if (!marks.hasPivot)
        return false;
    if (rows == EShapeRows::kEveryLine) {
        for (SCellOffset& cell : marks.cells) {
            cell.x -= marks.pivot.x;
            cell.y -= marks.pivot.y;
        }
        offsets = std::move(marks.cells);
        return true;
    }
    size_t count = 0;
    for (const auto& [cells, indent] : kept)
        count += cells.size();
    if (count > kMaxBoardCells)
        return LogShapeTooLarge(owner);
    offsets.clear();
    for (size_t row = 0; row < kept.size(); ++row) {
        const auto& [cells, indent] = kept[row];
        for (size_t k = 0; k < cells.size(); ++k) {
            if (cells[k] != 'X' && cells[k] != 'O')
                return false;
            // The indent restores the column lost by trimming: in " XO" the indent is 1 and the
            // pivot column 2, so X gets 1 + 0 - 2 = -1 and O gets 0.
            offsets.push_back(SCellOffset{static_cast<int32_t>(indent + k) - marks.pivot.x,
                                          static_cast<int32_t>(row) - marks.pivot.y});
        }
    }
    return true;
}

bool STextBoardGrid::Fit(float width, float height) {
    float w = 0.0f;
    float h = 0.0f;
    if (rows > 0 && columns > 0 && width > 0.0f && height > 0.0f) {
        w = width / static_cast<float>(columns);
        h = height / static_cast<float>(rows);
    }
    // Compared exactly with the stored size, so repeating a Fit with the same input returns false.
    // A width of 300 over 6 columns gives cells 50 wide.
    const bool changed = w != cellWidth || h != cellHeight;
    cellWidth = w;
    cellHeight = h;
    return changed;
}

SCellOffset STextBoardGrid::PositionToGrid(const vec2& point) const {
    if (!(cellWidth > 0.0f) || !(cellHeight > 0.0f))
        return SCellOffset{-1, -1};
    // Floor, not truncation, keeps points left of or above the origin out of cell 0: with origin
    // 10 and cell width 50, x = 5 gives -0.1 and so column -1. The result may lie outside the
    // grid; Contains tells.
    const double x = std::floor((static_cast<double>(point.x) - origin.x) / cellWidth);
    const double y = std::floor((static_cast<double>(point.y) - origin.y) / cellHeight);
    // Far beyond any grid (and not a number): no cell.
    constexpr double kFar = 1.0e9;
    // Must come before the casts, since converting a value outside int32_t is undefined. The
    // negated comparisons also catch NaN, which fails every ordering test.
    if (!(std::fabs(x) < kFar) || !(std::fabs(y) < kFar))
        return SCellOffset{-1, -1};
    return SCellOffset{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

void CCellOffsetSet::Assign(const std::vector<SCellOffset>& offsets) {
    m_keys.clear();
    m_keys.reserve(offsets.size());
    // Low above high marks an empty set, so Contains rejects every cell without looking at the
    // keys.
    m_low = SCellOffset{1, 1};
    m_high = SCellOffset{0, 0};
    for (const SCellOffset& offset : offsets) {
        m_keys.push_back(Key(offset));
        // The first offset replaces the empty bounds; otherwise a lone (5, 7) would keep a low
        // corner of (1, 1).
        if (m_keys.size() == 1) {
            m_low = offset;
            m_high = offset;
        }
        m_low = SCellOffset{std::min(m_low.x, offset.x), std::min(m_low.y, offset.y)};
        m_high = SCellOffset{std::max(m_high.x, offset.x), std::max(m_high.y, offset.y)};
    }
    // The binary search in ContainsKey needs this order. Negative coordinates sort as large
    // unsigned values, which does no harm because lookups build their keys the same way.
    std::sort(m_keys.begin(), m_keys.end());
}

bool CCellOffsetSet::ContainsKey(uint64_t key) const {
    // A small shape is looked over; a large one searched.
    constexpr size_t kSmall = 8;
    if (m_keys.size() <= kSmall)
        return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
    return std::binary_search(m_keys.begin(), m_keys.end(), key);
}

} // namespace Orvex
