// The demo's walk from the mini-game hall into the paths room, where each
// puzzle is solved by synthetic input as a player would: the route dragged
// over the map, the map walked by clicks on its move tiles, the ships sailed
// home by clicks and a drag, the balls rolled onto their rings by clicks on
// balls and arrows, the balls dropped by a shift button and a row dragged.
// Each finish leads back to the paths room.
#include "DemoWalkSupport.h"

#include "game/project/Project.h"
#include "input/NewInput.h"
#include "minigames/paths/BallDropMinigame.h"
#include "minigames/paths/FindPathMinigame.h"
#include "minigames/paths/HarborMinigame.h"
#include "minigames/paths/MapMinigame.h"
#include "minigames/paths/Pathpoint.h"
#include "minigames/paths/RollingBallsMinigame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoSwitchingPathsTest : public DemoSwitchingTest {
protected:
    // Through the paths room's switcher into the mini-game; its "Scene.Game"
    // of the class.
    template <class TGame>
    std::shared_ptr<TGame> EnterThePathsGame(const char* switcher, const char* hierarchy) {
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToPathsRoom", nullptr, "PathsRoom", true});
        TakeStep({switcher, nullptr, hierarchy, true});
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // Frames (at most four seconds) until the way back has led to the paths
    // room; whether it did.
    bool BackInThePathsRoom() {
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != "PathsRoom"; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == "PathsRoom";
    }
    // A press at the first point, the pointer carried through the others in
    // steps of at most 8 pixels, a frame each, and the release at the last.
    void DragThrough(const std::vector<vec2>& corners) {
        m_input->GetQueue()->OnMove(corners.front(), 0);
        RoadFrames(*m_project, 1);
        m_input->GetQueue()->OnButtonDown(corners.front(), 0, 0);
        RoadFrames(*m_project, 1);
        for (size_t i = 1; i < corners.size(); ++i) {
            const vec2 a = corners[i - 1], b = corners[i];
            const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 8.0f));
            for (int k = 1; k <= steps; ++k) {
                m_input->GetQueue()->OnMove(vec2::Lerp(a, b, static_cast<float>(k) / static_cast<float>(steps)), 0);
                RoadFrames(*m_project, 1);
            }
        }
        m_input->GetQueue()->OnButtonUp(corners.back(), 0, 0);
        RoadFrames(*m_project, 1);
    }
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingPathsTest, TheRouteDraggedOverTheMapFindsThePathAndItsFinishLeadsBack) {
    auto game = EnterThePathsGame<CFindPathMinigame>("FindPathPuzzle", "FindPath");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    EXPECT_EQ(game->GetPathpoints().size(), 6u);
    auto at = [&](const char* name) {
        auto point = SceneCast<CPathpoint>(game->FindChild(name));
        return point ? point->GetWorldPosition() : vec2{};
    };
    // Into the dead end and let go: the trail falls back to the first
    // checkpoint, where the next drag starts.
    DragThrough({at("S"), at("K1"), at("A"), at("D")});
    EXPECT_EQ(game->GetRestartPoint().get(), game->FindChild("K1").get());
    EXPECT_EQ(game->GetReachedCheckpoints().size(), 1u);
    EXPECT_EQ(game->GetCommittedRoute().size(), 1u);
    EXPECT_TRUE(game->GetPendingRoute().empty()) << "the way into the dead end is gone";
    EXPECT_FALSE(game->IsFinished());
    DragThrough({at("K1"), at("A"), at("K2")});
    EXPECT_EQ(game->GetCommittedRoute().size(), 3u);
    EXPECT_EQ(game->GetReachedCheckpoints().size(), 2u);
    DragThrough({at("K2"), at("E")});
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInThePathsRoom());
}

TEST_F(DemoSwitchingPathsTest, TheMapIsWalkedByClicksOnItsMoveTilesAndItsFinishLeadsBack) {
    auto game = EnterThePathsGame<CMapMinigame>("MapWalkPuzzle", "MapWalk");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    EXPECT_EQ(game->GetDestinations().size(), 2u);
    EXPECT_EQ(game->GetCellSize().x, 100.0f);
    for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}) {
        RoadClick(*m_project, *m_input, game->FieldToWorld(x, y));
        RoadFrames(*m_project, 30);
        EXPECT_EQ(game->m_curPos, (vec2{static_cast<float>(x), static_cast<float>(y)})) << x << ":" << y;
    }
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInThePathsRoom());
}

