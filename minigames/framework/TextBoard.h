// Boards authored as text, one character per cell: the text's escapes are
// applied ("\n" a line break, "\\" one backslash), then it is cut into rows
// at every line break, keeping empty rows and trimming nothing. Rows may be
// ragged; the board is as wide as its longest row. A board larger than
// kMaxBoardCells (rows x columns) is cut to the rows that fit, with a log
// line.
#pragma once

#include <cstddef>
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

} // namespace Orvex
