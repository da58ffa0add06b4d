// A thread's own copy of the engine's random generator (Random.h) for long
// runs of draws: while a ScopedLocalRandom lives, OrvexRand on its thread
// draws from the copy, written back when it ends, so the numbers are the
// ones drawn one by one, without the atomic exchange each draw costs.
// Another thread drawing meanwhile gets numbers this thread also gets, and
// its draws are forgotten when the copy is written back.
#pragma once

#include <cstdint>

namespace Orvex {

// The generator's step, the number a state gives and the unit fraction of a
// number: the one formula the engine's generator and its copies share.
inline uint32_t RandNextState(uint32_t state) { return state * 1103515245u + 12345u; }
inline int32_t RandOfState(uint32_t state) { return static_cast<int32_t>((state >> 16) & 0x7FFFu); }
// The fraction is (number mod 10000) / 10000 as a float division rounds it;
// the product in double, rounded once to float, gives the same float for
// every remainder (0 to 9999) without the division's cost.
inline float RandUnitOf(int32_t number) { return static_cast<float>(static_cast<double>(number % 10000) * 0.0001); }

class ScopedLocalRandom {
public:
    ScopedLocalRandom();
    ~ScopedLocalRandom();
    ScopedLocalRandom(const ScopedLocalRandom&) = delete;
    ScopedLocalRandom& operator=(const ScopedLocalRandom&) = delete;

    // The next numbers of the copy as OrvexRand and OrvexRandUnit give them,
    // drawn inline for loops that draw by the hundred thousand.
    int32_t Rand() { return RandOfState(m_state = RandNextState(m_state)); }
    float Unit() { return RandUnitOf(Rand()); }
    // OrvexSrand reaches the copies too.
    void Reseed(uint32_t seed);
    // The copy's state, for a loop that draws from a copy of its own in a
    // register and hands the state back when it ends.
    uint32_t State() const { return m_state; }
    void SetState(uint32_t state) { m_state = state; }

private:
    ScopedLocalRandom* m_outer;
    uint32_t m_state;
};

} // namespace Orvex
