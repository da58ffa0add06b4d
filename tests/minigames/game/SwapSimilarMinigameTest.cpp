// The swap-similar mini-game on the grid play fixture: a board made by class
// name (so it builds its own 3 x 3 grid) and a marker template. Pairs are judged directly; clicks and drags go
// through the real input; solve, skip, a restored game, instant swaps, the
// editor's rebuilds and its overlay follow.
#include "../GridPlay.h"
#include "../SwapSimilarSearch.h"

#include "effects/ParticleEffect2D.h"
#include "minigames/game/SwapSimilarMinigame.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace MinigameTest {

// Notes, when its method runs, whether the board it watches is drawn solved.
class TSwapSolvedProbe : public CHierarchyObject {
    // Make creates the probe by its class name and ConnectTrigger finds its method by the name
    // "Probe", so the class needs this declaration and the registration at the end of the file.
    ORVEX_CLASS(TSwapSolvedProbe, CHierarchyObject)
public:
    // A board that is gone gives "no", the same as an unsolved one, so board_ has to be set before
    // the trigger fires for the line to mean anything.
    void Probe() {
        auto board = board_.lock();
        Journal().push_back(std::string("finished, drawn solved: ") + (board && board->IsSolved() ? "yes" : "no"));
    }
    // Weak, so the probe does not keep the board alive.
    std::weak_ptr<CSwapSimilarBoard> board_;
};

namespace {

// Tests reach pieces through P, which searches the current m_game. Board replaces m_game, so piece
// pointers taken before a call to Board belong to the previous board.
class SwapSimilarMinigameTest : public GridPlay {
public:
    void SetUp() override {
        GridPlay::SetUp();
        Board();
    }
    // A fresh 3 x 3 board "Swap" with sounds, a marker template, no shuffle
    // (the pieces stay on their correct locations until moved), and every
    // first feature the piece's column: so pieces of one column are
    // partners, neighbours in a row are not.
    void Board(bool editor = false) {
        // Tests that loop over cases call Board again for each one, so no edit, selection or
        // running move carries over into the next case.
        m_game = MakeBoard<CZPSwapSimilarMinigame>("CZPSwapSimilarMinigame", editor);
        ASSERT_TRUE(m_game);
        m_marker = Make<CParticleEffect2D>("CParticleEffect2D", "MarkerTemplate");
        m_game->m_similarEffect = m_marker;
        // With 0 steps a started board lies in its solution and is still active. Tests that need a
        // scrambled start set this before StartGame, because the first set-up does the shuffling.
        m_game->m_shuffleSteps = 0;
        // For example (1,0), (1,1) and (1,2) all get {1}. The partners of (1,1) are then (1,0)
        // above and (1,2) below, while (0,1) with {0} and (2,1) with {2} are not.
        for (uint32_t c = 0; c < 3; ++c)
            for (uint32_t r = 0; r < 3; ++r)
                P(c, r)->m_features = {static_cast<int32_t>(c)};
    }
    // The name is fixed when the grid is built, column first: "SwapSimilarElement_2 1" is column
    // 2, row 1. It stays with the piece, so after a swap P(1, 0) is the same piece on another
    // cell. The result is null where the grid has no such piece, which the rebuild test relies on.
    std::shared_ptr<CSwapSimilarPiece> P(uint32_t c, uint32_t r) const {
        return SceneCast<CZPSwapSimilarMGElement>(
            m_game->FindChild("SwapSimilarElement_" + std::to_string(c) + " " + std::to_string(r)));
    }
    // Emptying the journal last means that later checks see only what happened after the start. A
    // failed assertion here leaves this helper, not the calling test.
    void StartGame() {
        m_game->Start();
        ASSERT_TRUE(m_game->IsActive());
        TakeJournal();
    }
    // The pieces whose markers emit, as "c r" names.
    std::vector<std::string> Marked() const {
        // The names come in the order of GetElements, row by row on a built grid, so expected
        // lists must be written in that order.
        std::vector<std::string> names;
        for (const auto& piece : m_game->GetElements()) {
            auto marker = SceneCast<CParticleEffect2D>(piece->FindChild(CSwapSimilarBoard::kMarkerName));
            // After the set-up a piece carries its marker child whether or not it is marked, so
            // the child's presence says nothing and emission is what counts.
            if (marker && marker->IsEmitting())
                names.push_back(piece->GetName().substr(std::string("SwapSimilarElement_").size()));
        }
        return names;
    }
    // The start point is read at the call, so a piece still on its way is caught where it is at
    // that moment.
    void DragOnto(const std::shared_ptr<CSwapSimilarPiece>& piece, const vec2& to) {
        DragOut(piece->GetWorldPosition(), to);
    }

