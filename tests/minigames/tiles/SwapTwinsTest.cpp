// The engine library's exchange boards (CSwapNeighboursMinigame,
// CSwapSimilarMinigame) beside the game's own boards on the grid play
// fixture: where they differ, on one board and one seed; and each twin
// played from a seeded start to its finish by clicks and by drags, skipped,
// reset, and saved mid-play.
#include "../GridPlay.h"

#include "minigames/tiles/SwapTwins.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace MinigameTest {
namespace {

class SwapTwinsTest : public GridPlay {
public:
    // A 3 x 3 board of the class with quick glides, its "OnFinished" noted.
    template <class Board>
    std::shared_ptr<Board> NewBoard(const std::string& className, uint32_t shuffleSteps = 100) {
        auto board = MakeBoard<Board>(className, false);
        EXPECT_TRUE(board);
        if (!board)
            return nullptr;
        board->m_moveSpeed = 1000.0f;
        board->m_shuffleSteps = shuffleSteps;
        RecordList(board, "OnFinished");
        return board;
    }
    // The cells in a snake, row by row, each row turning back: two cells in
    // a row of it are always side by side or one above the other.
    static std::vector<vec2> Snake() {
        std::vector<vec2> cells;
        for (uint32_t r = 0; r < 3; ++r)
            for (uint32_t i = 0; i < 3; ++i)
                cells.push_back(Cell(r % 2 == 0 ? i : 2 - i, r));
        return cells;
    }
    // Where a piece belongs, as its place in the snake.
    template <class Piece>
    static size_t Rank(const Piece& piece) {
        const std::vector<vec2> snake = Snake();
        return static_cast<size_t>(std::find(snake.begin(), snake.end(), piece.m_correctLocation) - snake.begin());
    }
    // Sorts the board along the snake, exchanging neighbours the way a
    // player does, by clicks or by drags, letting every glide land; answers
    // the exchanges made.
    template <class Board>
    int PlayBack(Board& board, bool byDrags) {
        const std::vector<vec2> snake = Snake();
        int exchanges = 0;
        for (bool changed = true; changed && exchanges < 100;) {
            changed = false;
            for (size_t k = 0; k + 1 < snake.size(); ++k) {
                auto a = PieceAt(board, snake[k]);
                auto b = PieceAt(board, snake[k + 1]);
                if (!a || !b || Rank(*a) < Rank(*b))
                    continue;
                const vec2 from{kOrigin + snake[k].x, kOrigin + snake[k].y};
                const vec2 to{kOrigin + snake[k + 1].x, kOrigin + snake[k + 1].y};
                if (byDrags) {
                    DragOut(from, to);
                } else {
                    Click(from);
                    Click(to);
                }
                Step(0.3f);
                changed = true;
                ++exchanges;
            }
        }
        return exchanges;
    }
    // The first exchange of PlayBack, by clicks, landed.
    template <class Board>
    void PlayBackOne(Board& board) {
        const std::vector<vec2> snake = Snake();
        for (size_t k = 0; k + 1 < snake.size(); ++k) {
            auto a = PieceAt(board, snake[k]);
            auto b = PieceAt(board, snake[k + 1]);
            if (!a || !b || Rank(*a) < Rank(*b))
                continue;
            Click(vec2{kOrigin + snake[k].x, kOrigin + snake[k].y});
            Click(vec2{kOrigin + snake[k + 1].x, kOrigin + snake[k + 1].y});
            Step(0.3f);
            return;
        }
    }
    template <class Board>
    static typename Board::Pieces::value_type PieceAt(Board& board, const vec2& cell) {
        for (const auto& piece : board.GetElements())
            if (piece->GetCellPosition() == cell && !piece->IsMoving())
                return piece;
        return nullptr;
    }
    template <class Board>
    static std::map<std::string, vec2> Cells(const Board& board) {
        std::map<std::string, vec2> cells;
        for (const auto& piece : board.GetElements())
            cells[piece->GetName().substr(piece->GetName().find('_'))] = piece->GetCellPosition();
        return cells;
    }
    // How many numbers the generator gave since it was seeded with kSeed.
    static int DrawsSinceSeed() {
        const int32_t next = OrvexRand();
        OrvexSrand(kSeed);
        for (int draws = 0; draws < 10000; ++draws)
            if (OrvexRand() == next)
                return draws;
        return -1;
    }
    static bool HasField(const std::shared_ptr<IHierarchyObject>& object, const std::string& name) {
        auto rtti = std::dynamic_pointer_cast<CRttiClass>(object);
        return rtti && rtti->FindProperty(name, "");
    }
};

// One row per difference: the twin and the game's board on the same board
// and seed.
TEST_F(SwapTwinsTest, TheTwinsBesideTheGamesBoards) {
    struct SRow {
        const char* what;
        std::function<int()> twin;
        std::function<int()> game;
        int twinAnswer;
        int gameAnswer;
    };
    // The numbers one start draws, with 10 shuffle steps.
    auto neighboursDraws = [this](const char* cls) {
        auto board = NewBoard<CSwapNeighboursBoard>(cls, 10);
        OrvexSrand(kSeed);
        board->Start();
        return DrawsSinceSeed();
    };
    auto similarDraws = [this](const char* cls) {
        auto board = NewBoard<CSwapSimilarBoard>(cls, 10);
        OrvexSrand(kSeed);
        board->Start();
        return DrawsSinceSeed();
    };
    // 1 when a point on a cell's edge hits the piece.
    auto neighboursEdge = [this](const char* cls) {
        auto board = NewBoard<CSwapNeighboursBoard>(cls, 0);
        return board->FindElementAt(Cell(0, 0).x + kCell / 2, Cell(0, 0).y) ? 1 : 0;
    };
    auto similarEdge = [this](const char* cls) {
        auto board = NewBoard<CSwapSimilarBoard>(cls, 0);
        return board->FindElementAt(vec2{Cell(0, 0).x + kCell / 2, Cell(0, 0).y}) ? 1 : 0;
    };
    // 1 when a piece drawn off its cell, the cell on its solution, counts
    // as solved.
    auto neighboursSolved = [this](const char* cls) {
        auto board = NewBoard<CSwapNeighboursBoard>(cls, 0);
        board->Start();
        board->GetElements()[0]->SetPosition(vec2{3.0f, 3.0f});
        return board->IsSolved() ? 1 : 0;
    };
    auto similarSolved = [this](const char* cls) {
        auto board = NewBoard<CSwapSimilarBoard>(cls, 0);
        board->Start();
        board->GetElements()[0]->SetPosition(vec2{3.0f, 3.0f});
        return board->IsSolved() ? 1 : 0;
    };
    auto writes = [this](const char* cls, const char* field) {
        return HasField(Make<CBaseMinigame>(cls, std::string("Probe") + cls), field) ? 1 : 0;
    };
    const SRow rows[] = {
        {"neighbours: draws of 10 steps (9 pairs)", [&] { return neighboursDraws("CSwapNeighboursMinigame"); },
         [&] { return neighboursDraws("CSwapNeighboursMinigame2"); }, 18, 18},
        {"similar: draws of 10 steps (10 pairs)", [&] { return similarDraws("CSwapSimilarMinigame"); },
         [&] { return similarDraws("CZPSwapSimilarMinigame"); }, 20, 20},
        {"neighbours: a cell's edge is inside", [&] { return neighboursEdge("CSwapNeighboursMinigame"); },
         [&] { return neighboursEdge("CSwapNeighboursMinigame2"); }, 1, 1},
        {"similar: a cell's edge is outside", [&] { return similarEdge("CSwapSimilarMinigame"); },
         [&] { return similarEdge("CZPSwapSimilarMinigame"); }, 0, 0},
        {"neighbours: the cell is tested", [&] { return neighboursSolved("CSwapNeighboursMinigame"); },
         [&] { return neighboursSolved("CSwapNeighboursMinigame2"); }, 1, 1},
        {"similar: the drawn place is tested", [&] { return similarSolved("CSwapSimilarMinigame"); },
         [&] { return similarSolved("CZPSwapSimilarMinigame"); }, 0, 0},
        {"similar: \"Randomized\" written", [&] { return writes("CSwapSimilarMinigame", "Randomized"); },
         [&] { return writes("CZPSwapSimilarMinigame", "Randomized"); }, 0, 1},
        {"neighbours: \"Number of shuffle steps\" written",
         [&] { return writes("CSwapNeighboursMinigame", "Number of shuffle steps"); },
         [&] { return writes("CSwapNeighboursMinigame2", "Number of shuffle steps"); }, 1, 1},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.twin(), row.twinAnswer) << "twin";
        EXPECT_EQ(row.game(), row.gameAnswer) << "game's board";
    }
}

