// The demo's walk from the mini-game hall through the gears room into the
// second gears room, where the path-point puzzles are solved as a player
// would, through the input queue: the ball steered to the gate, the gear
// turned by its buttons until the gate opens and the ball steered on to
// the end; the blocks dragged and carried round by the rotator onto their
// outlines; the icons turned on until each stands on its own place. Each
// finish leads back to the second gears room.
#include "DemoWalkSupport.h"

#include "game/project/Project.h"
#include "input/NewInput.h"
#include "minigames/gears/BlocksMinigame.h"
#include "minigames/gears/GearsMinigame.h"
#include "minigames/gears/RotatingIconsMinigame.h"
#include "minigames/paths/Pathpoint.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoSwitchingPathPointGearsTest : public DemoSwitchingTest {
protected:
    template <class TGame>
    std::shared_ptr<TGame> EnterTheRoom2Game(const char* switcher, const char* hierarchy) {
        return EnterTheGearsRoomGame<TGame>(switcher, hierarchy, m_input, true);
    }
    vec2 PointAt(CBaseMinigame& game, const char* name) {
        auto point = SceneCast<CPathpoint>(game.FindChild(name));
        return point ? point->GetWorldPosition() : vec2{};
    }
    // The walks, saved half-way when the case asks for it.
    void SteerTheBall();
    void CarryTheBlocks();
    void TurnTheIcons();
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingPathPointGearsTest, TheBallIsSteeredThroughTheOpenedGateToTheEndAndTheFinishLeadsBack) {
    SteerTheBall();
}

TEST_F(DemoSwitchingPathPointGearsTest, TheBlocksAreDraggedAndCarriedOntoTheirOutlinesAndTheFinishLeadsBack) {
    CarryTheBlocks();
}

TEST_F(DemoSwitchingPathPointGearsTest, TheIconsAreTurnedOntoTheirOwnPlacesAndTheFinishLeadsBack) { TurnTheIcons(); }

// The same with the game saved through the menu part-way and resumed.
using DemoPathPointGearsHalfWayTest = THalfWaySaved<DemoSwitchingPathPointGearsTest>;

TEST_P(DemoPathPointGearsHalfWayTest, TheBallSavedAtTheGateIsResumedAndSteeredToTheEnd) { SteerTheBall(); }

TEST_P(DemoPathPointGearsHalfWayTest, TheBlocksSavedHalfCarriedAreResumedAndCarriedHome) { CarryTheBlocks(); }