    // Held by the fixture as well as named by the board as its "similar" effect; the first set-up
    // copies it under the pieces.
    std::shared_ptr<CParticleEffect2D> m_marker;
    std::shared_ptr<CZPSwapSimilarMinigame> m_game;
};

TEST_F(SwapSimilarMinigameTest, ABoardMadeByClassNameBuildsItsGridRowByRow) {
    ASSERT_EQ(m_game->GetElements().size(), 9u);
    EXPECT_EQ(m_game->GetBuiltRows(), 3u);
    EXPECT_EQ(m_game->GetBuiltColumns(), 3u);
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c) {
            // The list index is row times columns plus column: piece (2,1) is at 1 * 3 + 2 = 5.
            auto piece = m_game->GetElements()[r * 3 + c];
            EXPECT_EQ(piece, P(c, r));
            // A piece has a drawn position and a cell position. They agree at rest and differ
            // during a move, when the cell keeps the old place until arrival.
            EXPECT_EQ(piece->GetPosition(), Cell(c, r));
            EXPECT_EQ(piece->GetCellPosition(), Cell(c, r));
            EXPECT_TRUE(piece->IsPivotInCenter());
            EXPECT_EQ(piece->GetWidth(), kCell);
            EXPECT_EQ(piece->GetMinigame(), m_game);
        }
    EXPECT_FALSE(m_root.GetStateFlag()) << "the state flag is given back";
}

TEST_F(SwapSimilarMinigameTest, PairsSwapOnlyCloseAndSimilar) {
    // edit changes a fresh board and pair asks the question. The board is never started here, so
    // the answers depend on the pieces and settings alone.
    struct Case {
        const char* what;
        std::function<void(SwapSimilarMinigameTest&)> edit;
        std::function<bool(SwapSimilarMinigameTest&)> pair;
        bool swaps;
    };
    using T = SwapSimilarMinigameTest;
    // Equal features everywhere leave distance, tile size, movement or the feature count to decide
    // the case. Features are compared slot by slot: {1, 7} and {2, 7} match at the second slot
    // when two are compared. With a count of 0 there is no slot to match, so even equal pieces are
    // refused, while two empty lists count as alike.
    auto fives = [](T& t) {
        for (auto& piece : t.m_game->GetElements())
            piece->m_features = {5};
    };
    // clang-format off
    const Case cases[] = {
        {"side by side, first features 5 and 5", fives, [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(1, 0)); }, true},
        {"one above the other, 5 and 5", fives, [](T& t) { return t.m_game->CanSwap(t.P(1, 1), t.P(1, 2)); }, true},
        {"diagonal, 5 and 5", fives, [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(1, 1)); }, false},
        {"two cells apart, 5 and 5", fives, [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(2, 0)); }, false},
        {"side by side, 5 and 6", [](T& t) { t.P(0, 0)->m_features = {5}; t.P(1, 0)->m_features = {6}; },
         [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(1, 0)); }, false},
        {"adjacent with empty Features", [](T& t) { t.P(0, 0)->m_features.clear(); t.P(1, 0)->m_features.clear(); },
         [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(1, 0)); }, true},
        {"the second slot matches", [](T& t) { t.m_game->m_elementFeatures = 2; t.P(0, 0)->m_features = {1, 7}; t.P(1, 0)->m_features = {2, 7}; },
         [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(1, 0)); }, true},
        {"Element features 0", [&](T& t) { fives(t); t.m_game->m_elementFeatures = 0; },
         [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(1, 0)); }, false},
        {"diagonal within a distance of 1.5", [&](T& t) { fives(t); t.m_game->m_maxNeighbourDistance = 1.5f; },
         [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(1, 1)); }, true},
        {"a distance that is no number", [&](T& t) { fives(t); t.m_game->m_maxNeighbourDistance = std::nanf(""); },
         [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(1, 0)); }, false},
        {"a tile under a pixel wide", [&](T& t) { fives(t); t.m_game->m_cellSize = vec2{0.5f, 50.0f}; },
         [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(1, 0)); }, false},
        {"a piece with itself", fives, [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(0, 0)); }, false},
        {"a missing piece", fives, [](T& t) { return t.m_game->CanSwap(t.P(0, 0), nullptr); }, false},
        {"a moving piece", [&](T& t) { fives(t); t.P(1, 0)->StartMove(Cell(2, 2), 10.0f); },
         [](T& t) { return t.m_game->CanSwap(t.P(0, 0), t.P(1, 0)); }, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The board must be rebuilt before the edit, because the edit works on the pieces of the
        // current m_game.
        Board();
        c.edit(*this);
        EXPECT_EQ(c.pair(*this), c.swaps);
    }
    // Distance is measured in tiles along a straight line. A diagonal is about 1.414, which is why
    // the default limit refuses it and a limit of 1.5 lets it through.
    EXPECT_FLOAT_EQ(m_game->TileDistance(Cell(0, 0), Cell(1, 1)), std::sqrt(2.0f));
    // These two cells differ only in x, so dividing by a height of 0 would give 0 / 0. The board
    // answers with kNoDistance instead.
    m_game->m_cellSize = vec2{50.0f, 0.0f};
    EXPECT_EQ(m_game->TileDistance(Cell(0, 0), Cell(1, 0)), CSwapSimilarBoard::kNoDistance);
}

