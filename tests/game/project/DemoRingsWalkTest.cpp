// The demo's walk from the mini-game hall into the gears room and on into
// its rings and intersecting circles: the rings are dragged round their
// centre from a mix until they snap home, and the circles are turned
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
    std::shared_ptr<TGame> EnterTheGearsGame(const char* switcher, const char* hierarchy) {
        auto game = EnterTheHallGame<TGame>("ToGearsRoom", "GearsRoom", switcher, hierarchy);
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return m_input ? game : nullptr;
    }
    // A press on the circle of the radius round the centre at the bearing
    // (clockwise from the top), the pointer carried along it by the angle
    // in steps of about 0.05 rad, a frame each, and the release.
    void DragRound(const vec2& centre, float radius, float from, float angle) {
        RoadDragThrough(*m_project, *m_input, GearsTest::ArcPath(centre, radius, from, angle, 0.05f));
        RoadFrames(*m_project, 2);
    }
    // The walks, saved half-way when the case asks for it.
    void DragTheRingsHome();
    void TurnTheCircles();
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingRingsTest, TheRingsAreDraggedHomeSnapAndTheFinishLeadsBack) { DragTheRingsHome(); }

TEST_F(DemoSwitchingRingsTest, TheCirclesAreTurnedAPlaceEachUntilEveryPieceIsHomeAndTheFinishLeadsBack) {
    TurnTheCircles();
}

// The same with the game saved through the menu part-way and resumed.
using DemoRingsHalfWayTest = THalfWaySaved<DemoSwitchingRingsTest>;

TEST_P(DemoRingsHalfWayTest, TheRingsSavedWithOneHomeAreResumedAndDraggedHome) { DragTheRingsHome(); }

TEST_P(DemoRingsHalfWayTest, TheCirclesSavedAfterTheFirstTurnAreResumedAndTurnedHome) { TurnTheCircles(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoRingsHalfWayTest);

void DemoSwitchingRingsTest::DragTheRingsHome() {
    auto game = EnterTheGearsGame<CRingsMinigame>("RingsPuzzle", "Rings");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetRings().size(), 3u);
    EXPECT_FALSE(game->CheckAngles(game->m_ringAngleTolerance));
    // The shuffle may leave the two narrower rings near home once the outer
    // one is (about one mix in three hundred): they would snap home with it
    // and the game would end before its half-way save. The walk turns the
    // rings from a mix of its own, each far from home all the way.
    const float mix[] = {2.0f, -1.2f, 0.9f};
    for (size_t i = 0; i < 3; ++i)
        game->GetRings()[i].ring->SetRotation(mix[i]);
    // Widest first, each dragged within its own band, once, the short way
    // home; the outer ring's partner (turned by -1) is turned afterwards.
    const float radii[] = {125.0f, 75.0f, 30.0f};
    for (size_t i = 0; i < 3; ++i) {
        if (m_saveHalfWay && i == 1) {
            std::vector<float> turned;
            for (const auto& each : game->GetRings())
                turned.push_back(each.ring->GetRotation());
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            ASSERT_EQ(game->GetRings().size(), 3u);
            for (size_t j = 0; j < 3; ++j)
                EXPECT_NEAR(game->GetRings()[j].ring->GetRotation(), turned[j], 1e-4f) << j;
            EXPECT_FALSE(game->IsFinished());
        }
        const auto ring = game->GetRings()[i].ring;
        DragRound(ring->GetWorldPosition(), radii[i], 0.5f, Angles::WrapHalfTurn(-ring->GetRotation()));
        EXPECT_LT(std::fabs(Angles::WrapHalfTurn(ring->GetRotation())), Angles::DegreesToRadians(10.0f))
            << ring->GetName();
    }
    for (int frame = 0; frame < 180 && !game->IsFinished(); ++frame)
        RoadFrames(*m_project, 1);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheRoom("GearsRoom"));
}

