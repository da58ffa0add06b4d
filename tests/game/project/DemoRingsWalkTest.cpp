// The demo's walk from the mini-game hall into the gears room and on into
// its rings and intersecting circles: the rings are dragged round their
// centre from their shuffle until they snap home, and the circles are turned
// a place each by drags along their rings until every piece is home. Each
// finish leads back to the gears room.
#include "DemoWalkSupport.h"

#include "../../minigames/gears/ArcPath.h"

#include "game/project/Project.h"
#include "input/NewInput.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/gears/IntersectingCircles.h"
#include "minigames/gears/RingsMinigame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoSwitchingRingsTest : public DemoSwitchingTest {
protected:
    template <class TGame>
    std::shared_ptr<TGame> EnterTheGearsGame(const char* switcher, const char* hierarchy)
    {
        auto game = EnterTheHallGame<TGame>("ToGearsRoom", "GearsRoom", switcher, hierarchy);
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return m_input ? game : nullptr;
    }
    // A press on the circle of the radius round the centre at the bearing
    // (clockwise from the top), the pointer carried along it by the angle
    // in steps of about 0.05 rad, a frame each, and the release. The pointer
    // first swings back by a quarter turn and then forward, as a player's
    // does: a turn of a few pixels alone is taken for a click.
    void DragRound(const vec2& centre, float radius, float from, float angle)
    {
        const float swing = std::copysign(0.4f, angle);
        std::vector<vec2> path = GearsTest::ArcPath(centre, radius, from, -swing, 0.05f);
        const std::vector<vec2> forward = GearsTest::ArcPath(centre, radius, from - swing, angle + swing, 0.05f);
        path.insert(path.end(), forward.begin() + 1, forward.end());
        RoadDragThrough(*m_project, *m_input, path);
        RoadFrames(*m_project, 2);
    }
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingRingsTest, TheRingsAreDraggedHomeSnapAndTheFinishLeadsBack)
{
    auto game = EnterTheGearsGame<CRingsMinigame>("RingsPuzzle", "Rings");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetRings().size(), 3u);
    EXPECT_FALSE(game->CheckAngles(game->m_ringAngleTolerance));
    // Widest first, each dragged within its own band; the outer ring's
    // partner is turned afterwards.
    const float radii[] = {125.0f, 75.0f, 40.0f};
    for (size_t i = 0; i < 3; ++i) {
        const auto& ring = game->GetRings()[i].ring;
        // As a player does, the ring is dragged again while it is not home,
        // taken at another place each time (a first drag as the game comes
        // in may find it not yet taking one).
        for (int attempt = 0; attempt < 4; ++attempt) {
            const float rest = Angles::WrapHalfTurn(-ring->GetRotation());
            if (std::fabs(rest) < Angles::DegreesToRadians(5.0f))
                break;
            DragRound(ring->GetWorldPosition(), radii[i], 0.5f + 1.7f * static_cast<float>(attempt), rest);
        }
        EXPECT_LT(std::fabs(Angles::WrapHalfTurn(ring->GetRotation())), Angles::DegreesToRadians(10.0f))
            << ring->GetName();
    }
    for (int frame = 0; frame < 180 && !game->IsFinished(); ++frame)
        RoadFrames(*m_project, 1);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheRoom("GearsRoom"));
}

TEST_F(DemoSwitchingRingsTest, TheCirclesAreTurnedAPlaceEachUntilEveryPieceIsHomeAndTheFinishLeadsBack)
{
    auto game = EnterTheGearsGame<CIntersectingCirclesMinigame>("CirclesPuzzle", "Circles");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto left = game->CircleAt(0);
    auto right = game->CircleAt(1);
    ASSERT_TRUE(left && right && left->IsBuilt() && right->IsBuilt());
    ASSERT_EQ(game->GetAllConnections().size(), 2u);
    EXPECT_FALSE(left->IsSolved());
    EXPECT_FALSE(right->IsSolved());
    // The right circle a place clockwise, then the left one.
    for (const auto& circle : {right, left}) {
        DragRound(circle->GetWorldPosition(), circle->GetCircleRadius(), Angles::kPi, 0.6f);
        for (int frame = 0; frame < 60 && circle->IsTurning(); ++frame)
            RoadFrames(*m_project, 1);
        EXPECT_FALSE(circle->IsTurning());
    }
    EXPECT_TRUE(left->IsSolved());
    EXPECT_TRUE(right->IsSolved());
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheRoom("GearsRoom"));
}

} // namespace
} // namespace Orvex
