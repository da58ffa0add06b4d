// The angle helpers of the turned mini-games: wrapping into a turn and a
// half turn at the edges, degrees and radians, the sign, and the end of a
// turn moved the asked way within one turn.
#include "minigames/framework/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Orvex {
namespace {

using namespace Angles;

TEST(Angles, WrapIntoATurnAndAHalfTurnAtTheEdges) {
    const float belowTurn = std::nextafter(kTurn, 0.0f);
    const float belowPi = std::nextafter(kPi, 0.0f);
    struct Row {
        float angle;
        float turn; // [0, 2π)
        float half; // (−π, π]
    };
    // clang-format off
    const Row rows[] = {
        {0.0f, 0.0f, 0.0f},
        {kPi, kPi, kPi},
        {-kPi, kPi, kPi},
        {belowPi, belowPi, belowPi},
        {kTurn, 0.0f, 0.0f},
        {-kTurn, 0.0f, 0.0f},
        {belowTurn, belowTurn, belowTurn - kTurn},
        {kTurn + 1.0f, 1.0f, 1.0f},
        {-1.0f, kTurn - 1.0f, -1.0f},
    };
    // clang-format on
    for (const Row& row : rows) {
        EXPECT_NEAR(WrapTurn(row.angle), row.turn, 1e-6f) << row.angle;
        EXPECT_NEAR(WrapHalfTurn(row.angle), row.half, 1e-6f) << row.angle;
        const float turn = WrapTurn(row.angle);
        EXPECT_TRUE(turn >= 0.0f && turn < kTurn) << row.angle;
        const float half = WrapHalfTurn(row.angle);
        EXPECT_TRUE(half > -kPi && half <= kPi) << row.angle;
    }
    // Far turns and values that are no angle at all end quickly.
    EXPECT_NEAR(WrapTurn(1000.0f * kTurn + 0.5f), 0.5f, 1e-3f);
    EXPECT_EQ(WrapTurn(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(WrapTurn(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(Angles, DegreesRadiansAndTheSign) {
    EXPECT_FLOAT_EQ(DegreesToRadians(180.0f), kPi);
    EXPECT_FLOAT_EQ(DegreesToRadians(120.0f), 120.0f * 3.1415927f / 180.0f);
    EXPECT_FLOAT_EQ(RadiansToDegrees(kTurn), 360.0f);
    EXPECT_FLOAT_EQ(RadiansToDegrees(DegreesToRadians(-96.0f)), -96.0f);
    EXPECT_EQ(Sign(2.5f), 1);
    EXPECT_EQ(Sign(-0.1f), -1);
    EXPECT_EQ(Sign(0.0f), 0);
    EXPECT_EQ(Sign(-0.0f), 0);
}

TEST(Angles, ATurnsEndRunsTheAskedWayWithinOneTurn) {
    struct Row {
        float start, end;
        int direction;
        float expected;
    };
    // clang-format off
    const Row rows[] = {
        {1.0f, 2.0f, -1, 2.0f - kTurn},   // falling: a whole turn back
        {2.0f, 1.0f, -1, 1.0f},
        {1.0f, 2.0f, 1, 2.0f},
        {2.0f, 1.0f, 1, 1.0f + kTurn},    // rising: a whole turn on
        {0.0f, -3.0f * kTurn, -1, -kTurn}, // at most one whole turn
        {0.0f, 3.5f * kTurn, 0, 0.5f * kTurn},
    };
    // clang-format on
    for (const Row& row : rows)
        EXPECT_NEAR(TurnEndToward(row.start, row.end, row.direction), row.expected, 1e-4f)
            << row.start << " to " << row.end << " way " << row.direction;
    EXPECT_NEAR(TurnEndToward(0.0f, 1e30f, 1), TurnEndToward(0.0f, 1e30f, 1), 0.0f) << "ends";
    EXPECT_LE(std::fabs(TurnEndToward(0.0f, 1e30f, 1)), kTurn);
    EXPECT_EQ(TurnEndToward(1.0f, std::numeric_limits<float>::infinity(), 1), 1.0f);
}

} // namespace
} // namespace Orvex
