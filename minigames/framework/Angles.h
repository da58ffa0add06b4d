// Angles of the turned mini-games (padlocks, sickles, wheels, dials,
// rings): scene objects hold their "Rotation" in radians at run time, while
// authors type angles in degrees and the framework's RotateObject turns by
// degrees. These helpers use the float constants the game's data was made
// with: π = 3.1415927 and a full turn = 6.2831855.
#pragma once

#include <cmath>

namespace Orvex {
namespace Angles {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTurn = 6.2831855f;

inline constexpr float DegreesToRadians(float degrees) { return degrees * kPi / 180.0f; }
inline constexpr float RadiansToDegrees(float radians) { return radians * 180.0f / kPi; }

// -1, 0 or 1.
inline constexpr int Sign(float value) { return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0); }

// The angle moved by whole turns into [0, 2π); an angle that is not a
// number or infinite gives 0.
inline float WrapTurn(float radians) {
    if (!std::isfinite(radians))
        return 0.0f;
    float wrapped = std::fmod(radians, kTurn);
    if (wrapped < 0.0f)
        wrapped += kTurn;
    // A tiny negative remainder can round up to a whole turn.
    return wrapped >= kTurn ? 0.0f : wrapped;
}

// The angle moved by whole turns into (−π, π]: the shortest signed way.
inline float WrapHalfTurn(float radians) {
    const float wrapped = WrapTurn(radians);
    return wrapped > kPi ? wrapped - kTurn : wrapped;
}

// The end of a turn from start towards end, moved by whole turns so that
// the turn runs the asked way (a negative direction: the angle falls, a
// positive one: it rises; 0: either) and spans at most one whole turn. A
// way of more than a few turns is first cut to its remainder, so a
// hostile end never turns for ever; an end that is not finite stays at the
// start.
inline float TurnEndToward(float start, float end, int direction) {
    float way = end - start;
    if (!std::isfinite(way))
        return start;
    if (std::fabs(way) > 4.0f * kTurn)
        way = std::fmod(way, kTurn);
    if (direction < 0)
        while (way > 0.0f)
            way -= kTurn;
    if (direction > 0)
        while (way < 0.0f)
            way += kTurn;
    while (way > kTurn)
        way -= kTurn;
    while (way < -kTurn)
        way += kTurn;
    return start + way;
}

} // namespace Angles
} // namespace Orvex
