// The demo's second tiles room walked by a player: through the mini-game
// hall's last door into the room and on into each of its exchange puzzles,
// each put right by clicks or drags through the input service until it
// finishes, shows its mark in the room and leads back there.
#include "DemoWalkSupport.h"

#include "../../minigames/SwapSimilarSearch.h"

#include "game/hiddenobject/ReliefBoard.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/StubGfxRenderer.h"
#include "minigames/paths/Pathpoint.h"
#include "minigames/tiles/ReliefMinigame.h"
#include "minigames/tiles/SnowdomeMinigame.h"
#include "minigames/tiles/SwapTwins.h"

#include <deque>
#include <map>

namespace Orvex {
namespace DemoTilesRoom2WalkTest_ {

using namespace DemoWalk;

// An image drawable that takes any picture: the relief draws its pieces
// with these.
class TWalkImage final : public CGfxObject2D, public IGfxImage2D {
public:
    bool SetImage(const std::string& name) override {
        m_name = name;
        return true;
    }
    const std::string& GetImageName() override { return m_name; }
    float GetImageWidth() override { return 0.0f; }
    float GetImageHeight() override { return 0.0f; }
    IGfxImage2D* AsImage2D() override { return this; }

private:
    std::string m_name;
};

class TWalkRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TWalkImage>(); }
};

class DemoSwitchingTilesRoom2Test : public DemoSwitchingTest {
protected:
    void TearDown() override {
        DemoSwitchingTest::TearDown();
        m_root.Services().gfxRenderer.reset();
    }
    // The mini-games that draw images of their own find a renderer.
    void UseImages() { m_root.Services().gfxRenderer = std::make_shared<TWalkRenderer>(); }

    // From the menu through the Lighthouse, the puzzle room, the hall and
    // the second tiles room into the mini-game; its "Scene.Game" of the
    // class, running.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheGame(const char* switcher, const char* hierarchy) {
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToTilesRoom2", nullptr, "TilesRoom2", true});
        if (::testing::Test::HasFatalFailure() || CurrentName(*m_project) != "TilesRoom2")
            return nullptr;
        TakeStep({switcher, nullptr, hierarchy, true});
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        auto game = SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
        if (game) {
            EXPECT_TRUE(game->IsActive()) << hierarchy;
        }
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return m_input ? game : nullptr;
    }
    // Frames until the finished puzzle's way back has led to the room, whose
    // mark of the puzzle then shows.
    void ExpectBackWithTheMark(const char* mark) {
        for (int frame = 0; frame < 300 && CurrentName(*m_project) != "TilesRoom2"; ++frame)
            m_project->Update(1.0 / 60);
        ASSERT_EQ(CurrentName(*m_project), "TilesRoom2");
        auto shown =
            SceneCast<CHierarchyObject2D>(m_project->GetCurrentHierarchy()->FindObject(std::string("Scene.") + mark));
        ASSERT_NE(shown, nullptr) << mark;
        EXPECT_TRUE(shown->IsVisibleFlagSet()) << mark;
    }
    void Click(const vec2& at) { RoadClick(*m_project, *m_input, at); }
    // The walks, saved half-way when the case asks for it.
    void MakeTheReliefWhole();
    void TradeTheSnowdomeFaces();
    void SortTheTwinNeighbours();
    void DragTheTwinSimilarHome();

    std::shared_ptr<CNewInput> m_input;
};

// The relief's pieces brought home one cell after another, each by a drag
// from the piece's cell onto the cell where it belongs.
TEST_F(DemoSwitchingTilesRoom2Test, TheReliefIsMadeWholeByDrags) { MakeTheReliefWhole(); }

// The snow dome's faces traded by clicks along the fewest exchanges that
// put every design on its side.
TEST_F(DemoSwitchingTilesRoom2Test, TheSnowdomeFacesAreTradedByClicks) { TradeTheSnowdomeFaces(); }

// The engine library's swap-neighbours board sorted along a snake of its
// cells (each two in a row of it neighbours), by clicks.
TEST_F(DemoSwitchingTilesRoom2Test, TheTwinNeighboursAreSortedByClicks) { SortTheTwinNeighbours(); }

// The engine library's swap-similar board played back by the search's
// answer, by drags.
TEST_F(DemoSwitchingTilesRoom2Test, TheTwinSimilarTilesAreDraggedHome) { DragTheTwinSimilarHome(); }

// The same with the game saved through the menu part-way and resumed: the
// pieces stand where they were left and the board is put right to its end.
using DemoTilesRoom2HalfWayTest = THalfWaySaved<DemoSwitchingTilesRoom2Test>;

TEST_P(DemoTilesRoom2HalfWayTest, TheReliefSavedHalfWholeIsResumedAndMadeWhole) { MakeTheReliefWhole(); }

TEST_P(DemoTilesRoom2HalfWayTest, TheSnowdomeSavedAfterTheFirstTradeIsResumedAndTraded) { TradeTheSnowdomeFaces(); }

