// The fish rings on the play fixture: four rings turned by the bound
// methods "RotateOutmost" … "RotateInmost" until every ring stands on whole
// turns; each start's random angles, one test after the longest turn, a
// reload mid-play, the skip (also one that finishes the animations at
// once), random call sequences in which every call turns exactly one step,
// and the mended step counts and speeds.
#include "StepTurnsPlay.h"

#include "minigames/framework/Angles.h"
#include "minigames/gears/FishMinigame.h"

#include <cmath>
#include <string>

namespace MinigameTest {
namespace {

const char* const kRings[] = {"Outmost", "Outer", "Inner", "Inmost"};
const char* const kMethods[] = {"RotateOutmost", "RotateOuter", "RotateInner", "RotateInmost"};

class FishTest : public StepTurnsPlay {
public:
    std::shared_ptr<CFishMinigame> Board() {
        auto game = Make<CFishMinigame>("CFishMinigame", "Game");
        std::shared_ptr<CWidget> rings[4];
        for (int i = 0; i < 4; ++i) {
            const float size = 400.0f - 80.0f * static_cast<float>(i);
            rings[i] = Piece<CWidget>(kRings[i], 300.0f, 300.0f, size, size, game, "CWidget");
            rings[i]->SetPivotInCenter(true);
        }
        game->m_outmostRing = rings[0];
        game->m_outerRing = rings[1];
        game->m_innerRing = rings[2];
        game->m_inmostRing = rings[3];
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CFishMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        auto game = EnterGame<CFishMinigame>(hierarchy);
        if (!game)
            return nullptr;
        game->Start();
        return game;
    }
    static std::shared_ptr<CWidget> Ring(const CFishMinigame& game, int i) {
        return SceneCast<CWidget>(game.FindChild(kRings[i]));
    }
    // Calls the bound method by name, as a button's action does.
    static void Call(CFishMinigame& game, int i) { CallMethod(game, kMethods[i]); }
    // The ring's angle in steps.
    static float StepsAt(const CFishMinigame& game, int i) {
        const CFishMinigame::SRing ring = game.Ring(static_cast<CFishMinigame::ERing>(i));
        const float step = Angles::kTurn / static_cast<float>(CFishMinigame::StepsOf(ring));
        return Ring(game, i)->GetRotation() / step;
    }
    static bool OnABoundary(const CFishMinigame& game, int i) {
        const float steps = StepsAt(game, i);
        return std::fabs(steps - std::round(steps)) < 1e-3f;
    }
    // Calls until the ring is home, each turn run to its end.
    void TurnHome(CFishMinigame& game, int i) {
        for (int call = 0; call < 8 && !game.IsRingHome(game.Ring(static_cast<CFishMinigame::ERing>(i))); ++call) {
            Call(game, i);
            Step(2.0f);
        }
    }
};

TEST_F(FishTest, TheRingsAreTurnedHomeByTheirMethodsThroughAReload) {
    auto game = Board();
    ASSERT_TRUE(game);
    // Every start: a random step other than home, each ring its own way.
    for (int i = 0; i < 4; ++i) {
        const CFishMinigame::SRing ring = game->Ring(static_cast<CFishMinigame::ERing>(i));
        const float steps = StepsAt(*game, i);
        EXPECT_TRUE(OnABoundary(*game, i)) << kRings[i];
        EXPECT_FALSE(game->IsRingHome(ring)) << kRings[i];
        EXPECT_EQ(steps > 0.0f, ring.clockwise) << kRings[i];
    }
    // One call turns the outmost ring a step, 2π/8 at 0.2 turns a second
    // takes 0.625 s; the test runs once, after the turn.
    const float before = StepsAt(*game, 0);
    Call(*game, 0);
    EXPECT_NEAR(game->GetRemainingTurnTime(), 0.625f, 1e-4f);
    EXPECT_TRUE(game->IsCheckPending());
    Step(1.0f);
    EXPECT_NEAR(StepsAt(*game, 0), std::round(before) + 1.0f, 1e-3f);
    EXPECT_FALSE(game->IsCheckPending());

    // Reloaded mid-play: the angles are kept (the game was running, so no
    // new start draws new ones).
    float angles[4];
    for (int i = 0; i < 4; ++i)
        angles[i] = Ring(*game, i)->GetRotation();
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Ring(*again, i)->GetRotation(), angles[i], 1e-5f) << kRings[i] << " (saved as text)";

