// The demo's trap door walked by a player: from the code room into the
// trap door, where each sickle shows its home as a pale shadow; the player
// takes each sickle by its blade's tip and drags it round its pivot, the
// short way to its shadow, as a hand does (the pointer a few pixels in and
// out of the circle), the sickle following the pointer all the way; it
// slips home, and with all three home the lid opens, the way back leads to
// the code room and its mark of the trap door shows.
#include "DemoDrawnPlaces.h"

#include "minigames/framework/MinigameObject.h"
#include "minigames/locks/TrapDoorMinigame.h"

#include <cmath>
#include <string>

namespace Orvex {
namespace DemoTrapDoorWalkTest_ {

using namespace DemoWalk;

constexpr float kDegree = 3.1415927f / 180.0f;

// The angle of the point round the centre, in degrees clockwise on screen
// from the right.
float AngleRound(const vec2& centre, const vec2& point) {
    return std::atan2(point.y - centre.y, point.x - centre.x) / kDegree;
}

vec2 PointRound(const vec2& centre, float radius, float degrees) {
    return vec2{centre.x + radius * std::cos(degrees * kDegree), centre.y + radius * std::sin(degrees * kDegree)};
}

class DemoSwitchingTrapDoorTest : public DemoSwitchingTest {
protected:
    std::shared_ptr<CTrapDoorMinigame> EnterTheTrapDoor() {
        return EnterTheHallGame<CTrapDoorMinigame>({{"ToLockRoom", "LockRoom"}, {"ToCodeRoom", "CodeRoom"}},
                                                   "TrapDoorPuzzle", "TrapDoor");
    }
    // The point of a sickle's picture the player takes it by: its blade,
    // by the tip.
    static vec2 Blade(CHierarchyObject2D& sickle) {
        return DrawnPoint(sickle, vec2{sickle.GetWidth() - 6.0f, sickle.GetHeight() / 2.0f});
    }
    // The walk, saved half-way when the case asks for it.
    void TurnTheSicklesHome();
};

TEST_F(DemoSwitchingTrapDoorTest, EachSickleDraggedByItsBladeToItsShadowSlipsHomeAndTheLidOpens) {
    TurnTheSicklesHome();
}

// The same with the game saved through the menu with the first sickle home
// and resumed.
using DemoTrapDoorHalfWayTest = THalfWaySaved<DemoSwitchingTrapDoorTest>;

TEST_P(DemoTrapDoorHalfWayTest, TheFirstSickleSavedHomeStaysAndTheOthersFollow) { TurnTheSicklesHome(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoTrapDoorHalfWayTest);

void DemoSwitchingTrapDoorTest::TurnTheSicklesHome() {
    std::shared_ptr<CTrapDoorMinigame> game = EnterTheTrapDoor();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    CProject& project = *m_project;
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(game->GetSickleImages().size(), 3u);

    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        if (m_saveHalfWay && n == 1) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            ASSERT_EQ(game->GetSickleImages().size(), 3u);
            EXPECT_TRUE(game->IsDocked(0)) << "home as saved";
        }
        std::shared_ptr<CMinigameObject> sickle = game->GetSickleImages()[n];
        auto home = CurrentWidget(("Scene.Homes.Home" + std::to_string(n + 1)).c_str());
        ASSERT_NE(home, nullptr) << "the sickle's home is shown";
        EXPECT_TRUE(home->IsVisibleFlagSet());
        const vec2 pivot = sickle->GetWorldPosition();
        const vec2 blade = Blade(*sickle);
        const float radius = std::hypot(blade.x - pivot.x, blade.y - pivot.y);
        const float from = AngleRound(pivot, blade);
        float turn = AngleRound(pivot, Blade(*home)) - from;
        turn = std::remainder(turn, 360.0f);
        // Round the pivot in steps of 4 degrees, a frame each, up to 5
        // pixels off the circle; half-way the sickle has followed the
        // pointer.
        input->GetQueue()->OnMove(blade, 0);
        RoadFrames(project, 1);
        input->GetQueue()->OnButtonDown(blade, 0, 0);
        RoadFrames(project, 1);
        const int steps = static_cast<int>(std::fabs(turn) / 4.0f) + 1;
        for (int step = 1; step <= steps; ++step) {
            const float wobble = 5.0f * std::sin(0.7f * static_cast<float>(step));
            input->GetQueue()->OnMove(PointRound(pivot, radius + wobble, from + turn * step / steps), 0);
            RoadFrames(project, 1);
            if (step == steps / 2) {
                EXPECT_NEAR(sickle->GetWorldRotation() / kDegree, turn * step / steps, 6.0f)
                    << "the sickle follows the pointer";
            }
        }
        input->GetQueue()->OnButtonUp(PointRound(pivot, radius, from + turn), 0, 0);
        RoadFrames(project, 60);
        EXPECT_TRUE(game->IsDocked(n));
        EXPECT_NEAR(sickle->GetWorldRotation(), home->GetWorldRotation(), 0.01f) << "on its shadow";
    }
    for (int frame = 0; frame < 30 && !game->IsFinished(); ++frame)
        RoadFrames(project, 1);
    EXPECT_TRUE(game->IsFinished());
    ExpectBackWithTheMark(project, "CodeRoom", "TrapDoorPuzzleSolved");
}

} // namespace DemoTrapDoorWalkTest_
} // namespace Orvex
