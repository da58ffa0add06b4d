// The engine's "C library generator": a small seedable pseudo-random
// generator with the classic 15-bit range, so random choices behave the same
// on every platform. All engine code uses it in place of rand/srand.
//
// The generator is the linear congruential one of the C standard's example
// (state * 1103515245 + 12345, 15 bits taken from bit 16 up). Without a call
// to OrvexSrand it behaves as if seeded with 1. One process-wide state.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvex {

inline constexpr int32_t kOrvexRandMax = 32767;

// Restarts the sequence from seed.
void OrvexSrand(uint32_t seed);

// Next number, 0 to kOrvexRandMax.
int32_t OrvexRand();

// The engine's scaled random number: (OrvexRand() mod 10000) / 10000, in
// [0, 0.9999].
float OrvexRandUnit();

// An index of an n-element list drawn with the scaled number: n × r (as
// floats), truncated; always below n (0 for an empty list).
size_t OrvexRandIndex(size_t n);

} // namespace Orvex
