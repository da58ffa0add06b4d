// The find-path mini-game on the play fixture: a network of five points on
// the solution route (start, a bend, a checkpoint, a bend, the end) and a
// dead end off the checkpoint, traced by drags on the map panel through the
// input queue; the trail and checkpoint drawables, falling back to the last
// checkpoint, the way out of the corridor, skipping, and a saved game.
#include "../MinigamePlay.h"

#include "minigames/framework/SegmentGeometry.h"
#include "minigames/paths/FindPathMinigame.h"
#include "minigames/paths/Pathpoint.h"
#include "scene/scenarios/Scenario.h"

#include <cmath>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class FindPathTest : public MinigamePlay {
public:
    // Trail images are 20 wide at density 1: ten per 200-pixel link.
    static constexpr size_t kImagesPerLink = 10;

    // The board, saved and loaded so the points build their network, and
    // entered.
    std::shared_ptr<CFindPathMinigame> Board() {
        UseDrawables();
        auto game = Make<CFindPathMinigame>("CFindPathMinigame", "Game");
        game->SetWidth(800.0f);
        game->SetHeight(600.0f);
        auto map = Piece("Map", 0.0f, 0.0f, 800.0f, 600.0f, game);
        map->SetTexture("map.png");
        auto trail = Piece<CPanel>("Trail", 0.0f, 0.0f, 20.0f, 20.0f, game, "CPanel");
        trail->SetTexture("dot.png");
        auto flag = Piece<CPanel>("Flag", 0.0f, 0.0f, 30.0f, 30.0f, game, "CPanel");
        flag->SetTexture("flag.png");
        flag->SetPivot(vec2{15.0f, 30.0f});
        for (auto* panel : {trail.get(), flag.get()})
            panel->SetVisible(false);
        auto out = MakeScenario("Out", game, 1.0f, nullptr);
        struct Spot {
            const char* name;
            vec2 at;
            bool special;
        };
        const Spot spots[] = {{"S", {100, 100}, true}, {"P", {300, 100}, true}, {"K", {300, 300}, true},
                              {"Q", {500, 300}, true}, {"E", {500, 500}, true}, {"X", {100, 300}, false}};
        for (const Spot& spot : spots) {
            auto point = Make<CPathpoint>("CPathpoint", spot.name, game);
            point->SetPosition(spot.at);
            point->m_special = spot.special;
        }
        auto point = [&](const char* name) { return SceneCast<CPathpoint>(game->FindChild(name)); };
        point("S")->m_start = true;
        point("E")->m_end = true;
        point("K")->m_checkpoint = true;
        for (auto [from, to] : {std::pair{"S", "P"}, {"P", "K"}, {"K", "Q"}, {"Q", "E"}, {"K", "X"}})
            point(from)->m_successors.emplace_back(point(to));
        game->m_mapPanel = SceneCast<CPanel>(map);
        game->m_pathTexture = trail;
        game->m_checkpointTexture = flag;
        game->m_outOfMapScenario = out;
        auto loaded = SaveAndLoad(m_hierarchy);
        return Enter(loaded);
    }
    std::shared_ptr<CFindPathMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CFindPathMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        if (game) {
            RecordList(game, "OnFinished");
            game->Start();
        }
        return game;
    }
    vec2 At(const CFindPathMinigame& game, const char* name) const {
        auto point = SceneCast<CPathpoint>(game.FindChild(name));
        return point ? point->GetPosition() : vec2{};
    }
    // The pointer's way through the points, every 10 pixels.
    static std::vector<vec2> Through(const std::vector<vec2>& corners) {
        std::vector<vec2> path{corners.front()};
        for (size_t i = 1; i < corners.size(); ++i) {
            const vec2 a = corners[i - 1], b = corners[i];
            const int steps = std::max(1, static_cast<int>(DistanceBetween(a, b) / 10.0f));
            for (int k = 1; k <= steps; ++k)
                path.push_back(vec2::Lerp(a, b, static_cast<float>(k) / static_cast<float>(steps)));
        }
        return path;
    }
    std::vector<vec2> Route(const CFindPathMinigame& game, std::initializer_list<const char*> names) const {
        std::vector<vec2> corners;
        for (const char* name : names)
            corners.push_back(At(game, name));
        return Through(corners);
    }
    static std::string Name(const std::shared_ptr<CPathpoint>& point) { return point ? point->GetName() : "-"; }
};

TEST_F(FindPathTest, OneDragFromTheStartThroughTheCheckpointToTheEndFinishes) {
    auto game = Board();
    ASSERT_TRUE(game);
    EXPECT_EQ(Name(game->GetRestartPoint()), "S");
    EXPECT_EQ(game->GetPathpoints().size(), 6u);
    DragAlong(Route(*game, {"S", "P", "K", "Q", "E"}));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_EQ(game->GetCommittedRoute().size(), 2u) << "S-P and P-K, up to the checkpoint";
    EXPECT_EQ(game->GetPendingRoute().size(), 2u);
    EXPECT_EQ(game->GetTrailImageCount(), 4 * kImagesPerLink);
    EXPECT_EQ(game->GetCheckpointImageCount(), 1u);
}