// The similar twin makes its board ready at the first start, not at the
// set-up: entering shuffles nothing, the start records and shuffles once,
// and the same seed gives the game's board's arrangement.
TEST_F(SwapTwinsTest, TheSimilarTwinShufflesAtItsFirstStartOnly) {
    auto game = NewBoard<CZPSwapSimilarMinigame>("CZPSwapSimilarMinigame");
    OrvexSrand(kSeed);
    game->Start();
    const auto gameCells = Cells(*game);
    auto twin = NewBoard<CSwapSimilarMinigame>("CSwapSimilarMinigame");
    const auto authored = Cells(*twin);
    OrvexSrand(kSeed);
    twin->EnsureSetUp();
    EXPECT_EQ(Cells(*twin), authored) << "the set-up leaves the board as authored";
    twin->Start();
    EXPECT_FALSE(twin->IsSolved());
    EXPECT_EQ(Cells(*twin), gameCells);
    const auto started = Cells(*twin);
    twin->Stop();
    twin->Start();
    EXPECT_EQ(Cells(*twin), started) << "a start after a stop keeps the board";
}

class SwapTwinsPlayTest : public SwapTwinsTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
public:
    // Plays the twin of the class back from its seeded start; answers the
    // board.
    template <class Board>
    void PlayTwin(const char* className, bool byDrags) {
        auto board = NewBoard<Board>(className);
        board->Start();
        ASSERT_FALSE(board->IsSolved());
        TakeJournal();
        EXPECT_GT(PlayBack(*board, byDrags), 0);
        EXPECT_TRUE(board->IsSolved());
        EXPECT_TRUE(board->IsFinished());
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    }
};

