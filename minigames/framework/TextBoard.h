// Boards authored as text, one character per cell: the text's escapes are
// applied ("\n" a line break, "\\" one backslash), then it is cut into rows
// at every line break, keeping empty rows and trimming nothing. Rows may be
// ragged; the board is as wide as its longest row. A board larger than
// kMaxBoardCells (rows x columns) is cut to the rows that fit, with a log
// line.
//
// Layouts that keep only some lines (comments and blank lines dropped) are
// read with ReadTextBoardLines; small shapes around one pivot cell ("O" the
// pivot, "X" the other cells) with ParsePivotShape; the cells of a board of
// a given size are placed by STextBoardGrid.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

struct STextBoard {
    std::vector<std::string> rows;
    // The length of the longest row kept.
    size_t width = 0;
    // Whether rows of the text were left out for the bound.
    bool cut = false;
};

// The text's rows after unescaping, empty ones kept; an empty text gives no
// rows.
std::vector<std::string> SplitTextBoardLines(const std::string& text);

// The rows of the text, cut to the board bound (a log line names the owner
// when rows are left out).
STextBoard ReadTextBoard(const std::string& text, const std::string& owner);

// The lines of a layout text that carry cells: unescaped and split as above,
// each trimmed of spaces, tabs and line breaks when trim is set; a line that
// is blank (only such characters) or whose first character (after the trim,
// if any) is the comment character is left out. The kept lines keep their
// order. A comment character of 0 marks no comments.
struct STextBoardLines {
    std::vector<std::string> lines;
    // The length of the longest kept line.
    size_t width = 0;
    // Whether the kept lines span more than kMaxBoardCells (lines x width):
    // then lines is empty and a log line names the owner.
    bool refused = false;
};
STextBoardLines ReadTextBoardLines(const std::string& text, char comment, bool trim, const std::string& owner);

// A cell of a shape, as columns and rows from its pivot.
struct SCellOffset {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const SCellOffset&) const = default;
};

// How the rows of a shape text are counted.
enum class EShapeRows {
    // Every line of the text is a row, empty and comment lines included;
    // white space between marks is skipped; a second "O" anywhere fails.
    kEveryLine,
    // Only the kept lines are rows (empty, comment and all-space lines close
    // up); a line's cells run from its first to its last non-space
    // character, and any other character there (a space between marks
    // included) fails, leaving the offsets appended so far. The first "O"
    // of the first line holding one is the pivot; an "O" on a later line
    // fails, a further one on the pivot's line is an ordinary cell.
    kKeptLines,
};

// Parses the shape text into offsets from its pivot ("O"; "X" the other
// cells; lines starting with the comment character are skipped). False when
// a character is not allowed, a second pivot appears (as the row rule
// says) or none does; the offsets are then left untouched, except for a
// fault met while they are written (kKeptLines). A shape of more than
// kMaxBoardCells cells, or reaching further than kMaxShapeReach cells from
// its pivot, is refused with a log line naming the owner and leaves the
// offsets untouched.
inline constexpr int32_t kMaxShapeReach = 4096;
bool ParsePivotShape(const std::string& text, char comment, EShapeRows rows, std::vector<SCellOffset>& offsets,
                     const std::string& owner);

// The offsets of a shape held for membership tests by position (a binary
// search, not a walk over the shape).
class CCellOffsetSet {
public:
    void Assign(const std::vector<SCellOffset>& offsets);
    // Most cells asked about lie outside the shape's bounds: answered there.
    bool Contains(const SCellOffset& at) const {
        if (at.x < m_low.x || at.x > m_high.x || at.y < m_low.y || at.y > m_high.y)
            return false;
        return ContainsKey(Key(at));
    }

private:
    static uint64_t Key(const SCellOffset& at) { return (uint64_t(uint32_t(at.y)) << 32) | uint64_t(uint32_t(at.x)); }
    bool ContainsKey(uint64_t key) const;
    std::vector<uint64_t> m_keys;
    // The bounds of the offsets (empty: low above high).
    SCellOffset m_low{1, 1};
    SCellOffset m_high{0, 0};
};

// The cells of a board of columns x rows laid over a rectangle of the given
// width and height from the origin: each cell is the rectangle's share.
struct STextBoardGrid {
    int32_t columns = 0;
    int32_t rows = 0;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    vec2 origin;

    // The cell size width / columns by height / rows; 0 by 0 unless all four
    // are above 0. True when the size changed.
    bool Fit(float width, float height);
    bool Contains(int32_t column, int32_t row) const {
        return column >= 0 && row >= 0 && column < columns && row < rows;
    }
    // The centre of the cell at column and row (also outside the grid).
    vec2 CellCentre(int32_t column, int32_t row) const {
        return vec2{(static_cast<float>(column) + 0.5f) * cellWidth + origin.x,
                    (static_cast<float>(row) + 0.5f) * cellHeight + origin.y};
    }
    // The cell the point lies in, floor((point - origin) / cell size) per
    // axis; (-1, -1), no cell, while the cell size is 0 or the point lies
    // beyond any cell a grid can have.
    SCellOffset PositionToGrid(const vec2& point) const;
};

} // namespace Orvex