TEST_F(SwapSimilarMinigameTest, TheFirstSetUpRecordsTheSolutionCopiesMarkersAndShuffles) {
    // Set before the start, since the first set-up records the solution and then shuffles. In the
    // other order the shuffled places would become the solution.
    m_game->m_shuffleSteps = 100;
    StartGame();
    EXPECT_TRUE(m_game->m_randomized);
    EXPECT_FALSE(m_game->IsSolved()) << "shuffled away from the solution";
    std::vector<vec2> places;
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c) {
            auto piece = P(c, r);
            EXPECT_EQ(piece->m_correctLocation, Cell(c, r)) << "the authored place is the solution";
            // The shuffle moves the cell together with the drawn position, with no animation left
            // to run.
            EXPECT_EQ(piece->GetCellPosition(), piece->GetPosition());
            auto marker = SceneCast<CParticleEffect2D>(piece->FindChild(CSwapSimilarBoard::kMarkerName));
            ASSERT_TRUE(marker);
            EXPECT_EQ(marker->GetPosition(), vec2{});
            EXPECT_FALSE(marker->IsEmitting());
            places.push_back(piece->GetPosition());
        }
    // std::unique finds equal neighbours only, so the places are sorted by x and then y first. An
    // equal pair would mean two pieces sharing one cell.
    std::sort(places.begin(), places.end(),
              [](const vec2& a, const vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    EXPECT_EQ(std::unique(places.begin(), places.end()), places.end()) << "a permutation of the cells";
}

// Each piece a colour (its column) and a count (its row), as the demo's
// tiles: a shuffle that moved pieces freely would strand a piece among
// neighbours of neither its colour nor its count. Every start, the first
// set-up's and a later reset's, must be played back to the solution by legal
// swaps, over many seeds; the search then plays its answer through clicks.
TEST_F(SwapSimilarMinigameTest, EveryShuffledStartCanBePlayedBackToTheSolution) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Board();
        // With two features a piece is a partner of its own column and its own row. Piece (1,2)
        // holds {1, 2}: it matches (1,0) in the first slot and (0,2) in the second, but (0,1) in
        // neither.
        m_game->m_elementFeatures = 2;
        m_game->m_shuffleSteps = 100;
        for (uint32_t c = 0; c < 3; ++c)
            for (uint32_t r = 0; r < 3; ++r)
                P(c, r)->m_features = {static_cast<int32_t>(c), static_cast<int32_t>(r)};
        // Seeded after the board is built and right before the start, so the seed number shown by
        // a failure is enough to repeat the same shuffle.
        OrvexSrand(seed);
        StartGame();
        ASSERT_FALSE(m_game->IsSolved());
        // An empty optional means that the search found no way back to the solution by legal
        // swaps.
        ASSERT_TRUE(SwapSimilarSearch::Solve(*m_game).has_value()) << "the first start";
        m_game->Reset();
        // The pairs are in playing order and hold for this arrangement only, so the search has to
        // run again after the reset.
        const auto swaps = SwapSimilarSearch::Solve(*m_game);
        ASSERT_TRUE(swaps.has_value()) << "the start after a reset";
        // All 60 seeds are searched, but only 30 and 60 are also played through the input.
        if (seed % 30 != 0)
            continue;
        // Played by the player's clicks, the answer finishes the board.
        for (const auto& [a, b] : *swaps) {
            // The board may finish with the last pair only; finishing earlier would leave the
            // remaining clicks without effect.
            ASSERT_FALSE(m_game->IsFinished());
            // Positions are read at each click because earlier swaps have already moved pieces.
            Click(a->GetWorldPosition());
            Click(b->GetWorldPosition());
            // Lets both pieces arrive, since a piece on the move cannot take part in the next
            // swap.
            Step(0.5f);
        }
        EXPECT_TRUE(m_game->IsSolved());
        EXPECT_TRUE(m_game->IsFinished());
    }
}

