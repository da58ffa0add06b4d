// The shifting boards' deals on the play fixture: every dealt start can be
// put right by the player's own moves. Small boards are searched breadth
// first over the player's moves (each move's permutation of the cells read
// off the real board), and the path found is played through the board's
// input until it finishes; larger boards (the demo's mosaic among them)
// write down the moves their deal makes, and undoing those through the
// player's input finishes them.
#include "../MinigamePlay.h"

#include "minigames/tiles/PortalMinigame.h"
#include "minigames/tiles/SwitchableMosaicMinigame.h"

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvex {

// Boards that note each move their deal makes.
class TDealNotingPortal : public CPortalMinigame {
    ORVEX_CLASS(TDealNotingPortal, CPortalMinigame)
public:
    void ApplyMoveAtOnce(int32_t index, bool vertical, int32_t steps) override {
        // The move is noted first and then passed on unchanged, so the board is dealt just as its
        // base class deals it. The steps become a float only because the command stores its amount
        // that way; the undoing loops cast them back.
        moves.push_back(SShiftCommand{index, static_cast<float>(steps), vertical});
        CPortalMinigame::ApplyMoveAtOnce(index, vertical, steps);
    }
    // The oldest move comes first, so undoing has to read the list from its end.
    std::vector<SShiftCommand> moves;
};

class TDealNotingMosaic : public CSwitchableMosaicMinigame {
    ORVEX_CLASS(TDealNotingMosaic, CSwitchableMosaicMinigame)
public:
    void ApplyMoveAtOnce(int32_t index, bool vertical, int32_t steps) override {
        moves.push_back(SShiftCommand{index, static_cast<float>(steps), vertical});
        CSwitchableMosaicMinigame::ApplyMoveAtOnce(index, vertical, steps);
    }
    std::vector<SShiftCommand> moves;
};

// These names are what the test of the larger deals hands to Make as text, so they have to agree
// with the strings there.
ORVEX_REGISTER_CLASS(TDealNotingPortal, 0) {}
ORVEX_REGISTER_CLASS(TDealNotingMosaic, 0) {}

} // namespace Orvex

namespace MinigameTest {
namespace {

// The boards stand away from the corner of the scene, so pointer positions must add this origin to
// the cell positions.
constexpr vec2 kDealOrigin{40.0f, 40.0f};

// The demo's boards: a 3 x 3 portal of nine picture tiles that must come
// back in order, and a 5 x 5 mosaic whose 3 x 3 middle must show a red, a
// green and a blue row.
const char* const kDemoPortalRequired = "0:0:0|1:0:1|2:0:2|0:1:3|1:1:4|2:1:5|0:2:6|1:2:7|2:2:8";
const char* const kDemoMosaicRequired = "1:1:0|2:1:0|3:1:0|1:2:1|2:2:1|3:2:1|1:3:2|2:3:2|3:3:2";

// The test cases fill this struct by position, so the order of the fields must stay in step with
// their lists.
struct SPortalSetup {
    int32_t columns = 3;
    int32_t rows = 3;
    int32_t textures = 9;
    bool feedback = false;
    bool animated = false;
    const char* required = kDemoPortalRequired;
};

// A square grid with a square active band: one number serves both directions. The defaults make
// cells 1 to 3 of the 0 to 4 active in both columns and rows.
struct SMosaicSetup {
    int32_t grid = 5;
    int32_t band = 3;
    float first = 1.0f;
    int32_t textures = 4;
    bool oneType = false;
    const char* required = kDemoMosaicRequired;
};

// A move of the player: the line and the steps.
struct SMove {
    int32_t index;
    bool vertical;
    int32_t steps;
};

class ShiftingDealTest : public MinigamePlay {
public:
    static std::vector<std::string> Split(const std::string& text) {
        std::vector<std::string> parts;
        // An empty text means no entries. Without this return it would give a list with one empty
        // string.
        if (text.empty())
            return parts;
        size_t from = 0;
        // The step moves from behind the separator before it looks for the next one. In
        // "0:0:0|1:0:1" the first is found at 5, so the next part starts at 6.
        for (size_t at = text.find('|'); at != std::string::npos; from = at + 1, at = text.find('|', from))
            parts.push_back(text.substr(from, at - from));
        parts.push_back(text.substr(from));
        return parts;
    }
    void NewScene() {
        // Each seed gets a new scene, so its boards don't share one with those of the seed before.
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
    }
    template <class T = CPortalMinigame>
    std::shared_ptr<T> Portal(const SPortalSetup& setup, const std::string& className = "CPortalMinigame") {
        auto game = Make<T>(className, "Portal");
        game->SetPosition(kDealOrigin);
        game->SetWidth(100.0f * static_cast<float>(setup.columns));
        game->SetHeight(100.0f * static_cast<float>(setup.rows));
        game->m_horizontalPieces = setup.columns;
        game->m_verticalPieces = setup.rows;
        game->m_autoFeedback = setup.feedback;
        game->m_moveAnimation = setup.animated;
        game->m_twoSidedPieces = false;
        for (int32_t i = 0; i < setup.textures; ++i)
            game->m_pieceTextures.push_back("p" + std::to_string(i) + ".png");
        // The required cells are set before the board is built, because the deal has to start from
        // an arrangement that meets them.
        game->m_requiredPositions = Split(setup.required);
        game->BuildBoard();
        // The finish event goes into the journal, where the tests count how often it came.
        RecordList(game, "OnFinished");
        return game;
    }
    template <class T = CSwitchableMosaicMinigame>
    std::shared_ptr<T> Mosaic(const SMosaicSetup& setup, const std::string& className = "CSwitchableMosaicMinigame") {
        auto game = Make<T>(className, "Mosaic");
        game->SetPosition(kDealOrigin);
        // The mosaic is played by dragging, so it has to accept input.
        game->SetNoInput(false);
        game->m_piecesInRow = setup.grid;
        game->m_piecesInColumn = setup.grid;
        game->m_rows = setup.band;
        game->m_columns = setup.band;
        game->m_firstActiveCell = vec2{setup.first, setup.first};
        game->m_oneType = setup.oneType;
        // An active cell is 60 pixels wide and high, and Drag relies on this size for its starting
        // point and its length.
        game->m_bigSize = vec2{60.0f, 60.0f};
        game->m_smallSize = vec2{40.0f, 40.0f};
        game->m_space = 0;
        for (int32_t i = 0; i < setup.textures; ++i)
            game->m_pieceTextures.push_back("m" + std::to_string(i) + ".png");
        game->m_requiredPositions = Split(setup.required);
        game->UpdateExtent();
        game->BuildBoard();
        RecordList(game, "OnFinished");
        return game;
    }

