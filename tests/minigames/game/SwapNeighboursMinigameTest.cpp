// The swap-neighbours mini-game on the grid play fixture: a board made by
// class name (so it builds its own 3 x 3 grid) and the two effect templates. The board's rules are asked directly; clicks and
// drags go through the real input.
#include "../GridPlay.h"

#include "effects/ParticleEffect2D.h"
#include "minigames/game/SwapNeighboursMinigame.h"

#include <algorithm>
#include <functional>
#include <map>

namespace MinigameTest {
namespace {

// Each test works on the board that Board last made. The settings are changed first, then
// StartGame runs and empties the journal, and then moves are made through Click, DragOut or
// TrySwap and carried forward by Step. Pieces are reached by the name they got at creation, while
// Cells and GetCellPosition tell where they are now.
class SwapNeighboursMinigameTest : public GridPlay {
public:
    void SetUp() override {
        GridPlay::SetUp();
        Board();
    }
    // A fresh 3 x 3 board "Swap" with sounds and both effect templates; one
    // shuffle step (no draw), so the start keeps the authored picture.
    void Board(bool editor = false) {
        m_game = MakeBoard<CSwapNeighboursMinigame2>("CSwapNeighboursMinigame2", editor);
        // A failed assertion leaves Board alone, not the test that called it.
        ASSERT_TRUE(m_game);
        m_neighbour = Make<CParticleEffect2D>("CParticleEffect2D", "NeighbourTemplate");
        m_selected = Make<CParticleEffect2D>("CParticleEffect2D", "SelectedTemplate");
        m_game->m_neighbourEffect = m_neighbour;
        m_game->m_selectedEffect = m_selected;
        m_game->m_shuffleSteps = 1;
    }
    // The name holds the column, then the row, and stays with the piece when it is exchanged. P(0,
    // 0) is therefore the piece that began in that cell, wherever it is now. The result is null
    // when no such piece exists, as after a column is taken away.
    std::shared_ptr<CSwapNeighboursPiece> P(uint32_t c, uint32_t r) const {
        return SceneCast<CSwapNeighboursMGElement2>(
            m_game->FindChild("SwapNeighboursElement_" + std::to_string(c) + " " + std::to_string(r)));
    }
    void StartGame() {
        m_game->Start();
        ASSERT_TRUE(m_game->IsActive());
        TakeJournal();
    }
    // The pieces whose copies of that name emit, as "c r" names.
    std::vector<std::string> Emitting(const char* effect) const {
        std::vector<std::string> names;
        // Names come in the order of GetElements, row by row, so "1 0" is listed before "0 1". A
        // piece with two emitting copies would appear twice, which the comparisons would catch.
        for (const auto& piece : m_game->GetElements())
            for (const auto& copy : piece->FindEffects(effect))
                if (copy->IsEmitting())
                    names.push_back(piece->GetName().substr(std::string("SwapNeighboursElement_").size()));
        return names;
    }
    std::vector<std::string> Neighbours() const { return Emitting(CSwapNeighboursBoard::kNeighbourEffectName); }
    std::vector<std::string> Selected() const { return Emitting(CSwapNeighboursBoard::kSelectedEffectName); }
    // Where every piece's cell is, by name, and whether it is on its
    // correct location.
    std::map<std::string, vec2> Cells() const {
        std::map<std::string, vec2> cells;
        for (const auto& piece : m_game->GetElements())
            cells[piece->GetName()] = piece->GetCellPosition();
        return cells;
    }
    // The piece itself is among those asked, but it is refused as its own partner, so the count
    // holds its neighbours alone.
    int Partners(const std::shared_ptr<CSwapNeighboursPiece>& piece) const {
        return static_cast<int>(
            std::count_if(m_game->GetElements().begin(), m_game->GetElements().end(),
                          [&](const auto& other) { return m_game->CanSwapNeighbours(piece, other); }));
    }