TEST_P(DemoTilesRoom2HalfWayTest, TheTwinNeighboursSavedHalfSortedAreResumedAndSorted) { SortTheTwinNeighbours(); }

TEST_P(DemoTilesRoom2HalfWayTest, TheTwinSimilarSavedHalfHomeAreResumedAndDraggedHome) { DragTheTwinSimilarHome(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoTilesRoom2HalfWayTest);

void DemoSwitchingTilesRoom2Test::MakeTheReliefWhole() {
    UseImages();
    auto game = EnterTheGame<CReliefMinigame>("ReliefPuzzle", "Relief");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    RoadFrames(project, 90);
    ASSERT_EQ(game->GetPieces().size(), 9u);
    ASSERT_FALSE(game->IsSolved()) << "the start mixes the pieces";
    const vec2 corner = game->GetWorldPosition();
    auto middle = [&](int32_t c, int32_t r) {
        return vec2{corner.x + (static_cast<float>(c) + 0.5f) * game->CellWidth(),
                    corner.y + (static_cast<float>(r) + 0.5f) * game->CellHeight()};
    };
    // Where each piece stands, in list order.
    auto cells = [&] {
        std::vector<std::pair<int32_t, int32_t>> at;
        for (const auto& piece : game->GetPieces())
            at.emplace_back(ReliefCellIndex(piece->position.x, game->CellWidth()),
                            ReliefCellIndex(piece->position.y, game->CellHeight()));
        return at;
    };
    int drags = 0;
    for (size_t i = 0; i < 9; ++i) {
        const auto piece = game->GetPieces()[i];
        const int32_t c = ReliefCellIndex(piece->position.x, game->CellWidth());
        const int32_t r = ReliefCellIndex(piece->position.y, game->CellHeight());
        if (c == piece->column && r == piece->row)
            continue;
        ASSERT_FALSE(game->IsFinished());
        RoadDrag(project, *m_input, middle(c, r), middle(piece->column, piece->row));
        RoadFrames(project, 60);
        if (m_saveHalfWay && ++drags == 2) {
            const auto before = cells();
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            RoadFrames(project, 30);
            ASSERT_EQ(game->GetPieces().size(), 9u);
            EXPECT_EQ(cells(), before) << "the pieces stand where they were left";
            EXPECT_FALSE(game->IsSolved());
        }
    }
    EXPECT_TRUE(game->IsFinished());
    ExpectBackWithTheMark("ReliefPuzzleSolved");
}

void DemoSwitchingTilesRoom2Test::TradeTheSnowdomeFaces() {
    auto game = EnterTheGame<CSnowdomeMinigame>("SnowdomePuzzle", "Snowdome");
    ASSERT_NE(game, nullptr);
    auto elements = game->GetElements();
    ASSERT_EQ(elements.size(), 6u);
    std::map<const CSnowdomeElement*, size_t> index;
    for (size_t i = 0; i < elements.size(); ++i)
        index[elements[i].get()] = i;
    // Each face's design as the orientation it belongs to, and the pairs
    // that may trade.
    std::vector<int32_t> start;
    for (const auto& element : elements) {
        auto set = game->FindTextureSet(element->GetTextureName(), element->m_partType);
        ASSERT_NE(set, nullptr) << element->GetName();
        start.push_back(set->m_solutionFor);
    }
    std::vector<std::pair<size_t, size_t>> links;
    for (size_t i = 0; i < elements.size(); ++i) {
        std::vector<std::shared_ptr<CSnowdomeElement>> near;
        game->GetNeighbours(*elements[i], near);
        for (const auto& other : near)
            if (index[other.get()] > i)
                links.emplace_back(i, index[other.get()]);
    }
    ASSERT_EQ(links.size(), 8u);
    auto solved = [&](const std::vector<int32_t>& state) {
        for (size_t i = 0; i < elements.size(); ++i)
            if (state[i] != elements[i]->m_partType)
                return false;
        return true;
    };
    ASSERT_FALSE(solved(start)) << "the first entry mixes the faces";
    std::map<std::vector<int32_t>, std::pair<std::vector<int32_t>, std::pair<size_t, size_t>>> came{
        {start, {start, {0, 0}}}};
    std::deque<std::vector<int32_t>> open{start};
    std::vector<std::pair<size_t, size_t>> plan;
    while (!open.empty()) {
        std::vector<int32_t> at = open.front();
        open.pop_front();
        if (solved(at)) {
            for (; at != start; at = came[at].first)
                plan.insert(plan.begin(), came[at].second);
            break;
        }
        for (const auto& link : links) {
            std::vector<int32_t> next = at;
            std::swap(next[link.first], next[link.second]);
            if (came.emplace(next, std::make_pair(at, link)).second)
                open.push_back(next);
        }
    }
    ASSERT_FALSE(plan.empty());
    // Each face's design, in list order.
    auto designs = [&] {
        std::vector<std::string> names;
        for (const auto& element : game->GetElements())
            names.push_back(element->GetTextureName());
        return names;
    };
    for (size_t step = 0; step < plan.size(); ++step) {
        if (m_saveHalfWay && step == 1) {
            const auto before = designs();
            elements.clear();
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            elements = game->GetElements();
            ASSERT_EQ(elements.size(), 6u);
            EXPECT_EQ(designs(), before) << "the faces show what they showed";
        }
        const auto [a, b] = plan[step];
        ASSERT_FALSE(game->IsFinished());
        Click(MiddleOf(*elements[a]));
        EXPECT_TRUE(elements[a]->IsSelected());
        EXPECT_TRUE(elements[b]->IsCandidate());
        Click(MiddleOf(*elements[b]));
    }
    EXPECT_TRUE(game->IsFinished());
    ExpectBackWithTheMark("SnowdomePuzzleSolved");
}

void DemoSwitchingTilesRoom2Test::SortTheTwinNeighbours() {
    auto game = EnterTheGame<CSwapNeighboursMinigame>("TwinNeighboursPuzzle", "TwinNeighbours");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    ASSERT_FALSE(game->IsSolved());
    std::vector<vec2> snake;
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 3; ++i)
            snake.push_back(vec2{100.0f * static_cast<float>(r % 2 == 0 ? i : 2 - i), 100.0f * static_cast<float>(r)});
    auto rank = [&](const CSwapNeighboursPiece& piece) {
        return std::find(snake.begin(), snake.end(), piece.m_correctLocation) - snake.begin();
    };
    const vec2 origin = game->GetWorldPosition();
    // Each piece's cell, in list order.
    auto cells = [&] {
        std::vector<vec2> at;
        for (const auto& piece : game->GetElements())
            at.push_back(piece->GetPosition());
        return at;
    };
    int swaps = 0;
    for (int rounds = 0; rounds < 20 && !game->IsFinished(); ++rounds)
        for (size_t k = 0; k + 1 < snake.size() && !game->IsFinished(); ++k) {
            if (m_saveHalfWay && swaps == 2) {
                ++swaps;
                const auto before = cells();
                game = HalfWay(game);
                ASSERT_NE(game, nullptr);
                EXPECT_EQ(cells(), before) << "the pieces stand where they were left";
                EXPECT_FALSE(game->IsSolved());
            }
            auto a = game->FindElementAt(snake[k].x, snake[k].y);
            auto b = game->FindElementAt(snake[k + 1].x, snake[k + 1].y);
            if (!a || !b || rank(*a) < rank(*b))
                continue;
            Click(vec2{origin.x + snake[k].x, origin.y + snake[k].y});
            Click(vec2{origin.x + snake[k + 1].x, origin.y + snake[k + 1].y});
            ++swaps;
            for (int frame = 0; frame < 120 && (a->IsMoving() || b->IsMoving()); ++frame)
                project.Update(1.0 / 60);
        }
    EXPECT_TRUE(game->IsSolved());
    EXPECT_TRUE(game->IsFinished());
    ExpectBackWithTheMark("TwinNeighboursPuzzleSolved");
}