    // --- the player's moves, through the board's input ------------------------------------------
    void Command(const std::shared_ptr<CPortalMinigame>& game, const SMove& move) {
        // A move of column 2 by one step back becomes "v:2:-1".
        const std::string text =
            std::string(move.vertical ? "v:" : "h:") + std::to_string(move.index) + ":" + std::to_string(move.steps);
        // A failed ASSERT here leaves only this helper, not the calling test, which goes on with
        // its next move.
        ASSERT_TRUE(CallWithText(game, "ReceiveCustomValue", text));
        ASSERT_TRUE(StepUntilIdle(*game));
        Step(0.1f);
    }
    // A drag of one cell along the line from its first active cell, in
    // steps of 10 pixels.
    void Drag(const std::shared_ptr<CSwitchableMosaicMinigame>& game, const SMove& move) {
        // The line is grabbed at its first active cell: column 1, row 2 for row 2 of a band
        // starting at 1. A single number is enough for both directions because the band starts at
        // the same column and row.
        const int32_t first = static_cast<int32_t>(game->m_firstActiveCell.x);
        const int32_t c = move.vertical ? move.index : first;
        const int32_t r = move.vertical ? first : move.index;
        const vec2 cell = game->GetCellPosition(c, r);
        // Half of 60 pixels is added, so the drag starts in the middle of the cell.
        const vec2 from{kDealOrigin.x + cell.x + 30.0f, kDealOrigin.y + cell.y + 30.0f};
        std::vector<vec2> path{from};
        // Six points of 10 pixels make 60, the width of one big cell. The sign of the steps gives
        // the direction; the search and the undoing both rely on a drag being exactly one step.
        for (int i = 1; i <= 6; ++i) {
            const float by = 10.0f * static_cast<float>(i * move.steps);
            path.push_back(move.vertical ? vec2{from.x, from.y + by} : vec2{from.x + by, from.y});
        }
        DragAlong(path);
        ASSERT_TRUE(StepUntilIdle(*game));
        Step(0.1f);
    }

