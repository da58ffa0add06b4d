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
    // OrvexSrand reaches the copies too.
    void Reseed(uint32_t seed);

private:
    ScopedLocalRandom* m_outer;
    uint32_t m_state;
};

} // namespace Orvex
