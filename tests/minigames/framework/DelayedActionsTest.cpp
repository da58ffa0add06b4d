// The delayed actions of a mini-game, advanced by its update in a real
// hierarchy: start delays, removal when finished, fades, turns, walks along
// straight segments, and ending them all at once.
#include "MinigameTestSupport.h"

#include <cmath>

namespace MinigameTest {
namespace {

// Degrees in one radian (180/π): pieces keep their rotation in radians, while the turns are asked
// for and report their angles in degrees.
constexpr float kDegreesPerRadian = 57.29577951308232f;

class DelayedActionsTest : public MinigameFixture {
protected:
    void SetUp() override {
        MinigameFixture::SetUp();
        m_game = Make<CBaseMinigame>("CBaseMinigame", "Game");
    }
    // Pieces are children of the game, so moving the game moves them as well. The three colour
    // channels differ, so a fade that touched more than alpha would show.
    std::shared_ptr<CWidget> Piece(const std::string& name) {
        auto piece = Make<CWidget>("CWidget", name, m_game);
        piece->SetColor(color{0.5f, 0.25f, 1.0f, 1.0f});
        return piece;
    }
    float Degrees(CHierarchyObject2D& piece) { return piece.GetWorldRotation() * kDegreesPerRadian; }
    std::shared_ptr<CBaseMinigame> m_game;
};

TEST_F(DelayedActionsTest, AStartDelayHoldsTheActionAndItsOvershootIsTheFirstStep) {
    auto piece = Piece("Piece");
    // 100 pixels per second to the right.
    m_game->WalkObjectAlongPath(piece, CLinePath(1.0f, vec2{100.0f, 0.0f}), 0.25f);
    // Frames of 0.1 s against a delay of 0.25 s: the third frame ends 0.05 s past the delay and
    // moves 5 pixels at once, then each frame adds 10. Starting only on the next frame would lose
    // that time.
    const float expected[] = {0.0f, 0.0f, 5.0f, 15.0f, 25.0f};
    for (float x : expected) {
        m_game->Update(0.1f);
        EXPECT_NEAR(piece->GetPosition().x, x, 1e-3f);
    }
    float remaining = 1.0f;
    // The walk still has 0.75 s to go, yet the value handed in as 1 comes back as 0: the result
    // says that something runs, not for how long.
    EXPECT_TRUE(m_game->IsAnimating(remaining));
    EXPECT_EQ(remaining, 0.0f);
}

// The two fades end in the same frame and stand before and between the walkers in order of
// creation. If removing one disturbed the pass, a walker would be at 0 or 20 pixels instead of 10.
TEST_F(DelayedActionsTest, ActionsEndingInOneFrameLeaveTheOthersAdvancedOnce) {
    auto first = Piece("First");
    auto walked = Piece("Walked");
    auto last = Piece("Last");
    m_game->FadeObject(first, 1, 0.1f, 0.0f);
    m_game->WalkObjectAlongPath(walked, CLinePath(1.0f, vec2{0.0f, 100.0f}), 0.0f);
    m_game->FadeObject(last, 1, 0.05f, 0.0f);
    auto after = Piece("After");
    m_game->WalkObjectAlongPath(after, CLinePath(1.0f, vec2{100.0f, 0.0f}), 0.0f);
    m_game->Update(0.1f);
    EXPECT_EQ(m_game->GetDelayedActions().size(), 2u);
    EXPECT_NEAR(walked->GetPosition().y, 10.0f, 1e-4f);
    EXPECT_NEAR(after->GetPosition().x, 10.0f, 1e-4f);
    EXPECT_EQ(first->GetColor().a, 1.0f);
    EXPECT_EQ(last->GetColor().a, 1.0f);
}

TEST_F(DelayedActionsTest, AFadeOutStepsDownToZeroThenHidesThePiece) {
    auto piece = Piece("Piece");
    // From alpha 1 to 0 in 0.5 s is 0.2 per frame of 0.1 s. The piece must stay visible until the
    // end, or the fade would not be seen.
    m_game->FadeObject(piece, 0, 0.5f, 0.0f);
    for (float alpha : {0.8f, 0.6f, 0.4f, 0.2f}) {
        m_game->Update(0.1f);
        EXPECT_NEAR(piece->GetColor().a, alpha, 1e-5f);
        EXPECT_TRUE(piece->IsVisibleFlagSet());
    }
    // Float steps may leave a hair before the end; the next frame closes it.
    for (int frame = 0; frame < 2 && !m_game->AreDelayedActionsDone(); ++frame)
        m_game->Update(0.1f);
    EXPECT_LE(piece->GetColor().a, 0.0f);
    EXPECT_FALSE(piece->IsVisibleFlagSet());
    EXPECT_TRUE(m_game->AreDelayedActionsDone());
    EXPECT_EQ(piece->GetColor().r, 0.5f) << "the colour is kept";
    EXPECT_EQ(piece->GetColor().g, 0.25f);
}

TEST_F(DelayedActionsTest, AFadeWithoutDurationJumpsToItsEndAndAGoneTargetEndsIt) {
    auto piece = Piece("Piece");
    piece->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
    // No duration means no speed can be worked out from it; the first update simply sets the end
    // value.
    m_game->FadeObject(piece, 1, 0.0f, 0.0f);
    m_game->Update(0.1f);
    EXPECT_EQ(piece->GetColor().a, 1.0f);
    EXPECT_TRUE(m_game->AreDelayedActionsDone());

    auto doomed = Piece("Doomed");
    auto fade = m_game->FadeObject(doomed, 0, 5.0f, 0.0f);
    auto turn = m_game->RotateObject(doomed, 90.0f, 5.0f, 0.0f);
    auto walk = m_game->WalkObjectAlongPath(doomed, CLinePath(0.2f, vec2{10.0f, 0.0f}), 0.0f);
    m_hierarchy->DeleteObject(doomed);
    // Lets go of the test's own pointer, so that the piece is really gone. The fade and the turn
    // then count as finished despite their 5 seconds.
    doomed.reset();
    EXPECT_TRUE(fade->IsFinished());
    EXPECT_TRUE(turn->IsFinished());
    EXPECT_FALSE(walk->IsFinished()) << "a walker goes on consuming its segments";
    // The walk lasts 0.2 s: 0.1 leaves it unfinished, and the further 0.15 uses up the segment
    // without a piece to move.
    m_game->Update(0.1f);
    m_game->Update(0.15f);
    EXPECT_TRUE(m_game->AreDelayedActionsDone());
}

TEST_F(DelayedActionsTest, ATurnMovesAtItsSpeedAndEndsExactlyOnTheFinalAngle) {
    auto piece = Piece("Piece");
    piece->SetRotation(30.0f / kDegreesPerRadian);
    auto turn = m_game->RotateObject(piece, -90.0f, 1.0f, 0.0f);
    EXPECT_EQ(turn->GetSpeed(), -90.0f);
    // The angle asked for is relative: 30 - 90 = -60. Half a second at -90 degrees per second then
    // gives 30 - 45 = -15.
    EXPECT_NEAR(turn->GetFinalAngle(), -60.0f, 1e-4f);
    m_game->Update(0.5f);
    EXPECT_NEAR(Degrees(*piece), -15.0f, 1e-3f);
    // The frame limit keeps a turn that never ends from hanging the test.
    for (int frame = 0; frame < 10 && !m_game->AreDelayedActionsDone(); ++frame)
        m_game->Update(0.1f);
    EXPECT_TRUE(m_game->AreDelayedActionsDone());
    // Compared exactly, not nearly: the last step sets the final angle itself, so no rounding from
    // the summed frames remains.
    EXPECT_EQ(piece->GetWorldRotation(), turn->GetFinalAngle() / kDegreesPerRadian);

    // A time of 0 turns in a hundredth of a second.
    auto quick = m_game->RotateObject(piece, 45.0f, 0.0f, 0.0f);
    EXPECT_EQ(quick->GetSpeed(), 4500.0f);
    // At 4500 degrees per second this frame would cover 450 degrees; the turn stops at its end,
    // -60 + 45 = -15.
    m_game->Update(0.1f);
    EXPECT_NEAR(Degrees(*piece), -15.0f, 1e-3f);
}

TEST_F(DelayedActionsTest, AWalkerCrossesIntoItsNextSegmentWithinOneAdvance) {
    auto piece = Piece("Piece");
    CPathWalker walker(piece);
    walker.AddSegment(CLinePath(0.3f, vec2{30.0f, 0.0f}));
    walker.AddSegment(CLinePath(0.0f, vec2{}));
    walker.AddSegment(CLinePath(0.3f, vec2{0.0f, 60.0f}));
    EXPECT_EQ(walker.GetSegmentCount(), 2u) << "a segment of length 0 is dropped";
    // The destination is the piece's position plus all the segments' offsets, (30, 0) and (0, 60).
    EXPECT_NEAR(walker.GetLocalDestination().x, 30.0f, 1e-4f);
    EXPECT_NEAR(walker.GetLocalDestination().y, 60.0f, 1e-4f);
    walker.Advance(0.5f);
    EXPECT_EQ(walker.GetSegmentCount(), 1u);
    // Of the 0.5 s, the first segment takes 0.3 and the second gets the remaining 0.2. At 60
    // pixels in 0.3 s that is 40 pixels, and the destination stays at 60 because only the rest of
    // the segment is added.
    EXPECT_NEAR(walker.GetTravelled(), 0.2f, 1e-5f);
    EXPECT_NEAR(piece->GetPosition().x, 30.0f, 1e-4f);
    EXPECT_NEAR(piece->GetPosition().y, 40.0f, 1e-3f);
    EXPECT_NEAR(walker.GetLocalDestination().y, 60.0f, 1e-3f);
    walker.FinishNow();
    EXPECT_TRUE(walker.IsFinished());
    EXPECT_NEAR(piece->GetPosition().y, 60.0f, 1e-3f);
}

TEST_F(DelayedActionsTest, MovesBuildWalkersOrPlaceAtOnce) {
    auto piece = Piece("Piece");
    piece->SetPosition(vec2{10.0f, 20.0f});
    // Three outcomes to tell apart: a null piece gives no walker, a time of 0 places the piece and
    // gives none either, and a move to where the piece already stands gives a walker that is
    // finished from the start.
    EXPECT_EQ(m_game->MoveObject(nullptr, vec2{}, 1.0f), nullptr);
    EXPECT_EQ(m_game->MoveObject(piece, vec2{50.0f, 60.0f}, 0.0f), nullptr);
    EXPECT_EQ(piece->GetPosition().x, 50.0f);
    EXPECT_TRUE(m_game->AreDelayedActionsDone());

    auto still = m_game->MoveObject(piece, vec2{50.0f, 60.0f}, 1.0f);
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(still->IsFinished()) << "no segment to its own position";
    m_game->Update(0.1f);
    EXPECT_TRUE(m_game->AreDelayedActionsDone());

    // Shifts the parent, so that local and world positions differ: the piece, at (50, 60) in the
    // game, now stands at (150, 60) in the world. The target given below is reached in world
    // coordinates.
    m_game->SetPosition(vec2{100.0f, 0.0f});
    auto local = m_game->MoveObjectLocal(piece, vec2{250.0f, 160.0f}, 0.5f);
    ASSERT_NE(local, nullptr);
    EXPECT_NEAR(local->GetDestination().x, 250.0f, 1e-3f);
    EXPECT_NEAR(local->GetDestination().y, 160.0f, 1e-3f);
    m_game->Update(0.5f);
    EXPECT_NEAR(piece->GetWorldPosition().x, 250.0f, 1e-3f);
    EXPECT_NEAR(piece->GetWorldPosition().y, 160.0f, 1e-3f);
}

TEST_F(DelayedActionsTest, FinishAnimationsEndsEveryActionTheLastFirst) {
    auto faded = Piece("Faded");
    auto turned = Piece("Turned");
    auto walked = Piece("Walked");
    m_game->FadeObject(faded, 0, 2.0f, 1.0f);
    // Two turns of one piece, both measured from 0: the one made first
    // ends last and has the final word.
    m_game->RotateObject(turned, 90.0f, 2.0f, 0.0f);
    m_game->RotateObject(turned, -45.0f, 2.0f, 0.0f);
    m_game->WalkObjectAlongPath(walked, CLinePath(2.0f, vec2{40.0f, 0.0f}), 0.5f);
    // Waiting actions are ended too: the fade and the walk still have their start delays to run,
    // yet both reach their end values here.
    m_game->FinishAnimations();
    EXPECT_TRUE(m_game->AreDelayedActionsDone());
    float remaining = 1.0f;
    EXPECT_FALSE(m_game->IsAnimating(remaining));
    EXPECT_EQ(faded->GetColor().a, 0.0f);
    EXPECT_FALSE(faded->IsVisibleFlagSet());
    EXPECT_NEAR(Degrees(*turned), 90.0f, 1e-4f);
    EXPECT_NEAR(walked->GetPosition().x, 40.0f, 1e-3f);
}

} // namespace
} // namespace MinigameTest
