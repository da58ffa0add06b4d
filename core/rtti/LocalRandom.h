// A thread's own copy of the engine's random generator (Random.h) for long
// runs of draws: while a ScopedLocalRandom lives, OrvexRand on its thread
// draws from the copy, written back when it ends, so the numbers are the
// ones drawn one by one, without the atomic exchange each draw costs.
// Another thread drawing meanwhile gets numbers this thread also gets, and
// its draws are forgotten when the copy is written back.
#pragma once

#include <cstdint>

namespace Orvex {

class ScopedLocalRandom {
public:
    ScopedLocalRandom();
    ~ScopedLocalRandom();
    ScopedLocalRandom(const ScopedLocalRandom&) = delete;
    ScopedLocalRandom& operator=(const ScopedLocalRandom&) = delete;

    // The next state of the copy.
    uint32_t Advance();
    // The next numbers of the copy as OrvexRand and OrvexRandUnit give them,
    // drawn inline for loops that draw by the hundred thousand.
    int32_t Rand() {
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<int32_t>((m_state >> 16) & 0x7FFFu);
    }
    float Unit() { return static_cast<float>(Rand() % 10000) / 10000.0f; }
    // OrvexSrand reaches the copies too.
    void Reseed(uint32_t seed);

private:
    ScopedLocalRandom* m_outer;
    uint32_t m_state;
};

} // namespace Orvex