    std::shared_ptr<CParticleEffect2D> m_neighbour;
    std::shared_ptr<CParticleEffect2D> m_selected;
    std::shared_ptr<CSwapNeighboursMinigame2> m_game;
};

TEST_F(SwapNeighboursMinigameTest, TheGridGivesOrthogonalPartnersOnly) {
    ASSERT_EQ(m_game->GetElements().size(), 9u);
    EXPECT_EQ(P(2, 1)->GetPosition(), Cell(2, 1));
    EXPECT_EQ(Partners(P(1, 1)), 4) << "the centre";
    EXPECT_EQ(Partners(P(0, 0)), 2) << "a corner";
    EXPECT_EQ(Partners(P(1, 0)), 3) << "an edge";
    EXPECT_FALSE(m_game->CanSwapNeighbours(P(0, 0), P(1, 1))) << "a diagonal";
    EXPECT_FALSE(m_game->CanSwapNeighbours(P(0, 0), P(2, 0))) << "two cells away";
    EXPECT_FALSE(m_game->CanSwapNeighbours(P(0, 0), P(0, 0)));
    EXPECT_FALSE(m_game->CanSwapNeighbours(P(0, 0), nullptr));
    // At 10 units a second the piece is still under way for the checks below, which need it
    // moving.
    P(1, 0)->StartMove(Cell(2, 2), 10.0f);
    EXPECT_FALSE(m_game->CanSwapNeighbours(P(0, 0), P(1, 0))) << "a moving piece";
    // x = 50 is the border between the cells of columns 0 and 1. The piece of column 1 is moving
    // and no target, so the one on the left is found.
    EXPECT_EQ(m_game->FindElementAt(50.0f, 0.0f), P(0, 0)) << "the edge of a cell is inside";
    EXPECT_EQ(m_game->FindElementAt(75.0f, 25.0f), nullptr) << "a moving piece is no target";
    EXPECT_EQ(m_game->FindElementAt(400.0f, 0.0f), nullptr);
}

TEST_F(SwapNeighboursMinigameTest, ShuffleStepsDrawOneFewerPairsThanTheirNumber) {
    struct Case {
        uint32_t steps;
        // A step count n above 0 gives n - 1 pairs, each taking two draws: 5 steps make 4 pairs
        // and 8 draws. 0 and 1 steps draw nothing.
        int draws;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {5, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Board();
        m_game->m_shuffleSteps = c.steps;
        // The same seed is set twice: here to work out the expected exchanges by hand, and again
        // before the start so the game draws the same numbers.
        OrvexSrand(5);
        std::vector<std::pair<size_t, size_t>> expected;
        for (int i = 0; i < c.draws / 2; ++i) {
            const size_t a = static_cast<size_t>(OrvexRand()) % 9;
            const size_t b = static_cast<size_t>(OrvexRand()) % 9;
            // A pair that names one piece twice uses up its two draws but exchanges nothing.
            if (a != b)
                expected.emplace_back(a, b);
        }
        // The number that follows the expected draws. If the game drew more or fewer, the first
        // number after its start would differ.
        const int32_t next = OrvexRand();
        std::vector<vec2> cells;
        for (const auto& piece : m_game->GetElements())
            cells.push_back(piece->GetCellPosition());
        // The exchanges are applied in the order drawn, because a later pair may move a cell that
        // an earlier one already moved.
        for (const auto& [a, b] : expected)
            std::swap(cells[a], cells[b]);
        OrvexSrand(5);
        StartGame();
        EXPECT_EQ(OrvexRand(), next) << "the draws made";
        for (size_t i = 0; i < cells.size(); ++i) {
            // Both the cell and the position must match at once, without a frame in between: the
            // shuffle places the pieces and does not slide them.
            EXPECT_EQ(m_game->GetElements()[i]->GetCellPosition(), cells[i]) << i;
            EXPECT_EQ(m_game->GetElements()[i]->GetPosition(), cells[i]) << i;
        }
    }
}

TEST_F(SwapNeighboursMinigameTest, TheFirstStartRecordsTheSolutionAndARestartKeepsIt) {
    m_game->m_shuffleSteps = 100;
    StartGame();
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t r = 0; r < 3; ++r) {
            // The recorded location is the authored cell even though 99 pairs have been drawn
            // since, so it must have been taken before the shuffle.
            EXPECT_EQ(P(c, r)->m_correctLocation, Cell(c, r));
            EXPECT_EQ(P(c, r)->FindEffects(CSwapNeighboursBoard::kNeighbourEffectName).size(), 1u);
            EXPECT_EQ(P(c, r)->FindEffects(CSwapNeighboursBoard::kSelectedEffectName).size(), 1u);
        }
    EXPECT_FALSE(m_game->IsSolved());
    // Keyed by piece name, so the comparison after the restart does not depend on the order of the
    // pieces.
    const auto shuffled = Cells();
    m_game->Stop();
    m_game->Start();
    EXPECT_EQ(Cells(), shuffled) << "the board is kept";
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t r = 0; r < 3; ++r) {
            EXPECT_EQ(P(c, r)->m_correctLocation, Cell(c, r)) << "the authored picture stays the solution";
            EXPECT_EQ(P(c, r)->FindEffects(CSwapNeighboursBoard::kNeighbourEffectName).size(), 1u) << "no more copies";
        }
}

TEST_F(SwapNeighboursMinigameTest, SolveFinishesOnTheSolutionAndResetReshufflesWithoutFinishing) {
    m_game->m_shuffleSteps = 100;
    StartGame();
    // Reset shuffles again and must leave the game running; the finish below then comes from
    // Solve.
    m_game->Reset();
    EXPECT_FALSE(m_game->IsFinished());
    EXPECT_TRUE(m_game->IsActive());
    m_game->Solve();
    EXPECT_TRUE(m_game->IsFinished());
    for (const auto& piece : m_game->GetElements())
        EXPECT_EQ(piece->GetPosition(), piece->m_correctLocation) << piece->GetName();
}

TEST_F(SwapNeighboursMinigameTest, ColumnsAddedAndTakenAwayInTheEditor) {
    Board(true);
    Set(m_game, "Board Columns", "4");
    ASSERT_EQ(m_game->GetElements().size(), 12u);
    for (uint32_t r = 0; r < 3; ++r) {
        auto added = P(3, r);
        ASSERT_TRUE(added) << r;
        // The list is kept row by row, so with four columns the new piece of row r stands at r * 4
        // + 3: places 3, 7 and 11. Adding the pieces at the end of the list would fail here.
        EXPECT_EQ(m_game->GetElements()[r * 4 + 3], added);
        EXPECT_EQ(added->GetPosition(), Cell(3, r));
        EXPECT_EQ(added->GetMinigame(), m_game);
    }
    EXPECT_FALSE(m_root.GetStateFlag());
    Set(m_game, "Board Columns", "3");
    EXPECT_EQ(m_game->GetElements().size(), 9u);
    for (uint32_t r = 0; r < 3; ++r)
        EXPECT_FALSE(P(3, r)) << r;
    Set(m_game, "Board Rows", "1");
    EXPECT_EQ(m_game->GetElements().size(), 3u);
    Set(m_game, "Element Size", "80:80");
    // Two columns of 80 units lie between the pieces, hence 160. The size change has to move
    // existing pieces, not just later ones.
    EXPECT_EQ(P(2, 0)->GetPosition().x - P(0, 0)->GetPosition().x, 160.0f);
}

TEST_F(SwapNeighboursMinigameTest, AHostileSavedBoardSizeIsRefusedOnEveryRoadIn) {
    EXPECT_TRUE(ExpectHostileSavedSizeRefused(m_game));
}

TEST_F(SwapNeighboursMinigameTest, TheEditorShowsTheNeighbourhoodRectangle) {
    // The renderer is put in place before the board is made, so that the lines drawn by
    // RefreshGraphics land in its list.
    auto renderer = UseOverlayRenderer();
    Board(true);
    P(1, 1)->m_showNeighbourhoodArea = true;
    P(1, 1)->RefreshGraphics();
    P(0, 0)->RefreshGraphics();
    ASSERT_EQ(renderer->lines.size(), 4u) << "only the piece that asks";
    const vec2 c = At(1, 1);
    // The corners lie 25 units either side of the centre of the cell, and the lines run round them
    // in turn. The fourth line ends where the first began, which closes the rectangle.
    EXPECT_EQ(renderer->lines[0].from, (vec2{c.x - 25, c.y - 25}));
    EXPECT_EQ(renderer->lines[1].from, (vec2{c.x + 25, c.y - 25}));
    EXPECT_EQ(renderer->lines[2].from, (vec2{c.x + 25, c.y + 25}));
    EXPECT_EQ(renderer->lines[3].to, (vec2{c.x - 25, c.y - 25}));
    EXPECT_EQ(renderer->lines[0].colour, (color{0, 1, 0, 1}));
}

TEST_F(SwapNeighboursMinigameTest, ClicksExchangeNeighboursMoveTheSelectionOrDeselect) {
    StartGame();
    Click(At(0, 0));
    EXPECT_EQ(m_game->GetSelectedElement(), P(0, 0));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"0 0"}));
    // The corner piece has two partners, one to the right and one below; the diagonal piece gets
    // no effect.
    EXPECT_EQ(Neighbours(), (std::vector<std::string>{"1 0", "0 1"}));
    // A piece two cells away takes the selection.
    Click(At(2, 0));
    EXPECT_EQ(m_game->GetSelectedElement(), P(2, 0));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"2 0"}));
    EXPECT_EQ(Neighbours(), (std::vector<std::string>{"1 0", "2 1"}));
    EXPECT_EQ(Sounds(), (Strings{"sound select", "sound select"}));
    // A second click deselects.
    Click(At(2, 0));
    EXPECT_EQ(m_game->GetSelectedElement(), nullptr);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(Neighbours().empty());
    // A, then its right neighbour B: they exchange, every effect stops.
    Click(At(0, 0));
    Click(At(1, 0));
    // The list starts after the last check of the sounds, so it also shows that the deselecting
    // click before it made none.
    EXPECT_EQ(Sounds(), (Strings{"sound select", "sound swap"}));
    EXPECT_EQ(m_game->GetSelectedElement(), nullptr);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(Neighbours().empty());
    ASSERT_TRUE(P(0, 0)->IsMoving());
    EXPECT_EQ(P(0, 0)->GetLayer(), CGridPiece::kRaisedLayer);
    // At 10 units a second the 50 units take 5 s; the last frame lands.
    Step(4.9f);
    EXPECT_TRUE(P(0, 0)->IsMoving());
    // 4.9 s at 10 units a second is 49 of the 50 units. The tolerance allows for rounding over the
    // frames; the landing below is compared exactly.
    EXPECT_NEAR(P(0, 0)->GetPosition().x, Cell(0, 0).x + 49.0f, 1e-3f);
    Step(0.1f);
    EXPECT_FALSE(P(0, 0)->IsMoving());
    EXPECT_EQ(P(0, 0)->GetPosition(), Cell(1, 0));
    EXPECT_EQ(P(0, 0)->GetCellPosition(), Cell(1, 0));
    EXPECT_EQ(P(1, 0)->GetCellPosition(), Cell(0, 0));
    EXPECT_EQ(P(0, 0)->GetLayer(), CGridPiece::kRestLayer);
    // Two pieces are now away from their correct locations, so the end of the exchange does not
    // finish the game.
    EXPECT_FALSE(m_game->IsFinished());
}

