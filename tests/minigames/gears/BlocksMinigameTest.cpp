// Blocks and rotators on the play fixture, with frames of a twentieth of a
// second: a path P1 - P2 - the rotator's left point, the rotator (centre
// 400:300, a point on each side, open to the left), and its right point
// on to P3. Block 1 starts on P2 and must reach P3 turned half a turn;
// block 2 starts on P1 and must reach P2. Drags through the input queue
// and rotator clicks solve it; a drag onto an occupied point or off the
// path moves nothing; a reload mid-play; "Steps To Change Rotation" 2; the
// skip; Reset's comment.
#include "StepTurnsPlay.h"

#include "core/rtti/Geometry.h"
#include "minigames/framework/Angles.h"
#include "minigames/gears/BlocksMinigame.h"
#include "minigames/paths/Pathpoint.h"

#include <cmath>
#include <string>

namespace MinigameTest {
namespace {

class BlocksTest : public StepTurnsPlay {
public:
    std::shared_ptr<CBlocksMinigame> Board(uint32_t stepsToChange = 0) {
        auto game = Make<CBlocksMinigame>("CBlocksMinigame", "Game");
        auto root = game->GetSelfObject();
        auto p1 = Point(root, "P1", 100.0f, 300.0f);
        auto p2 = Point(root, "P2", 200.0f, 300.0f);
        auto left = Point(root, "Left", 300.0f, 300.0f);
        auto top = Point(root, "Top", 400.0f, 200.0f);
        auto right = Point(root, "Right", 500.0f, 300.0f);
        auto bottom = Point(root, "Bottom", 400.0f, 400.0f);
        auto p3 = Point(root, "P3", 600.0f, 300.0f);
        p1->m_successors.emplace_back(p2);
        p2->m_successors.emplace_back(left);
        right->m_successors.emplace_back(p3);
        auto rotator = Piece<CBlocksRotator>("Rotator", 0.0f, 0.0f, 200.0f, 200.0f, root, "CBlocksRotator");
        rotator->SetPivotInCenter(true);
        rotator->SetPosition(vec2{400.0f, 300.0f});
        rotator->SetRotation(1.5f * Angles::kPi);
        rotator->m_rotatorAngle = 270;
        rotator->m_top = top;
        rotator->m_right = right;
        rotator->m_bottom = bottom;
        rotator->m_left = left;
        rotator->m_stepsToChange = stepsToChange;
        Block(root, "Block1", p2, p3, 180);
        Block(root, "Block2", p1, p2, 0);
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CPathpoint> Point(const std::shared_ptr<CHierarchyObject>& root, const char* name, float x,
                                      float y) {
        auto point = Piece<CPathpoint>(name, 0.0f, 0.0f, 10.0f, 10.0f, root, "CPathpoint");
        point->SetPivotInCenter(true);
        point->SetPosition(vec2{x, y});
        return point;
    }
    void Block(const std::shared_ptr<CHierarchyObject>& root, const char* name, const std::shared_ptr<CPathpoint>& at,
               const std::shared_ptr<CPathpoint>& correct, int32_t rotation) {
        auto block = Piece<CBlock>(name, 0.0f, 0.0f, 60.0f, 60.0f, root, "CBlock");
        block->SetPivotInCenter(true);
        block->m_startPoint = at;
        block->m_correctPoint = correct;
        block->m_correctRotation = rotation;
    }
    std::shared_ptr<CBlocksMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        auto game = EnterGame<CBlocksMinigame>(hierarchy);
        if (game)
            game->Start();
        return game;
    }
    template <class T = CBlock>
    static std::shared_ptr<T> Of(const CBlocksMinigame& game, const char* name) {
        return SceneCast<T>(game.FindChild(name));
    }
    static bool On(const CBlocksMinigame& game, const char* block, const char* point) {
        return Of(game, block)->IsAtPathpoint(Of<CPathpoint>(game, point).get());
    }
    // A drag in steps of 10 pixels from one point to another, a frame each.
    void Drag(const vec2& from, const vec2& to) {
        std::vector<vec2> path;
        const float length = std::hypot(to.x - from.x, to.y - from.y);
        const int steps = std::max(1, static_cast<int>(length / 10.0f));
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            path.push_back(vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        DragAlongInFrames(path);
        Step(0.1f, 0.05f);
    }
    void TurnRotator(const CBlocksMinigame& game) {
        Click(vec2{400.0f, 300.0f});
        Step(1.2f, 0.05f);
    }
    static float Degrees(const CHierarchyObject2D& object) {
        return std::fmod(
            std::fmod(Angles::RadiansToDegrees(const_cast<CHierarchyObject2D&>(object).GetRotation()), 360.0f) + 360.0f,
            360.0f);
    }
};

TEST_F(BlocksTest, DragsAndRotatorClicksBringBothBlocksHomeThroughAReload) {
    auto game = Board();
    ASSERT_TRUE(game);
    ASSERT_EQ(game->GetBlocks().size(), 2u);
    EXPECT_FALSE(Of<CPathpoint>(*game, "Left")->IsNoInput()) << "the open side";
    EXPECT_TRUE(Of<CPathpoint>(*game, "Top")->IsNoInput());

    // Block 2 cannot be dragged onto P2, where block 1 stands.
    Drag(vec2{100.0f, 300.0f}, vec2{200.0f, 300.0f});
    EXPECT_TRUE(On(*game, "Block2", "P1"));
    EXPECT_NEAR(Of(*game, "Block2")->GetWorldPosition().x, 100.0f, 1e-3f);
    // Nor follow a pointer 80 pixels off the path.
    Drag(vec2{100.0f, 300.0f}, vec2{100.0f, 380.0f});
    EXPECT_NEAR(Of(*game, "Block2")->GetWorldPosition().y, 300.0f, 1e-3f);

    // Block 1 into the rotator's open side, then a quarter turn carries it
    // to the top, turned with it.
    Drag(vec2{200.0f, 300.0f}, vec2{300.0f, 300.0f});
    ASSERT_TRUE(On(*game, "Block1", "Left"));
    TurnRotator(*game);
    EXPECT_TRUE(On(*game, "Block1", "Top"));
    EXPECT_NEAR(Of(*game, "Block1")->GetWorldPosition().x, 400.0f, 0.5f);
    EXPECT_NEAR(Of(*game, "Block1")->GetWorldPosition().y, 200.0f, 0.5f);
    EXPECT_NEAR(Degrees(*Of(*game, "Block1")), 90.0f, 0.1f);
    EXPECT_EQ(Of<CBlocksRotator>(*game, "Rotator")->m_rotatorAngle, 0);
    EXPECT_FALSE(Of<CPathpoint>(*game, "Top")->IsNoInput());

    // Reloaded: places, turns and the open side kept.
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    EXPECT_TRUE(On(*again, "Block1", "Top"));
    EXPECT_NEAR(Degrees(*Of(*again, "Block1")), 90.0f, 0.1f);
    EXPECT_EQ(Of<CBlocksRotator>(*again, "Rotator")->m_rotatorAngle, 0);

    TurnRotator(*again);
    EXPECT_TRUE(On(*again, "Block1", "Right"));
    Drag(vec2{500.0f, 300.0f}, vec2{600.0f, 300.0f});
    EXPECT_TRUE(On(*again, "Block1", "P3"));
    EXPECT_FALSE(again->IsFinished());
    TakeJournal();
    Drag(vec2{100.0f, 300.0f}, vec2{200.0f, 300.0f});
    EXPECT_TRUE(On(*again, "Block2", "P2"));
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_TRUE(Of(*again, "Block1")->IsNoInput());
    EXPECT_TRUE(Of<CBlocksRotator>(*again, "Rotator")->IsNoInput());
}

TEST_F(BlocksTest, StepsToChangeRotationTwoAlternatesTheDirection) {
    auto game = Board(2);
    ASSERT_TRUE(game);
    auto rotator = Of<CBlocksRotator>(*game, "Rotator");
    const int32_t expected[] = {0, 90, 0, 270, 0, 90};
    for (int32_t angle : expected) {
        TurnRotator(*game);
        EXPECT_EQ(rotator->m_rotatorAngle, angle);
    }
    // Only its own side set: a full turn back onto it.
    auto lone = Of<CBlocksRotator>(*game, "Rotator");
    EXPECT_FLOAT_EQ(lone->GetDegreesToNextStop(0), 90.0f);
    lone->m_top = reference_ptr<CPathpoint>();
    lone->m_bottom = reference_ptr<CPathpoint>();
    lone->m_left = reference_ptr<CPathpoint>();
    EXPECT_FLOAT_EQ(lone->GetDegreesToNextStop(90), 360.0f);
}

TEST_F(BlocksTest, SkipPlacesEveryBlockAndFinishesAndResetComments) {
    auto text = CommentText();
    auto game = Board();
    ASSERT_TRUE(game);
    ExpectTheFrameworksReset(*game, *text);
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_TRUE(On(*game, "Block1", "P3"));
    EXPECT_NEAR(Degrees(*Of(*game, "Block1")), 180.0f, 0.1f);
    EXPECT_NEAR(Of(*game, "Block1")->GetWorldPosition().x, 600.0f, 1e-3f);
    EXPECT_TRUE(On(*game, "Block2", "P2"));
    // A block at -90 degrees counts as 270.
    auto block = Of(*game, "Block2");
    block->m_correctRotation = 270;
    block->SetRotation(-Angles::kPi / 2.0f);
    EXPECT_TRUE(block->IsCorrect());
}

} // namespace
} // namespace MinigameTest