TEST_P(DemoPathPointGearsHalfWayTest, TheIconsSavedAfterTheFirstTurnAreResumedAndTurned) { TurnTheIcons(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoPathPointGearsHalfWayTest);

void DemoSwitchingPathPointGearsTest::SteerTheBall() {
    auto game = EnterTheRoom2Game<CGearsMinigame>("GearsPuzzle", "Gears");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto ball = game->m_ball.lock();
    ASSERT_NE(ball, nullptr);
    const vec2 start = ball->GetWorldPosition();
    const vec2 end = PointAt(*game, "E");
    const vec2 gate = PointAt(*game, "B");
    m_input->GetQueue()->OnMove(end, 0);
    RoadFrames(*m_project, 360);
    EXPECT_NEAR(ball->GetWorldPosition().x, gate.x, 1.0f) << "the gate holds the ball";
    EXPECT_FALSE(game->IsFinished());
    if (m_saveHalfWay) {
        ball.reset();
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        ball = game->m_ball.lock();
        ASSERT_NE(ball, nullptr);
        // The ball rolls after the pointer from where it was saved, on its
        // way to the gate: it is not put back on the start, and the gate,
        // still shut, holds it again.
        EXPECT_GT(ball->GetWorldPosition().x, start.x + 100.0f) << "not back on the start";
        EXPECT_TRUE(SceneCast<CPathpoint>(game->FindChild("B"))->IsBlocked());
        m_input->GetQueue()->OnMove(end, 0);
        RoadFrames(*m_project, 240);
        EXPECT_NEAR(ball->GetWorldPosition().x, gate.x, 1.0f) << "the gate holds the ball again";
        EXPECT_FALSE(game->IsFinished());
    }
    auto left = CurrentWidget("Scene.TurnLeft");
    ASSERT_NE(left, nullptr);
    for (int turn = 0; turn < 2; ++turn) {
        RoadClick(*m_project, *m_input, MiddleOf(*left));
        RoadFrames(*m_project, 45);
    }
    auto point = SceneCast<CPathpoint>(game->FindChild("B"));
    EXPECT_FALSE(point->IsBlocked()) << "the gear points down: the gate is open";
    m_input->GetQueue()->OnMove(end, 0);
    for (int frame = 0; frame < 600 && !game->IsFinished(); ++frame)
        RoadFrames(*m_project, 1);
    ExpectFinishedAndBackIn(*game, "GearsRoom2", 180);
}

void DemoSwitchingPathPointGearsTest::CarryTheBlocks() {
    auto game = EnterTheRoom2Game<CBlocksMinigame>("BlocksPuzzle", "Blocks");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto red = SceneCast<CBlock>(game->FindChild("Red"));
    auto rotator = SceneCast<CBlocksRotator>(game->FindChild("Rotator"));
    ASSERT_TRUE(red && rotator);
    RoadDragThrough(*m_project, *m_input, {PointAt(*game, "P2"), PointAt(*game, "Left")});
    EXPECT_TRUE(red->IsAtPathpoint(SceneCast<CPathpoint>(game->FindChild("Left")).get()));
    if (m_saveHalfWay) {
        red.reset();
        rotator.reset();
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        red = SceneCast<CBlock>(game->FindChild("Red"));
        rotator = SceneCast<CBlocksRotator>(game->FindChild("Rotator"));
        ASSERT_TRUE(red && rotator);
        EXPECT_TRUE(red->IsAtPathpoint(SceneCast<CPathpoint>(game->FindChild("Left")).get()))
            << "the red block is back on the left";
    }
    // Two quarter turns carry the red block from the left to the right,
    // upside down.
    for (int turn = 0; turn < 2; ++turn) {
        RoadClick(*m_project, *m_input, rotator->GetWorldPosition());
        RoadFrames(*m_project, 45);
    }
    EXPECT_TRUE(red->IsAtPathpoint(SceneCast<CPathpoint>(game->FindChild("Right")).get()));
    RoadDragThrough(*m_project, *m_input, {PointAt(*game, "Right"), PointAt(*game, "P3")});
    EXPECT_FALSE(game->IsFinished());
    RoadDragThrough(*m_project, *m_input, {PointAt(*game, "P1"), PointAt(*game, "P2")});
    ExpectFinishedAndBackIn(*game, "GearsRoom2", 180);
}

void DemoSwitchingPathPointGearsTest::TurnTheIcons() {
    auto game = EnterTheRoom2Game<CRotatingIconsMinigame>("IconsPuzzle", "RotatingIcons");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto turn = CurrentWidget("Scene.Game.Turn");
    ASSERT_NE(turn, nullptr);
    for (int click = 0; click < 2; ++click) {
        if (m_saveHalfWay && click == 1) {
            turn.reset();
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            turn = CurrentWidget("Scene.Game.Turn");
            ASSERT_NE(turn, nullptr);
            EXPECT_FALSE(game->AreAllPointsCorrect());
        }
        EXPECT_FALSE(game->IsFinished());
        RoadClick(*m_project, *m_input, MiddleOf(*turn));
        RoadFrames(*m_project, 75);
    }
    EXPECT_TRUE(game->AreAllPointsCorrect());
    ExpectFinishedAndBackIn(*game, "GearsRoom2", 180);
}

} // namespace
} // namespace Orvex
