// The hint unit's random source and its vector angle.
//
// HintRandom normally takes the engine's C library generator
// (core/rtti/Random.h). While the hint system runs its seeded target search
// (seeded mode on) it takes a small linear congruential generator instead:
// state = (state x 32719 + 3) mod 32749, answering state mod n, so that a
// seeded run shuffles its candidates the same way every time. The state is
// process-wide, drawn once from the C library generator when the program
// starts (before the engine seeds that generator from the clock), and never
// reset between searches. Main thread only.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>

namespace Orvex {

inline constexpr int32_t kHintRandomMultiplier = 32719;
inline constexpr int32_t kHintRandomIncrement = 3;
inline constexpr int32_t kHintRandomModulus = 32749;

// A number from 0 to n - 1 (0 when n is below 1). In seeded mode the state
// steps first; the step is taken in 64 bits with a non-negative remainder,
// so any seed gives a state from 0 to 32748 (seeds from 0 to 65634 give the
// classic 32-bit sequence).
int32_t HintRandom(int32_t n);
// The state becomes the seed.
void SetHintRandomSeed(int32_t seed);
int32_t GetHintRandomSeed();
// The seeded-mode switch; off at program start.
void SetHintRandomSeeded(bool seeded);
bool IsHintRandomSeeded();

// The signed angle in radians from a to b, from -pi to pi: 0 when either
// vector has no length, positive when b lies clockwise of a in the screen's
// y-down space ((1, 0) to (0, 1) gives +pi/2), +pi for opposite vectors.
// The cosine is clamped to [-1, 1], so nearly parallel vectors give a
// finite angle.
float AngleBetweenVectors(const vec2& a, const vec2& b);

} // namespace Orvex
