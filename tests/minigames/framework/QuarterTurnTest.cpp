// The quarter-turn pieces' shared rules: the snap of a value just short of
// a whole number, the openings a turned piece shows, the eased turn with
// its forward wrap and its finish-now, and the delayed finish.
#include "MinigameTestSupport.h"

#include "minigames/framework/QuarterTurn.h"

#include <cmath>
#include <string>

namespace MinigameTest {
namespace {

TEST(QuarterTurnTest, SnapNearIntegerTakesOnlyValuesJustShortOfAWholeNumber) {
    const struct {
        float in;
        float out;
    } cases[] = {{0.9995f, 1.0f}, {1.0005f, 1.0005f}, {-0.0004f, -0.0004f}, {-0.9999f, -1.0f},
                 {2.9996f, 3.0f}, {-2.9996f, -3.0f},  {2.0004f, 2.0004f},   {0.0f, 0.0f},
                 {3.0f, 3.0f},    {2.5f, 2.5f},       {-2.0f, -2.0f},       {0.998f, 0.998f}};
    for (const auto& row : cases)
        EXPECT_EQ(SnapNearInteger(row.in), row.out) << row.in;
}

TEST(QuarterTurnTest, ATurnedPieceShowsItsAuthoredSidesClockwise) {
    // A corner open up and right: per state, the sides open (u d l r).
    const SPieceOpenings corner{true, false, false, true};
    const char* expected[] = {"u--r", "-d-r", "-dl-", "u-l-", "----", "----"};
    const int32_t states[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        std::string open;
        open += IsOpenToward(corner, states[i], kSideUp) ? "u" : "-";
        open += IsOpenToward(corner, states[i], kSideDown) ? "d" : "-";
        open += IsOpenToward(corner, states[i], kSideLeft) ? "l" : "-";
        open += IsOpenToward(corner, states[i], kSideRight) ? "r" : "-";
        EXPECT_EQ(open, expected[i]) << "state " << states[i];
    }
}

TEST(QuarterTurnTest, ATurnEasesForwardWrapsAFullTurnAndFinishesNowWithoutTheWrap) {
    CQuarterTurn turn;
    int32_t state = 3;
    float rotation = 3 * CQuarterTurn::kQuarter;
    turn.Start(rotation, state, 0.0f);
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(turn.IsTurning());
    EXPECT_FLOAT_EQ(turn.Target(), CQuarterTurn::kFull);
    float previous = rotation;
    bool ended = false;
    for (int i = 0; i < 10 && !ended; ++i) {
        ended = turn.Advance(0.06f, 0.5f, rotation);
        if (!ended) {
            EXPECT_GE(rotation, previous);
            previous = rotation;
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_FLOAT_EQ(rotation, 0.0f) << "the full turn is taken off at the end";
    EXPECT_FALSE(turn.IsTurning());
    turn.Start(rotation, state, 0.0f);
    EXPECT_EQ(state, 1);
    turn.Advance(0.1f, 0.5f, rotation);
    EXPECT_GT(rotation, 0.0f);
    EXPECT_LT(rotation, CQuarterTurn::kQuarter);
    EXPECT_TRUE(turn.FinishNow(rotation));
    EXPECT_FLOAT_EQ(rotation, CQuarterTurn::kQuarter);
    EXPECT_FALSE(turn.FinishNow(rotation));
    // From 3 at finish-now: the target stays a full turn up.
    state = 3;
    rotation = 3 * CQuarterTurn::kQuarter;
    turn.Start(rotation, state, 0.0f);
    EXPECT_TRUE(turn.FinishNow(rotation));
    EXPECT_FLOAT_EQ(rotation, CQuarterTurn::kFull);
    // A saved state out of range starts again from 0.
    state = 7;
    turn.Start(0.0f, state, 0.5f);
    EXPECT_EQ(state, 0);
}

TEST(QuarterTurnTest, TheDelayedFinishComesOnceAfterItsDelayOrAtOnce) {
    CDelayedFinish finish;
    EXPECT_FALSE(finish.Advance(5.0f, 1.0f));
    finish.Arm();
    EXPECT_FALSE(finish.Advance(0.6f, 1.0f));
    EXPECT_FALSE(finish.Advance(0.4f, 1.0f)) << "not before the delay is exceeded";
    EXPECT_TRUE(finish.Advance(0.01f, 1.0f));
    EXPECT_FALSE(finish.IsPending());
    EXPECT_FALSE(finish.Advance(1.0f, 1.0f));
    finish.Arm();
    EXPECT_TRUE(finish.TakeNow());
    EXPECT_FALSE(finish.TakeNow());
}

} // namespace
} // namespace MinigameTest