TEST_F(SwapNeighboursMinigameTest, DragsExchangeWithNeighboursAndReturnOtherwise) {
    struct Case {
        const char* what;
        vec2 drop;
        vec2 cell;
        Strings sounds;
    } cases[] = {
        {"onto a diagonal neighbour", At(1, 1), Cell(0, 0), {}},
        {"onto itself", At(0, 0), Cell(0, 0), {}},
        {"onto empty space", vec2{700, 500}, Cell(0, 0), {}},
        {"onto the neighbour below", At(0, 1), Cell(0, 1), {"sound swap"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new board for each case keeps an exchange or a selection from reaching the next one.
        Board();
        // At 100 units a second a return from the diagonal cell, about 71 units, takes roughly 0.7
        // s, so the 2 s below are enough for the piece to land.
        m_game->m_moveSpeed = 100.0f;
        StartGame();
        const vec2 from = At(0, 0);
        DragOut(from, c.drop);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_FALSE(P(0, 0)->IsDragging());
        EXPECT_TRUE(Neighbours().empty());
        Step(2.0f);
        EXPECT_EQ(P(0, 0)->GetCellPosition(), c.cell);
        EXPECT_EQ(P(0, 0)->GetPosition(), c.cell);
    }
}

TEST_F(SwapNeighboursMinigameTest, TheExchangeThatCompletesThePictureFinishesOnTheSecondArrival) {
    m_game->m_moveSpeed = 50.0f;
    StartGame();
    // The board starts unshuffled and thus already shows the picture. This first exchange breaks
    // it, so that the second can complete it.
    ASSERT_TRUE(m_game->TrySwap(P(1, 1), P(2, 1)));
    Step(2.0f);
    ASSERT_FALSE(m_game->IsSolved());
    // Back again, the right piece a little slower: the first arrival leaves
    // the picture unfinished, the second completes it.
    RecordTrigger(m_game, "Minigame finished");
    ASSERT_TRUE(m_game->TrySwap(P(1, 1), P(2, 1)));
    // The move is started again to the same target at half the speed. Over 50 units P(1, 1) needs
    // 1 s and P(2, 1) 2 s, so the check at 1.2 s falls between the arrivals and the one at 2.2 s
    // after both.
    P(2, 1)->StartMove(P(2, 1)->GetTargetPosition(), 25.0f);
    Step(1.2f);
    EXPECT_FALSE(P(1, 1)->IsMoving());
    EXPECT_TRUE(P(2, 1)->IsMoving());
    EXPECT_FALSE(m_game->IsFinished());
    Step(1.0f);
    EXPECT_TRUE(m_game->IsFinished());
    const Strings journal = TakeJournal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Swap Minigame finished"), journal.end());
}

} // namespace
} // namespace MinigameTest
