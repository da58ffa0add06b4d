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
    std::shared_ptr<TGame> EnterTheRoom2Game(const char* switcher, const char* hierarchy)
    {
        return EnterTheGearsRoomGame<TGame>(switcher, hierarchy, m_input, true);
    }
    vec2 PointAt(CBaseMinigame& game, const char* name)
    {
        auto point = SceneCast<CPathpoint>(game.FindChild(name));
        return point ? point->GetWorldPosition() : vec2{};
    }
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingPathPointGearsTest, TheBallIsSteeredThroughTheOpenedGateToTheEndAndTheFinishLeadsBack)
{
    auto game = EnterTheRoom2Game<CGearsMinigame>("GearsPuzzle", "Gears");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto ball = game->m_ball.lock();
    ASSERT_NE(ball, nullptr);
    const vec2 end = PointAt(*game, "E");
    const vec2 gate = PointAt(*game, "B");
    m_input->GetQueue()->OnMove(end, 0);
    RoadFrames(*m_project, 360);
    EXPECT_NEAR(ball->GetWorldPosition().x, gate.x, 1.0f) << "the gate holds the ball";
    EXPECT_FALSE(game->IsFinished());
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

TEST_F(DemoSwitchingPathPointGearsTest, TheBlocksAreDraggedAndCarriedOntoTheirOutlinesAndTheFinishLeadsBack)
{
    auto game = EnterTheRoom2Game<CBlocksMinigame>("BlocksPuzzle", "Blocks");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto red = SceneCast<CBlock>(game->FindChild("Red"));
    auto rotator = SceneCast<CBlocksRotator>(game->FindChild("Rotator"));
    ASSERT_TRUE(red && rotator);
    RoadDragThrough(*m_project, *m_input, {PointAt(*game, "P2"), PointAt(*game, "Left")});
    EXPECT_TRUE(red->IsAtPathpoint(SceneCast<CPathpoint>(game->FindChild("Left")).get()));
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

TEST_F(DemoSwitchingPathPointGearsTest, TheIconsAreTurnedOntoTheirOwnPlacesAndTheFinishLeadsBack)
{
    auto game = EnterTheRoom2Game<CRotatingIconsMinigame>("IconsPuzzle", "RotatingIcons");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto turn = CurrentWidget("Scene.Game.Turn");
    ASSERT_NE(turn, nullptr);
    for (int click = 0; click < 2; ++click) {
        EXPECT_FALSE(game->IsFinished());
        RoadClick(*m_project, *m_input, MiddleOf(*turn));
        RoadFrames(*m_project, 75);
    }
    EXPECT_TRUE(game->AreAllPointsCorrect());
    ExpectFinishedAndBackIn(*game, "GearsRoom2", 180);
}

} // namespace
} // namespace Orvex