void DemoSwitchingTilesRoom2Test::DragTheTwinSimilarHome() {
    auto game = EnterTheGame<CSwapSimilarMinigame>("TwinSimilarPuzzle", "TwinSimilar");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    auto swaps = SwapSimilarSearch::Solve(*game);
    ASSERT_TRUE(swaps.has_value());
    ASSERT_FALSE(swaps->empty()) << "the first start shuffles";
    // Each piece's cell, in list order.
    auto cells = [&] {
        std::vector<vec2> at;
        for (const auto& piece : game->GetElements())
            at.push_back(piece->GetCellPosition());
        return at;
    };
    const size_t half = swaps->size() / 2;
    bool saved = !m_saveHalfWay || half == 0;
    for (size_t step = 0; step < swaps->size(); ++step) {
        if (!saved && step == half) {
            saved = true;
            // Resumed with the pieces where they were left: the rest of the
            // way is searched again on the resumed board.
            const auto before = cells();
            const size_t left = swaps->size() - step;
            swaps.reset();
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(cells(), before) << "the pieces stand where they were left";
            swaps = SwapSimilarSearch::Solve(*game);
            ASSERT_TRUE(swaps.has_value());
            EXPECT_EQ(swaps->size(), left);
            step = 0;
            if (swaps->empty())
                break;
        }
        const auto [a, b] = (*swaps)[step];
        ASSERT_FALSE(game->IsFinished());
        RoadDrag(project, *m_input, a->GetWorldPosition(), b->GetWorldPosition());
        for (int frame = 0; frame < 120 && (a->IsMoving() || b->IsMoving()); ++frame)
            project.Update(1.0 / 60);
    }
    EXPECT_TRUE(game->IsFinished());
    ExpectBackWithTheMark("TwinSimilarPuzzleSolved");
}

} // namespace DemoTilesRoom2WalkTest_
} // namespace Orvex