TEST_F(FindPathTest, ADragEndedBetweenCheckpointsFallsBackToTheLastOne) {
    auto game = Board();
    ASSERT_TRUE(game);
    // Past the checkpoint, most of the way to Q, and let go.
    std::vector<vec2> way = Route(*game, {"S", "P", "K"});
    way.push_back(vec2{450.0f, 300.0f});
    DragAlong(way);
    EXPECT_FALSE(game->IsDragging());
    EXPECT_EQ(Name(game->GetRestartPoint()), "K");
    EXPECT_EQ(game->GetCommittedRoute().size(), 2u);
    EXPECT_TRUE(game->GetPendingRoute().empty());
    EXPECT_EQ(game->GetTrailImageCount(), 2 * kImagesPerLink) << "what was drawn after K is gone";
    // A drag from the start is refused now; one from the checkpoint goes on.
    DragAlong(Route(*game, {"S", "P"}));
    EXPECT_EQ(game->GetTrailImageCount(), 2 * kImagesPerLink);
    EXPECT_FALSE(game->IsFinished());
    // Back over a drawn link: the walk moves without drawing it twice.
    DragAlong(Route(*game, {"K", "P", "K", "Q", "E"}));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(game->GetTrailImageCount(), 4 * kImagesPerLink);
    EXPECT_EQ(game->GetReachedCheckpoints().size(), 1u);
}

TEST_F(FindPathTest, StrayingFromTheLinksEndsTheDragAndPlaysTheScenario) {
    auto game = Board();
    ASSERT_TRUE(game);
    auto out = SceneCast<CScenario>(game->FindChild("Out"));
    ASSERT_TRUE(out);
    std::vector<vec2> way = Route(*game, {"S", "P", "K"});
    way.push_back(vec2{330.0f, 330.0f});
    way.push_back(vec2{400.0f, 420.0f}); // far from K-Q, K-X and K-P
    way.push_back(vec2{500.0f, 300.0f}); // too late: the drag has ended
    DragAlong(way);
    EXPECT_TRUE(out->IsPlaying());
    EXPECT_EQ(Name(game->GetCurrentPoint()), "K");
    EXPECT_TRUE(game->GetPendingRoute().empty());
    EXPECT_FALSE(game->IsFinished());
}

TEST_F(FindPathTest, DistancesToALinkAndTheHalfwayRule) {
    struct Case {
        vec2 point, a, b;
        uint32_t distance;
    };
    const Case cases[] = {
        {{5, 7}, {0, 0}, {10, 0}, 7},      // beside the segment
        {{-3, 4}, {0, 0}, {10, 0}, 5},     // before its start
        {{13, 4}, {0, 0}, {10, 0}, 5},     // past its end
        {{3, 4}, {0, 0}, {0, 0}, 5},       // a segment of no length
        {{5, 39.9f}, {0, 0}, {10, 0}, 39}, // truncated
    };
    for (const Case& row : cases)
        EXPECT_EQ(CFindPathMinigame::DistanceToSegment(row.point, row.a, row.b), row.distance)
            << row.point.x << ":" << row.point.y;

    // Halfway between S and P the walk stays; a pixel on it advances. A drag
    // exactly at the corridor's half-width from S is refused, a little nearer
    // accepted.
    auto game = Board();
    ASSERT_TRUE(game);
    const vec2 s = At(*game, "S");
    DragAlong({vec2{s.x + 40.0f, s.y}, vec2{s.x + 100.0f, s.y}});
    EXPECT_EQ(Name(game->GetCurrentPoint()), "S");
    EXPECT_FALSE(game->IsDragging()) << "refused at 40";
    DragAlong({vec2{s.x + 39.5f, s.y}, vec2{s.x + 100.0f, s.y}});
    EXPECT_EQ(Name(game->GetCurrentPoint()), "S") << "exactly halfway";
    DragAlong({vec2{s.x + 39.5f, s.y}, vec2{s.x + 101.0f, s.y}});
    EXPECT_EQ(Name(game->GetCurrentPoint()), "P");
    EXPECT_EQ(game->GetTrailImageCount(), 0u) << "let go before the checkpoint";

    struct Density {
        float set;
        size_t images;
    };
    for (const Density& row : {Density{0.05f, 1}, Density{50.0f, 100}, Density{1.0f, 10}})
        EXPECT_EQ(CFindPathMinigame::TrailImageCount(200.0f, 20.0f / std::clamp(row.set, 0.1f, 10.0f)), row.images)
            << row.set;
    EXPECT_EQ(CFindPathMinigame::TrailImageCount(5.0f, 20.0f), 1u);
    EXPECT_EQ(CFindPathMinigame::TrailImageCount(0.0f, 20.0f), 0u);
}

TEST_F(FindPathTest, SkippingDrawsEverySpecialLinkOnceMarksTheCheckpointsAndFinishes) {
    auto game = Board();
    ASSERT_TRUE(game);
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_EQ(game->GetPendingRoute().size(), 4u) << "S-P, P-K, K-Q, Q-E, not K-X";
    EXPECT_EQ(game->GetTrailImageCount(), 4 * kImagesPerLink);
    EXPECT_EQ(game->GetCheckpointImageCount(), 1u);
    // Entered again when finished: the solution shows once more.
    auto back = SaveAndLoad(m_hierarchy);
    auto again = Enter(back);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(again->GetTrailImageCount(), 4 * kImagesPerLink);
}

TEST_F(FindPathTest, ASavedRunComesBackAtTheStartAndPlaysOnToTheFinish) {
    auto game = Board();
    ASSERT_TRUE(game);
    DragAlong(Route(*game, {"S", "P", "K"}));
    EXPECT_EQ(Name(game->GetRestartPoint()), "K");
    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = Enter(loaded);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsActive());
    EXPECT_EQ(Name(again->GetRestartPoint()), "S") << "the route is not kept";
    DragAlong(Route(*again, {"S", "P", "K", "Q", "E"}));
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

} // namespace
} // namespace MinigameTest