    TakeJournal();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(again->IsFinished()) << kRings[i];
        TurnHome(*again, i);
    }
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Ring(*again, i)->IsNoInput()) << kRings[i];
}

TEST_F(FishTest, RandomCallsTurnOneStepEachAndTheHomeTestAgreesWithTheAngles) {
    auto game = Board();
    ASSERT_TRUE(game);
    for (uint32_t seed : {1u, 7u, 99u, 2024u}) {
        OrvexSrand(seed);
        for (int call = 0; call < 40; ++call) {
            const int i = OrvexRand() % 4;
            const CFishMinigame::SRing ring = game->Ring(static_cast<CFishMinigame::ERing>(i));
            const float before = std::round(StepsAt(*game, i));
            Call(*game, i);
            // Frames of a thirtieth of a second over the longest step's time
            // (1.25 s): the turns end on their boundaries by their own float
            // steps.
            Step(1.5f, 1.0f / 30.0f);
            ASSERT_TRUE(OnABoundary(*game, i)) << "seed " << seed << " call " << call;
            const float after = StepsAt(*game, i);
            EXPECT_NEAR(after - before, ring.clockwise ? 1.0f : -1.0f, 1e-3f) << "seed " << seed << " call " << call;
            const long whole = std::lround(after);
            EXPECT_EQ(game->IsRingHome(ring), whole % CFishMinigame::StepsOf(ring) == 0)
                << "seed " << seed << " call " << call;
        }
    }
}

TEST_F(FishTest, SkipTurnsEveryRingToItsNextFullTurnAndResetComments) {
    auto text = CommentText();
    auto game = Board();
    ASSERT_TRUE(game);
    ExpectTheFrameworksReset(*game, *text);
    TakeJournal();
    game->Skip();
    EXPECT_FALSE(game->IsFinished()) << "the rings turn to whole turns first";
    float remaining = 0.0f;
    EXPECT_TRUE(game->IsAnimating(remaining));
    Step(6.0f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    for (int i = 0; i < 4; ++i) {
        const float turns = Ring(*game, i)->GetRotation() / Angles::kTurn;
        EXPECT_NEAR(turns, std::round(turns), 1e-4f) << kRings[i];
        EXPECT_NE(std::lround(turns), 0) << kRings[i] << " turned its own way to the next full turn";
    }
}

TEST_F(FishTest, FinishingTheAnimationsWhileATurnRunsFinishesHomeOrNot) {
    auto game = Board();
    ASSERT_TRUE(game);
    Call(*game, 1);
    Step(0.1f);
    game->FinishAnimations();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(OnABoundary(*game, 1));
    EXPECT_FALSE(game->IsSolved());
}

TEST_F(FishTest, StepCountsBelowTwoAndSpeedsOfZeroAreMended) {
    auto game = Make<CFishMinigame>("CFishMinigame", "Game");
    auto ring = Piece<CWidget>("Outmost", 300.0f, 300.0f, 200.0f, 200.0f, game, "CWidget");
    game->m_outmostRing = ring;
    game->m_outmostSteps = 0;
    game->m_rotationSpeed = 0.0f;
    game->m_outerSteps = 1;
    Play(m_hierarchy);
    m_hierarchy->Enter();
    game->Start();
    // Counted as 2 steps: the start draws step 1, half a turn.
    EXPECT_NEAR(ring->GetRotation(), Angles::kPi, 1e-5f);
    game->RotateOutmost();
    EXPECT_NEAR(ring->GetRotation(), Angles::kTurn, 1e-5f) << "a speed of 0 turns at once";
    Step(0.2f);
    EXPECT_TRUE(game->IsFinished());

    // A ring a hair short of its boundary is on it: home, and the next call
    // turns a whole step.
    auto next = Make<CFishMinigame>("CFishMinigame", "Next");
    auto outer = Piece<CWidget>("Outer", 300.0f, 300.0f, 200.0f, 200.0f, next, "CWidget");
    next->m_outerRing = outer;
    const float step = Angles::kTurn / 6.0f;
    outer->SetRotation(-6.0f * step + 0.0004f);
    EXPECT_TRUE(next->IsRingHome(next->Ring(CFishMinigame::kOuter)));
    outer->SetRotation(-2.0f * step + 0.0001f);
    next->RotateOuter();
    Step(3.0f);
    EXPECT_NEAR(outer->GetRotation(), -3.0f * step, 1e-4f);
}

} // namespace
} // namespace MinigameTest