TEST_F(SwapSimilarMinigameTest, ClicksSelectSwapAndDeselect) {
    StartGame();
    // (0,0) then (2,2), which is no partner: the selection moves to it.
    Click(At(0, 0));
    EXPECT_EQ(m_game->GetSelectedElement(), P(0, 0));
    // (0,2) has the same feature but lies two cells away, so it is not marked.
    EXPECT_EQ(Marked(), (std::vector<std::string>{"0 1"})) << "its partner below";
    Click(At(2, 2));
    EXPECT_EQ(m_game->GetSelectedElement(), P(2, 2));
    EXPECT_EQ(Marked(), (std::vector<std::string>{"2 1"}));
    // Sounds gives what was noted since its last call, so the check after the deselecting click
    // below does not see these two again.
    EXPECT_EQ(Sounds(), (Strings{"sound select", "sound select"}));
    // A second click on the selected piece deselects it.
    Click(At(2, 2));
    EXPECT_EQ(m_game->GetSelectedElement(), nullptr);
    EXPECT_TRUE(Marked().empty());
    EXPECT_TRUE(Sounds().empty());
    // (1,0) then its partner (1,1): they swap with "Swap Sound".
    Click(At(1, 0));
    Click(At(1, 1));
    EXPECT_EQ(Sounds(), (Strings{"sound select", "sound swap"}));
    EXPECT_EQ(m_game->GetSelectedElement(), nullptr);
    EXPECT_TRUE(Marked().empty());
    EXPECT_TRUE(P(1, 0)->IsMoving());
    EXPECT_EQ(P(1, 0)->GetLayer(), CGridPiece::kRaisedLayer);
    EXPECT_EQ(P(1, 0)->GetCellPosition(), Cell(1, 0)) << "cells change on arrival";
    Step(1.0f);
    // P(1, 0) still means the same piece, now resting on the cell below its solution.
    EXPECT_EQ(P(1, 0)->GetPosition(), Cell(1, 1));
    EXPECT_EQ(P(1, 0)->GetCellPosition(), Cell(1, 1));
    EXPECT_EQ(P(1, 1)->GetCellPosition(), Cell(1, 0));
    EXPECT_EQ(P(1, 0)->GetLayer(), CGridPiece::kRestLayer);
    EXPECT_FALSE(P(1, 0)->IsMoving());
    EXPECT_FALSE(m_game->IsFinished());
    // Swapped back, the arrival that completes the picture finishes it.
    Click(At(1, 0));
    // The two cells now hold each other's pieces, so this pair of clicks selects P(1, 1) first.
    // The order within the pair does not matter to the swap.
    Click(At(1, 1));
    Step(1.0f);
    EXPECT_TRUE(m_game->IsSolved());
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(SwapSimilarMinigameTest, AMovingPieceIsOnlySelectedNeverSwappedOrDragged) {
    StartGame();
    // Slow enough that the swapped pieces are still on their way during the clicks and the drag
    // below.
    m_game->m_moveSpeed = 10.0f;
    ASSERT_TRUE(m_game->TrySwap(P(0, 0), P(0, 1)));
    TakeJournal();
    // A click selects it, even with a partner selected first.
    Click(At(1, 2));
    // The piece is between two cells, so the click aims at its present position and not at a cell
    // centre.
    Click(P(0, 0)->GetWorldPosition());
    EXPECT_EQ(m_game->GetSelectedElement(), P(0, 0));
    EXPECT_EQ(Sounds(), (Strings{"sound select", "sound select"}));
    // A drag onto its partner below does not take it.
    const vec2 before = P(0, 0)->GetPosition();
    DragOnto(P(0, 0), At(0, 2));
    EXPECT_FALSE(P(0, 0)->IsDragging());
    EXPECT_EQ(P(0, 0)->GetPosition(), before) << "back where the drag found it";
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(m_game->TrySwap(P(0, 2), P(0, 0)));
}

TEST_F(SwapSimilarMinigameTest, DropsBackWithoutASoundOrSwapWithOne) {
    struct Case {
        const char* what;
        vec2 drop;
        // Compared with both the cell and the drawn position after two seconds, so a piece that
        // looks right but has a wrong cell also fails.
        vec2 cell;      // of (0,0) once settled
        Strings sounds; // at the drop
    };
    // clang-format off
    const Case cases[] = {
        {"on itself", At(0, 0), Cell(0, 0), {}},
        {"on empty space", vec2{700, 500}, Cell(0, 0), {}},
        {"on a piece that is no partner", At(1, 0), Cell(0, 0), {}},
        {"on its partner", At(0, 1), Cell(0, 1), {"sound swap"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board();
        StartGame();
        DragOnto(P(0, 0), c.drop);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_FALSE(P(0, 0)->IsDragging());
        EXPECT_TRUE(Marked().empty()) << "the markers the drag showed stop";
        // A refused drop puts the piece back at once, so this is checked before any time passes. A
        // swap is still moving here and is judged after the step.
        if (c.sounds.empty()) {
            EXPECT_EQ(P(0, 0)->GetPosition(), Cell(0, 0));
        }
        Step(2.0f);
        EXPECT_EQ(P(0, 0)->GetCellPosition(), c.cell);
        EXPECT_EQ(P(0, 0)->GetPosition(), c.cell);
    }
}

TEST_F(SwapSimilarMinigameTest, ADragShowsThePartnersMarkersWithoutSelecting) {
    StartGame();
    const vec2 from = P(1, 1)->GetWorldPosition();
    MoveTo(from);
    // The press, moves and release are sent one by one because DragOut would also let go, and the
    // markers have to be seen while the button is held. Frame lets the queued press be handled
    // before the pointer moves.
    m_input->GetQueue()->OnButtonDown(from, 0, 0);
    Frame();
    MoveTo(vec2{from.x + 10, from.y + 10});
    MoveTo(vec2{from.x + 20, from.y + 20});
    EXPECT_TRUE(P(1, 1)->IsDragging());
    EXPECT_EQ(m_game->GetSelectedElement(), nullptr);
    EXPECT_EQ(Marked(), (std::vector<std::string>{"1 0", "1 2"}));
    EXPECT_TRUE(Sounds().empty()) << "no select sound for a drag";
    // Let go where the pointer was last, so the drag is ended before the fixture is taken down.
    m_input->GetQueue()->OnButtonUp(vec2{from.x + 20, from.y + 20}, 0, 0);
    Frame();
}

TEST_F(SwapSimilarMinigameTest, SolveFinishesFirstThenShowsTheSolution) {
    m_game->m_shuffleSteps = 100;
    auto probe = Make<TSwapSolvedProbe>("TSwapSolvedProbe", "Probe");
    probe->board_ = m_game;
    // Connected before the start, so the probe is in place whenever the finish is announced.
    ASSERT_TRUE(m_game->ConnectTrigger("Minigame finished", probe, "Probe"));
    StartGame();
    ASSERT_FALSE(m_game->IsSolved());
    m_game->Solve();
    const Strings journal = TakeJournal();
    // Listeners to the finish still see the unsolved arrangement; had Solve placed the pieces
    // first, the line would end in "yes". The journal holds other lines too, hence the search.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "finished, drawn solved: no"), journal.end());
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_TRUE(m_game->IsSolved());
}

TEST_F(SwapSimilarMinigameTest, ResetShufflesAgainWithoutFinishing) {
    StartGame();
    // Raised only after a start without shuffling, so the disorder checked below can come from
    // Reset alone.
    m_game->m_shuffleSteps = 100;
    m_game->Reset();
    EXPECT_FALSE(m_game->IsSolved());
    EXPECT_TRUE(m_game->IsActive());
    EXPECT_FALSE(m_game->IsFinished());
    // Reset must not record places again: P(2, 0) keeps Cell(2, 0) as its solution wherever the
    // shuffle put it.
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(P(c, 0)->m_correctLocation, Cell(c, 0)) << "the solution stays";
}

TEST_F(SwapSimilarMinigameTest, ARestoredBoardKeepsItsArrangementAndSolution) {
    m_game->m_shuffleSteps = 100;
    StartGame();
    // Keyed by name, because loading creates new pieces and the old pointers would still lead to
    // the old board.
    std::map<std::string, std::pair<vec2, vec2>> saved;
    for (const auto& piece : m_game->GetElements())
        saved[piece->GetName()] = {piece->GetPosition(), piece->m_correctLocation};
    Play(SaveAndLoad(m_hierarchy));
    // The board has to be looked up again in the loaded hierarchy, or the checks would read the
    // one that was saved.
    m_game = SceneCast<CZPSwapSimilarMinigame>(m_hierarchy->GetRoot()->FindChild("Swap"));
    ASSERT_TRUE(m_game);
    // This flag is saved with the board and tells a later set-up that shuffling and recording are
    // done. Without it the 100 steps would scramble the restored arrangement again.
    EXPECT_TRUE(m_game->m_randomized);
    // Entering the loaded hierarchy runs the set-up again.
    m_game->EnsureSetUp();
    ASSERT_EQ(m_game->GetElements().size(), 9u);
    for (const auto& piece : m_game->GetElements()) {
        SCOPED_TRACE(piece->GetName());
        EXPECT_EQ(piece->GetPosition(), saved[piece->GetName()].first);
        EXPECT_EQ(piece->GetCellPosition(), saved[piece->GetName()].first);
        EXPECT_EQ(piece->m_correctLocation, saved[piece->GetName()].second);
        // The copies made by the first set-up are saved as children, so a second set-up has to
        // recognise them by name.
        int markers = 0;
        for (int i = 0; i < piece->GetChildCount(); ++i)
            markers += piece->GetChild(i)->GetName() == CSwapSimilarBoard::kMarkerName;
        EXPECT_EQ(markers, 1) << "no second copy";
    }
}

TEST_F(SwapSimilarMinigameTest, WithoutAnimationTheSolvingSwapFinishesTheBoard) {
    m_game->m_animateMove = false;
    StartGame();
    // Without animation the whole swap, including cells and the check for the end, happens inside
    // TrySwap. That is why no Step follows.
    ASSERT_TRUE(m_game->TrySwap(P(2, 0), P(2, 1)));
    EXPECT_FALSE(P(2, 0)->IsMoving());
    EXPECT_EQ(P(2, 0)->GetPosition(), Cell(2, 1));
    EXPECT_EQ(P(2, 0)->GetCellPosition(), Cell(2, 1));
    EXPECT_EQ(P(2, 1)->GetCellPosition(), Cell(2, 0));
    EXPECT_FALSE(m_game->IsFinished());
    EXPECT_EQ(Sounds(), (Strings{"sound swap"}));
    ASSERT_TRUE(m_game->TrySwap(P(2, 1), P(2, 0)));
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(SwapSimilarMinigameTest, ABoardWithoutPiecesStartsWithoutDrawing) {
    m_game->m_boardRows = 0;
    // Writing the field directly does not rebuild the grid, unlike setting the property in the
    // editor test.
    m_game->BuildGrid();
    ASSERT_TRUE(m_game->GetElements().empty());
    m_game->m_shuffleSteps = 100;
    OrvexSrand(99);
    StartGame();
    m_game->Reset();
    // The same seed gives the same sequence, so this equals the first number after reseeding if
    // the start and the reset drew none.
    const int32_t next = OrvexRand();
    OrvexSrand(99);
    EXPECT_EQ(next, OrvexRand()) << "nothing was drawn";
    // Marked as done although there was nothing to shuffle.
    EXPECT_TRUE(m_game->m_randomized);
}

TEST_F(SwapSimilarMinigameTest, AHostileNumberOfShuffleStepsIsCut) {
    StartGame();
    m_game->m_shuffleSteps = 1u << 30;
    // Seeded after the start, so just the draws made by Reset are counted.
    OrvexSrand(3);
    m_game->Reset();
    const int32_t next = OrvexRand();
    OrvexSrand(3);
    // Skips as many numbers as the longest allowed shuffle uses. The next one matches only if the
    // 1,073,741,824 steps asked for were cut to that limit.
    for (uint32_t i = 0; i < 2 * CSwapSimilarBoard::kMaxShuffleDraws; ++i)
        OrvexRand();
    EXPECT_EQ(next, OrvexRand()) << "two draws for each of the most steps";
}

TEST_F(SwapSimilarMinigameTest, EditingRowsAndColumnsRebuildsTheGrid) {
    Board(true);
    // Set goes through the named property, as an edit does, and that is what triggers the rebuild.
    Set(m_game, "Board Rows", "2");
    EXPECT_EQ(m_game->GetElements().size(), 6u);
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_FALSE(P(c, 2)) << "the last row is gone";
    Set(m_game, "Board Columns", "4");
    ASSERT_EQ(m_game->GetElements().size(), 8u);
    for (uint32_t r = 0; r < 2; ++r) {
        auto added = P(3, r);
        ASSERT_TRUE(added) << r;
        // With four columns the new pieces are at 0 * 4 + 3 = 3 and 1 * 4 + 3 = 7, so they are put
        // into their rows and not appended.
        EXPECT_EQ(m_game->GetElements()[r * 4 + 3], added);
        EXPECT_EQ(added->GetPosition(), Cell(3, r));
        // A new piece starts with zeros; the column numbers of the others were assigned by the
        // fixture.
        EXPECT_EQ(added->m_features, (std::vector<int32_t>{0}));
    }
    EXPECT_EQ(m_game->GetElements()[4], P(0, 1)) << "row by row";
    // A refused size leaves the previous grid of 4 x 2 as it was.
    Set(m_game, "Board Columns", "100000");
    EXPECT_EQ(m_game->GetElements().size(), 8u) << "a grid too big for the board is refused";
    Set(m_game, "Board Columns", "2");
    EXPECT_EQ(m_game->GetElements().size(), 4u);
    EXPECT_FALSE(P(2, 0));
    EXPECT_FALSE(P(3, 1));
    Set(m_game, "Element features", "4000000000");
    EXPECT_EQ(P(1, 1)->m_features.size(), CSwapSimilarBoard::kMaxFeatures) << "a hostile count is bounded";
    Set(m_game, "Element features", "3");
    // The 1 given by the fixture survives both changes of the count: longer lists are filled with
    // zeros and shorter ones are cut at the end.
    EXPECT_EQ(P(1, 1)->m_features, (std::vector<int32_t>{1, 0, 0}));
    // Five values are entered but the board compares three, so the last two are dropped.
    Set(P(1, 1), "Features", "4|5|6|7|8");
    EXPECT_EQ(P(1, 1)->m_features, (std::vector<int32_t>{4, 5, 6}));
    Set(m_game, "Element Tile Size", "80:60");
    // The difference between diagonal neighbours is one tile in each direction, whatever the
    // origin of the grid.
    const vec2 step{P(1, 1)->GetPosition().x - P(0, 0)->GetPosition().x,
                    P(1, 1)->GetPosition().y - P(0, 0)->GetPosition().y};
    EXPECT_EQ(step, (vec2{80.0f, 60.0f})) << "the pieces keep their cells on the new grid";
    EXPECT_EQ(P(1, 1)->GetWidth(), 80.0f);
    EXPECT_EQ(P(1, 1)->GetHeight(), 60.0f);
}

TEST_F(SwapSimilarMinigameTest, AHostileSavedBoardSizeIsRefusedOnEveryRoadIn) {
    EXPECT_TRUE(ExpectHostileSavedSizeRefused(m_game));
}

TEST_F(SwapSimilarMinigameTest, TheEditorOverlayShowsFeaturesAndTheNeighbourEllipse) {
    // Put in place before anything is drawn; it keeps the texts and lines that RefreshGraphics
    // sends.
    auto renderer = UseOverlayRenderer();
    Board(true);
    auto piece = P(1, 1);
    piece->m_features = {1, 2, 3, 4};
    m_game->m_elementFeatures = 4;
    piece->m_showNeighbourDistance = true;
    piece->RefreshGraphics();
    ASSERT_EQ(renderer->texts.size(), 4u);
    const vec2 topLeft{kOrigin + kCell, kOrigin + kCell};
    // Offsets of features 1 to 4 from the tile's corner: left and right on top, then left and
    // right below. The third text, "3", stands at (5, 45).
    const vec2 corners[] = {{5, 5}, {45, 5}, {5, 45}, {45, 45}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(renderer->texts[i].text, std::to_string(i + 1));
        EXPECT_EQ(renderer->texts[i].at, (vec2{topLeft.x + corners[i].x, topLeft.y + corners[i].y}));
        EXPECT_EQ(renderer->texts[i].colour, (color{1, 0, 0, 1}));
    }
    ASSERT_EQ(renderer->lines.size(), 20u);
    const vec2 centre = At(1, 1);
    for (const auto& line : renderer->lines) {
        EXPECT_EQ(line.colour, (color{0, 1, 0, 1}));
        // Dividing by the tile size turns the ellipse into a unit circle, so each segment must
        // start at distance 1 from the centre.
        const float dx = (line.from.x - centre.x) / kCell;
        const float dy = (line.from.y - centre.y) / kCell;
        EXPECT_NEAR(dx * dx + dy * dy, 1.0f, 1e-4f) << "on the ellipse of one cell";
    }
    // The outline starts at the rightmost point and the last of its 20 segments ends there again.
    EXPECT_NEAR(renderer->lines.front().from.x, centre.x + kCell, 1e-3f);
    EXPECT_NEAR(renderer->lines.back().to.x, centre.x + kCell, 1e-3f) << "closed";

    // Outside the editor nothing is drawn.
    renderer->texts.clear();
    // Both lists are emptied so that the checks below see the second board's drawing only.
    renderer->lines.clear();
    Board(false);
    // The flag is on as before, which leaves the editor mode as the reason for drawing nothing.
    P(0, 0)->m_showNeighbourDistance = true;
    P(0, 0)->RefreshGraphics();
    EXPECT_TRUE(renderer->texts.empty());
    EXPECT_TRUE(renderer->lines.empty());
}

} // namespace
} // namespace MinigameTest

namespace MinigameTest {
ORVEX_REGISTER_CLASS(TSwapSolvedProbe, 0) { b.Method("Probe", &TSwapSolvedProbe::Probe); }
} // namespace MinigameTest
