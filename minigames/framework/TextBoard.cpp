#include "minigames/framework/TextBoard.h"

#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"
#include "minigames/framework/PieceMoves.h"

#include <algorithm>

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

} // namespace Orvex