TEST_P(SwapTwinsPlayTest, PlayedBackToTheFinish) {
    const auto [className, byDrags] = GetParam();
    if (std::string(className) == "CSwapNeighboursMinigame")
        PlayTwin<CSwapNeighboursMinigame>(className, byDrags);
    else
        PlayTwin<CSwapSimilarMinigame>(className, byDrags);
}

INSTANTIATE_TEST_SUITE_P(ClicksAndDrags, SwapTwinsPlayTest,
                         ::testing::Combine(::testing::Values("CSwapNeighboursMinigame", "CSwapSimilarMinigame"),
                                            ::testing::Bool()));

// A skip shows the solution and finishes; Reset reshuffles; a board saved
// mid-play comes back with its arrangement and plays on to the finish.
TEST_F(SwapTwinsTest, SkipResetAndASavedGame) {
    for (const char* className : {"CSwapNeighboursMinigame", "CSwapSimilarMinigame"}) {
        SCOPED_TRACE(className);
        const bool neighbours = std::string(className) == "CSwapNeighboursMinigame";
        auto run = [&](auto* tag) {
            using Board = std::remove_pointer_t<decltype(tag)>;
            auto board = NewBoard<Board>(className);
            board->Start();
            const auto shuffled = Cells(*board);
            board->Reset();
            EXPECT_NE(Cells(*board), shuffled) << "Reset shuffles again";
            EXPECT_FALSE(board->IsFinished());
            // One exchange, then a saved game.
            PlayBackOne(*board);
            const auto saved = Cells(*board);
            Play(SaveAndLoad(m_hierarchy));
            auto loaded = SceneCast<Board>(m_hierarchy->GetRoot()->FindChild("Swap"));
            ASSERT_TRUE(loaded);
            RecordList(loaded, "OnFinished");
            loaded->EnsureSetUp();
            if (!loaded->IsActive())
                loaded->Start();
            ASSERT_TRUE(loaded->IsActive());
            EXPECT_EQ(Cells(*loaded), saved) << "the saved arrangement";
            TakeJournal();
            PlayBack(*loaded, false);
            EXPECT_TRUE(loaded->IsFinished());
            EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
            // The skip, on a fresh board.
            auto skipped = NewBoard<Board>(className);
            skipped->Start();
            skipped->Skip();
            EXPECT_TRUE(skipped->IsFinished());
            for (const auto& piece : skipped->GetElements())
                EXPECT_EQ(piece->GetPosition(), piece->m_correctLocation);
        };
        if (neighbours)
            run(static_cast<CSwapNeighboursMinigame*>(nullptr));
        else
            run(static_cast<CSwapSimilarMinigame*>(nullptr));
    }
}

} // namespace
} // namespace MinigameTest
