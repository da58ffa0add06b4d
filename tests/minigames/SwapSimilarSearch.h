// A search over the arrangements of a swap-similar board, as a patient
// player would make it: from the board as it stands, every legal swap of two
// resting pieces (cells within "Max Dist to Neighbour" cells, pieces sharing
// a value in one of the "Element features" slots), breadth first, until every
// piece stands on its "Correct location". Boards of at most 16 pieces.
#pragma once

#include "minigames/game/SwapSimilarMinigame.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace SwapSimilarSearch {

using Orvex::CSwapSimilarBoard;
using Orvex::CSwapSimilarPiece;

// The board as the search sees it: its cells (each piece's cell, in list
// order), the pairs of cells near enough to swap, which pieces are alike,
// and where each piece belongs.
struct SModel {
    std::vector<std::shared_ptr<CSwapSimilarPiece>> pieces;
    std::vector<std::pair<size_t, size_t>> nearCells;
    std::vector<std::vector<bool>> alike;
    // Per cell: the piece whose "Correct location" it is.
    std::vector<size_t> solution;
    // Per cell: the piece that stands there now.
    std::vector<size_t> start;
    bool complete = false;
};

inline uint64_t Key(const std::vector<size_t>& arrangement) {
    uint64_t key = 0;
    for (size_t piece : arrangement)
        key = key << 4 | piece;
    return key;
}

inline SModel Model(const CSwapSimilarBoard& board) {
    SModel model;
    model.pieces = board.GetElements();
    const size_t n = model.pieces.size();
    if (n == 0 || n > 16)
        return model;
    std::vector<Orvex::vec2> cells;
    for (const auto& piece : model.pieces)
        cells.push_back(piece->GetCellPosition());
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b)
            if (board.TileDistance(cells[a], cells[b]) <= board.m_maxNeighbourDistance)
                model.nearCells.emplace_back(a, b);
    model.alike.assign(n, std::vector<bool>(n, false));
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b)
            for (uint32_t slot = 0; slot < board.m_elementFeatures; ++slot) {
                const auto& fa = model.pieces[a]->m_features;
                const auto& fb = model.pieces[b]->m_features;
                if ((slot < fa.size() ? fa[slot] : -1) == (slot < fb.size() ? fb[slot] : -1))
                    model.alike[a][b] = true;
            }
    model.solution.assign(n, n);
    model.start.assign(n, n);
    for (size_t cell = 0; cell < n; ++cell)
        for (size_t piece = 0; piece < n; ++piece) {
            if (model.pieces[piece]->m_correctLocation == cells[cell])
                model.solution[cell] = piece;
            if (model.pieces[piece]->GetPosition() == cells[cell])
                model.start[cell] = piece;
        }
    model.complete = std::find(model.solution.begin(), model.solution.end(), n) == model.solution.end() &&
                     std::find(model.start.begin(), model.start.end(), n) == model.start.end();
    return model;
}

// The shortest list of swaps (pairs of pieces, in play order) that leads the
// board from where it stands to its solution; none when no sequence of legal
// swaps does (or the board is not a full grid of at most 16 pieces).
inline std::optional<std::vector<std::pair<std::shared_ptr<CSwapSimilarPiece>, std::shared_ptr<CSwapSimilarPiece>>>>
Solve(const CSwapSimilarBoard& board) {
    const SModel model = Model(board);
    if (!model.complete)
        return std::nullopt;
    const uint64_t goal = Key(model.solution);
    // Per arrangement reached: the one it came from and the cells swapped.
    struct SVia {
        uint64_t from;
        size_t a, b;
    };
    std::unordered_map<uint64_t, SVia> via;
    std::deque<std::vector<size_t>> queue{model.start};
    via.emplace(Key(model.start), SVia{Key(model.start), 0, 0});
    bool found = Key(model.start) == goal;
    while (!queue.empty() && !found) {
        const std::vector<size_t> at = std::move(queue.front());
        queue.pop_front();
        const uint64_t atKey = Key(at);
        for (const auto& [a, b] : model.nearCells) {
            if (!model.alike[at[a]][at[b]])
                continue;
            std::vector<size_t> next = at;
            std::swap(next[a], next[b]);
            const uint64_t nextKey = Key(next);
            if (!via.emplace(nextKey, SVia{atKey, a, b}).second)
                continue;
            if (nextKey == goal) {
                found = true;
                break;
            }
            queue.push_back(std::move(next));
        }
    }
    if (!found)
        return std::nullopt;
    // Back from the goal to the start: the cells of each swap, then the
    // pieces standing in them when it is made.
    std::vector<std::pair<size_t, size_t>> cellSwaps;
    for (uint64_t key = goal; key != Key(model.start); key = via.at(key).from)
        cellSwaps.emplace_back(via.at(key).a, via.at(key).b);
    std::reverse(cellSwaps.begin(), cellSwaps.end());
    std::vector<std::pair<std::shared_ptr<CSwapSimilarPiece>, std::shared_ptr<CSwapSimilarPiece>>> swaps;
    std::vector<size_t> at = model.start;
    for (const auto& [a, b] : cellSwaps) {
        swaps.emplace_back(model.pieces[at[a]], model.pieces[at[b]]);
        std::swap(at[a], at[b]);
    }
    return swaps;
}

} // namespace SwapSimilarSearch