TEST_F(DemoSwitchingPathsTest, TheShipsSailHomeByClicksAndADragAndTheFinishLeadsBack) {
    auto game = EnterThePathsGame<CHarborMinigame>("HarbourPuzzle", "HarbourPuzzle");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    EXPECT_EQ(game->GetHarbors().size(), 3u);
    auto red = SceneCast<CHarborMGShip>(game->FindChild("Red"));
    auto blue = SceneCast<CHarborMGShip>(game->FindChild("Blue"));
    auto h1 = SceneCast<CHarbor>(game->FindChild("H1"));
    ASSERT_TRUE(red && blue && h1);
    auto sailed = [&](const std::shared_ptr<CHarborMGShip>& ship) {
        for (int frame = 0; frame < 600 && ship->IsSailing(); ++frame)
            RoadFrames(*m_project, 1);
        return !ship->IsSailing();
    };
    RoadClick(*m_project, *m_input, red->GetWorldPosition());
    EXPECT_TRUE(sailed(red));
    EXPECT_EQ(red->GetCurrentHarbor().get(), game->FindChild("H2").get());
    // The blue ship dragged most of the way to the left harbour.
    const vec2 from = blue->GetWorldPosition(), to = h1->GetWorldPosition();
    DragThrough({from, vec2::Lerp(from, to, 0.8f)});
    EXPECT_TRUE(sailed(blue));
    EXPECT_EQ(blue->GetCurrentHarbor(), h1);
    RoadClick(*m_project, *m_input, red->GetWorldPosition());
    EXPECT_TRUE(sailed(red));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInThePathsRoom());
}

// A generated piece: the child of that name of the game's group.
template <class T>
std::shared_ptr<T> GeneratedPiece(const CHierarchyObject& game, const char* group, const char* name) {
    std::shared_ptr<IHierarchyObject> parent = game.FindChild(group);
    return parent ? SceneCast<T>(parent->FindChild(name)) : nullptr;
}

// The middle of the object's box from its position, its pivot left out.
vec2 MiddleOfBox(CHierarchyObject2D& object) {
    const vec2 at = object.GetWorldPosition();
    return vec2{at.x + object.GetWidth() / 2.0f, at.y + object.GetHeight() / 2.0f};
}

TEST_F(DemoSwitchingPathsTest, TheBallsRollOntoTheirRingsByClicksAndTheFinishLeadsBack) {
    auto game = EnterThePathsGame<CRollingBallsMinigame>("RollingBallsPuzzle", "RollingBalls");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    EXPECT_EQ(game->GetBalls().size(), 2u);
    auto roll = [&](const char* ball, const char* button) {
        auto piece = GeneratedPiece<CRBBall>(*game, "Balls", ball);
        ASSERT_TRUE(piece) << ball;
        if (game->GetSelectedBall() != piece)
            RoadClick(*m_project, *m_input, MiddleOfBox(*piece));
        auto arrow = GeneratedPiece<CRBMoveButton>(*game, "MoveButtons", button);
        ASSERT_TRUE(arrow && arrow->IsVisibleFlagSet()) << button;
        RoadClick(*m_project, *m_input, MiddleOfBox(*arrow));
        for (int frame = 0; frame < 240 && game->IsRolling(); ++frame)
            RoadFrames(*m_project, 1);
        EXPECT_FALSE(game->IsRolling());
    };
    roll("Ball9", "MoveButton_Right");
    EXPECT_EQ(GeneratedPiece<CRBBall>(*game, "Balls", "Ball9")->m_column, 5);
    EXPECT_FALSE(game->IsFinished());
    roll("Ball17", "MoveButton_Down");
    roll("Ball17", "MoveButton_Right");
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInThePathsRoom());
}

TEST_F(DemoSwitchingPathsTest, TheBallsDropByAShiftButtonAndADraggedRowAndTheFinishLeadsBack) {
    auto game = EnterThePathsGame<CBallDropMinigame>("BallDropPuzzle", "BallDrop");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    EXPECT_EQ(game->GetRowCount(), 3u);
    auto rest = [&] {
        for (int frame = 0; frame < 240 && game->IsBusy(); ++frame)
            RoadFrames(*m_project, 1);
        return !game->IsBusy();
    };
    ASSERT_TRUE(rest());
    auto button = GeneratedPiece<CBDControllButton>(*game, "Buttons", "ControllButtonR1");
    ASSERT_TRUE(button);
    // The arrow shows the board's arrow picture, blended as the board is.
    std::string arrow;
    button->FindProperty("Texture Name (up)", "")->GetString(arrow);
    EXPECT_EQ(arrow, "shift_arrow.png");
    int32_t blend = 0;
    button->FindProperty("Alpha Blend Mode", "")->GetInt(blend);
    EXPECT_EQ(blend, 1);
    RoadClick(*m_project, *m_input, MiddleOfBox(*button));
    EXPECT_TRUE(rest());
    EXPECT_EQ(GeneratedPiece<CBDBall>(*game, "Balls", "Ball0")->m_currentRow, 2);
    EXPECT_FALSE(game->IsFinished());
    // The middle row dragged half a cell to the right snaps one cell on.
    auto row = GeneratedPiece<CBDBlocksRow>(*game, "Rows", "Row1");
    ASSERT_TRUE(row);
    // Pressed on a block, clear of the ball the row carries.
    const vec2 from{MiddleOfBox(*row).x + 32.0f, MiddleOfBox(*row).y};
    DragThrough({from, vec2{from.x + game->m_blockSize / 2.0f, from.y}});
    EXPECT_TRUE(rest());
    EXPECT_EQ(row->m_currentShift, 2);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInThePathsRoom());
}

} // namespace
} // namespace Orvex