// A ring is turned by a short, slow drag near its centre, the whole path
// shorter than a click's reach (at radius 30 a turn of 0.42 rad moves the
// pointer by about 12 pixels, 1.5 a frame), pressed at any bearing, either
// way round.
TEST_F(DemoSwitchingRingsTest, AShortSlowDragNearTheCentreTurnsTheInnerRing) {
    auto game = EnterTheGearsGame<CRingsMinigame>("RingsPuzzle", "Rings");
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetRings().size(), 3u);
    RoadFrames(*m_project, 30);
    ASSERT_TRUE(game->IsActive());
    const auto& inner = game->GetRings()[2].ring;
    const struct {
        float bearing;
        float offset;
    } cases[] = {{0.5f, 0.42f}, {2.2f, 0.42f}, {3.9f, -0.42f}, {5.6f, -0.42f}};
    for (const auto& c : cases) {
        inner->SetRotation(c.offset);
        DragRound(inner->GetWorldPosition(), 30.0f, c.bearing, -c.offset);
        EXPECT_FALSE(game->IsSnapping());
        EXPECT_EQ(game->GetHeldRing(), nullptr) << "the release lets the ring go";
        EXPECT_LT(std::fabs(Angles::WrapHalfTurn(inner->GetRotation())), 0.03f)
            << "pressed at bearing " << c.bearing << ", turned by " << -c.offset << ", now at " << inner->GetRotation();
    }
}

// A press on a ring's band takes that ring, also where a narrower ring's
// square (its picture's bounds) reaches over it: at the square's corners
// only the picture counts.
TEST_F(DemoSwitchingRingsTest, APressOnARingsBandTakesThatRingAlsoWhereANarrowerRingsSquareReaches) {
    auto game = EnterTheGearsGame<CRingsMinigame>("RingsPuzzle", "Rings");
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetRings().size(), 3u);
    RoadFrames(*m_project, 30);
    ASSERT_TRUE(game->IsActive());
    const vec2 centre = game->GetRings()[0].ring->GetWorldPosition();
    const struct {
        size_t ring;
        float radius;
    } bands[] = {{0, 125.0f}, {1, 75.0f}};
    for (const auto& band : bands) {
        for (float bearing : {0.25f * Angles::kPi, 0.75f * Angles::kPi, 1.25f * Angles::kPi, 1.75f * Angles::kPi}) {
            // A quarter turn from home: the squares' corners lie on the
            // diagonals, and the puzzle is not solved.
            for (const auto& record : game->GetRings())
                record.ring->SetRotation(0.5f * Angles::kPi);
            const vec2 at{centre.x + band.radius * std::sin(bearing), centre.y - band.radius * std::cos(bearing)};
            m_input->GetQueue()->OnMove(at, 0);
            RoadFrames(*m_project, 1);
            m_input->GetQueue()->OnButtonDown(at, 0, 0);
            RoadFrames(*m_project, 1);
            m_input->GetQueue()->OnMove(vec2{at.x + 6.0f, at.y + 6.0f}, 0);
            RoadFrames(*m_project, 2);
            EXPECT_EQ(game->GetHeldRing(), game->GetRings()[band.ring].ring)
                << "pressed at radius " << band.radius << ", bearing " << bearing;
            m_input->GetQueue()->OnButtonUp(vec2{at.x + 6.0f, at.y + 6.0f}, 0, 0);
            RoadFrames(*m_project, 2);
        }
    }
}

void DemoSwitchingRingsTest::TurnTheCircles() {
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
    for (int index : {1, 0}) {
        if (m_saveHalfWay && index == 0) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            left = game->CircleAt(0);
            right = game->CircleAt(1);
            ASSERT_TRUE(left && right && left->IsBuilt() && right->IsBuilt());
            EXPECT_EQ(game->GetAllConnections().size(), 2u);
            EXPECT_FALSE(left->IsSolved());
            EXPECT_FALSE(game->IsFinished());
        }
        const auto circle = index == 0 ? left : right;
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
