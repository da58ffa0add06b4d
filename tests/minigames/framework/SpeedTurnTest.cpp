// The speed turn: a remaining angle spent at a speed, each frame's share
// cut to what remains, either way; speeds of 0 or less and angles that are
// not finite.
#include "minigames/framework/SpeedTurn.h"

#include <gtest/gtest.h>

#include <limits>

namespace Orvex {
namespace {

TEST(SpeedTurn, SpendsAtTheSpeedCutToWhatRemainsEitherWay) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float remaining;
        float speed;
        float dt;
        float step;
        float left;
    } rows[] = {
        {1.0f, 2.0f, 0.1f, 0.2f, 0.8f},                                    // a share of the speed
        {0.1f, 2.0f, 0.1f, 0.1f, 0.0f},                                    // cut to what remains, ends on 0
        {-1.0f, 2.0f, 0.1f, -0.2f, -0.8f},                                 // the other way
        {-0.1f, 2.0f, 0.5f, -0.1f, 0.0f},  {1.0f, 0.0f, 0.1f, 1.0f, 0.0f}, // no speed: all at once
        {1.0f, -3.0f, 0.1f, 1.0f, 0.0f},   {1.0f, nan, 0.1f, 1.0f, 0.0f},
        {0.0f, 2.0f, 0.1f, 0.0f, 0.0f}, // nothing remains
        {inf, 2.0f, 0.1f, 0.0f, 0.0f},  // a damaged angle is dropped
        {nan, 2.0f, 0.1f, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        float remaining = row.remaining;
        EXPECT_FLOAT_EQ(SpendTurn(remaining, row.speed, row.dt), row.step) << row.remaining << " at " << row.speed;
        EXPECT_FLOAT_EQ(remaining, row.left) << row.remaining << " at " << row.speed;
    }
}

TEST(SpeedTurn, FramesAddUpToTheWholeAngleExactly) {
    float remaining = 1.0471976f;
    float turned = 0.0f;
    int frames = 0;
    for (; remaining != 0.0f && frames < 100; ++frames)
        turned += SpendTurn(remaining, 3.1415927f, 1.0f / 60.0f);
    EXPECT_EQ(frames, 20);
    EXPECT_NEAR(turned, 1.0471976f, 1e-6f);
}

} // namespace
} // namespace Orvex