    // --- the search ----------------------------------------------------------------------------
    // The board's cells in a fixed order, and each piece's index among them.
    static std::vector<std::pair<int32_t, int32_t>> CellsOf(const CShiftingBoard& game) {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (const auto& piece : game.GetBoardPieces())
            cells.emplace_back(piece->m_gridX, piece->m_gridY);
        // Pairs sort by column first and then by row, so on a 3 x 3 board cell (1, 0) has index 3.
        // Sorting makes the indices independent of the order of the pieces, so the probe and the
        // dealt board agree on them.
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    // The cell must be in the list: one that is missing gives the size of the list, an index past
    // its end.
    static size_t IndexOf(const std::vector<std::pair<int32_t, int32_t>>& cells, int32_t c, int32_t r) {
        return static_cast<size_t>(std::find(cells.begin(), cells.end(), std::make_pair(c, r)) - cells.begin());
    }
    // The types cell by cell, 4 bits each.
    static uint64_t Key(const CShiftingBoard& game, const std::vector<std::pair<int32_t, int32_t>>& cells) {
        // The key has room for 16 cells and types up to 15, so a 4 x 4 grid just fits. On a 3 x 3
        // board the piece on (2, 1) has index 7 and its type is shifted by 28 bits.
        uint64_t key = 0;
        for (const auto& piece : game.GetBoardPieces())
            key |= static_cast<uint64_t>(piece->m_type) << (4 * IndexOf(cells, piece->m_gridX, piece->m_gridY));
        return key;
    }
    // Where each cell's piece goes under the move (to[i] is the new index
    // of the piece on cell i), read off a probe board.
    static std::vector<size_t> Permutation(CShiftingBoard& probe, const std::vector<std::pair<int32_t, int32_t>>& cells,
                                           const SMove& move) {
        // The pieces are tracked by address, since several of them may share a type.
        std::map<const CShiftingPiece*, size_t> before;
        for (const auto& piece : probe.GetBoardPieces())
            before[piece.get()] = IndexOf(cells, piece->m_gridX, piece->m_gridY);
        // The probe stays moved afterwards. That does no harm, as the cells before the move are
        // read anew in each call and only the way from cell to cell is kept.
        probe.ApplyMoveAtOnce(move.index, move.vertical, move.steps);
        std::vector<size_t> to(cells.size());
        for (const auto& piece : probe.GetBoardPieces())
            to[before[piece.get()]] = IndexOf(cells, piece->m_gridX, piece->m_gridY);
        return to;
    }
    // The shortest list of moves from the start to a key the test accepts;
    // false when none is found within the bound of states.
    static bool Search(uint64_t start, const std::vector<std::vector<size_t>>& permutations,
                       const std::function<bool(uint64_t)>& solved, std::vector<size_t>& path) {
        constexpr size_t kMaxStates = 2000000;
        // For each state seen, the state it was first reached from and the move that led there.
        // The start points to itself with a move that is not used, because the walk back stops on
        // reaching it.
        std::unordered_map<uint64_t, std::pair<uint64_t, size_t>> from{{start, {start, 0}}};
        std::deque<uint64_t> open{start};
        // States are taken in the order they were found, so those with fewer moves come first and
        // the first one solved has a shortest path. The bound counts the states seen, not only
        // those still open.
        while (!open.empty() && from.size() < kMaxStates) {
            const uint64_t key = open.front();
            open.pop_front();
            if (solved(key)) {
                // The walk goes from the solved state back to the start, so each move is put in
                // front. A start that is already solved gives an empty path.
                for (uint64_t at = key; at != start; at = from[at].first)
                    path.insert(path.begin(), from[at].second);
                return true;
            }
            for (size_t m = 0; m < permutations.size(); ++m) {
                uint64_t next = 0;
                // The four bits of cell i move to the cell its piece goes to: with to[0] = 3 a
                // type 5 on cell 0 adds 5 << 12.
                for (size_t i = 0; i < permutations[m].size(); ++i)
                    next |= ((key >> (4 * i)) & 15u) << (4 * permutations[m][i]);
                // Only a state not seen before is stored and queued. An earlier entry stays, as it
                // was reached with no more moves.
                if (from.emplace(next, std::make_pair(key, m)).second)
                    open.push_back(next);
            }
        }
        return false;
    }
    static int32_t TypeAt(uint64_t key, size_t cell) { return static_cast<int32_t>((key >> (4 * cell)) & 15u); }
    // Whether the key meets the board's required cells, or, for a mosaic
    // with "One Type", shows one type on the active cells.
    static std::function<bool(uint64_t)> Goal(const std::vector<std::pair<int32_t, int32_t>>& cells,
                                              const std::vector<std::string>& required,
                                              const std::vector<size_t>& oneTypeCells) {
        // Entries that don't parse are dropped, as on the board. The others must name a real cell
        // here, since the -1 for any column or row has no index.
        std::vector<std::pair<size_t, int32_t>> wanted;
        for (const std::string& entry : required) {
            SRequiredCell cell;
            if (ParseRequiredCell(entry, cell))
                wanted.emplace_back(IndexOf(cells, cell.column, cell.row), cell.type);
        }
        // Both lists are captured by value because the returned function lives on after this call.
        return [wanted, oneTypeCells](uint64_t key) {
            // Required cells take precedence over the one-type rule. With neither of them nothing
            // counts as solved, so the search can't succeed on an empty goal.
            if (!wanted.empty())
                return std::all_of(wanted.begin(), wanted.end(),
                                   [key](const auto& w) { return TypeAt(key, w.first) == w.second; });
            return !oneTypeCells.empty() && std::all_of(oneTypeCells.begin(), oneTypeCells.end(), [&](size_t i) {
                return TypeAt(key, i) == TypeAt(key, oneTypeCells.front());
            });
        };
    }
};

std::vector<SMove> PortalMoves(const SPortalSetup& setup) {
    std::vector<SMove> moves;
    // A 3 x 3 board has twelve moves, one per line and direction. A path holds positions in this
    // list, so the permutations must be made in the same order.
    for (int32_t steps : {1, -1}) {
        for (int32_t r = 0; r < setup.rows; ++r)
            moves.push_back(SMove{r, false, steps});
        for (int32_t c = 0; c < setup.columns; ++c)
            moves.push_back(SMove{c, true, steps});
    }
    return moves;
}

std::vector<SMove> MosaicMoves(const SMosaicSetup& setup) {
    std::vector<SMove> moves;
    // Only lines through the active band can be dragged: a band of 2 starting at 1 gives rows and
    // columns 1 and 2, eight moves in all.
    const int32_t first = static_cast<int32_t>(setup.first);
    for (int32_t steps : {1, -1})
        for (int32_t i = first; i < first + setup.band; ++i) {
            moves.push_back(SMove{i, false, steps});
            moves.push_back(SMove{i, true, steps});
        }
    return moves;
}

TEST_F(ShiftingDealTest, SmallPortalDealsAreSolvedByTheShortestWayTheSearchFinds) {
    const struct {
        const char* name;
        SPortalSetup setup;
    } cases[] = {
        {"the demo's nine tiles", {3, 3, 9, false, true, kDemoPortalRequired}},
        {"mirrored commands", {3, 3, 4, true, false, "0:0:0|1:1:1|2:2:2|0:2:3"}},
        {"a 4 x 2 board of three types", {4, 2, 3, false, false, "0:0:0|1:0:0|2:0:1|3:0:2|0:1:1"}},
    };
    for (const auto& c : cases)
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            NewScene();
            // The probe is built before the seed is set, so the draws of its own deal don't change
            // that of the board under test.
            auto probe = Portal(c.setup);
            OrvexSrand(seed);
            auto game = Portal(c.setup);
            const auto cells = CellsOf(*game);
            ASSERT_EQ(cells.size(), static_cast<size_t>(c.setup.columns * c.setup.rows));
            const std::vector<SMove> moves = PortalMoves(c.setup);
            std::vector<std::vector<size_t>> permutations;
            for (const SMove& move : moves)
                permutations.push_back(Permutation(*probe, cells, move));
            const auto solved = Goal(cells, game->m_requiredPositions, {});
            const uint64_t start = Key(*game, cells);
            // A deal must not leave the board solved, or there would be nothing to play.
            EXPECT_FALSE(solved(start));
            std::vector<size_t> path;
            ASSERT_TRUE(Search(start, permutations, solved, path));
            game->Start();
            // Emptying the journal here makes the count below cover only what the player's moves
            // cause.
            TakeJournal();
            // The path was found on keys alone; playing it on the real board also shows that the
            // permutations match what the commands do.
            for (size_t m : path)
                Command(game, moves[m]);
            if (c.setup.animated && path.empty())
                Command(game, moves.front());
            EXPECT_TRUE(game->IsFinished());
            EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
        }
}

TEST_F(ShiftingDealTest, SmallMosaicDealsAreSolvedByTheShortestWayTheSearchFinds) {
    const struct {
        const char* name;
        SMosaicSetup setup;
    } cases[] = {
        {"one type", {4, 2, 1.0f, 3, true, ""}},
        {"required cells", {4, 2, 1.0f, 3, false, "1:1:0|2:1:1|1:2:2|2:2:0"}},
        {"no near preview", {3, 2, 0.0f, 3, false, "0:0:1|1:0:0|0:1:2|1:1:1"}},
    };
    for (const auto& c : cases)
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            NewScene();
            auto probe = Mosaic(c.setup);
            OrvexSrand(seed);
            auto game = Mosaic(c.setup);
            const auto cells = CellsOf(*game);
            const std::vector<SMove> moves = MosaicMoves(c.setup);
            std::vector<std::vector<size_t>> permutations;
            for (const SMove& move : moves)
                permutations.push_back(Permutation(*probe, cells, move));
            // The active cells are collected only for the one-type rule. In the other cases the
            // list stays empty and the required cells decide.
            std::vector<size_t> active;
            for (size_t i = 0; i < cells.size(); ++i)
                if (c.setup.oneType && game->IsActiveCell(cells[i].first, cells[i].second))
                    active.push_back(i);
            const auto solved = Goal(cells, game->m_requiredPositions, active);
            const uint64_t start = Key(*game, cells);
            EXPECT_FALSE(solved(start));
            std::vector<size_t> path;
            ASSERT_TRUE(Search(start, permutations, solved, path));
            game->Start();
            TakeJournal();
            for (size_t m : path)
                Drag(game, moves[m]);
            EXPECT_TRUE(game->IsFinished());
            EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
        }
}

TEST_F(ShiftingDealTest, LargerDealsAreUndoneByThePlayersMoves) {
    // A board of 5 x 5 cells would need 100 bits, more than a key holds, so here the noted moves
    // take the place of the search.
    const uint32_t seeds[] = {1u, 2u, 3u};
    for (uint32_t seed : seeds) {
        SCOPED_TRACE("the demo's mosaic, seed " + std::to_string(seed));
        NewScene();
        OrvexSrand(seed);
        auto game = Mosaic<TDealNotingMosaic>(SMosaicSetup{}, "TDealNotingMosaic");
        // The moves were noted while the board was built, since nothing has been played yet. Too
        // short a list would mean that the deal went past the noting override.
        ASSERT_GE(game->moves.size(), static_cast<size_t>(CShiftingBoard::kDealMoves));
        game->Start();
        Step(0.1f);
        ASSERT_FALSE(game->IsFinished());
        TakeJournal();
        // The moves are turned back from the last to the first with opposite steps. The loop ends
        // as soon as the board is finished, which may come early because only the middle cells are
        // required.
        for (auto it = game->moves.rbegin(); it != game->moves.rend() && !game->IsFinished(); ++it)
            Drag(game, SMove{it->index, it->vertical, -static_cast<int32_t>(it->amount)});
        EXPECT_TRUE(game->IsFinished());
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    }
    {
        SCOPED_TRACE("a 4 x 3 portal of mirrored commands");
        NewScene();
        OrvexSrand(seeds[0]);
        // Nine of the twelve cells are required: two full rows and the first cell of the third.
        // The remaining three may hold anything.
        const SPortalSetup setup{4, 3, 12, true, true, "0:0:0|1:0:1|2:0:2|3:0:3|0:1:4|1:1:5|2:1:6|3:1:7|0:2:8"};
        auto game = Portal<TDealNotingPortal>(setup, "TDealNotingPortal");
        game->Start();
        TakeJournal();
        // A mirrored move is undone by the mirror's command turned back;
        // a line without a mirror by its own.
        for (auto it = game->moves.rbegin(); it != game->moves.rend() && !game->IsFinished(); ++it) {
            // A line has a mirror when its index also exists in the other direction. With 4
            // columns and 3 rows, row 1 moved by 1 is undone by "v:1:-1", while column 3 has no
            // row 3 and is undone by "v:3:-1".
            const bool mirrored = it->index < (it->vertical ? setup.rows : setup.columns);
            const bool vertical = mirrored ? !it->vertical : it->vertical;
            Command(game, SMove{it->index, vertical, -static_cast<int32_t>(it->amount)});
        }
        EXPECT_TRUE(game->IsFinished());
        // The finish must be reported once, even though several moves led up to it.
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    }
}

} // namespace
} // namespace MinigameTest
