/*
 * Draws pseudo-random numbers from one process-wide atomic state, or from the calling thread's
 * innermost ScopedLocalRandom while one exists. A scope starts from its outer scope's state, or
 * from the shared one, and hands its own state back when it ends, so scopes must end in the
 * reverse order of their construction, on the thread that made them.
 */
#include "core/rtti/Random.h"

#include "core/rtti/LocalRandom.h"

#include <atomic>

namespace Orvex {
namespace Random_ {
namespace {

std::atomic<uint32_t> g_randState{1};

thread_local ScopedLocalRandom* t_local = nullptr;

} // namespace
} // namespace Random_

ScopedLocalRandom::ScopedLocalRandom()
    : m_outer(Random_::t_local),
      m_state(m_outer ? m_outer->m_state : Random_::g_randState.load(std::memory_order_relaxed)) {
    Random_::t_local = this;
}

void ScopedLocalRandom::Reseed(uint32_t seed) {
    m_state = seed;
    if (m_outer)
        m_outer->Reseed(seed);
}

ScopedLocalRandom::~ScopedLocalRandom() {
    Random_::t_local = m_outer;
    if (m_outer)
        m_outer->m_state = m_state;
    else
        Random_::g_randState.store(m_state, std::memory_order_relaxed);
}

void OrvexSrand(uint32_t seed) {
    if (ScopedLocalRandom* local = Random_::t_local)
        local->Reseed(seed);
    Random_::g_randState.store(seed, std::memory_order_relaxed);
}

int32_t OrvexRand() {
    if (ScopedLocalRandom* local = Random_::t_local)
        return local->Rand();
    uint32_t state = Random_::g_randState.load(std::memory_order_relaxed);
    uint32_t next = RandNextState(state);
    // A failed exchange reloads state, so next is computed again from it; each successful draw
    // thus advances the sequence by exactly one step.
    while (!Random_::g_randState.compare_exchange_weak(state, next, std::memory_order_relaxed))
        next = RandNextState(state);
    return RandOfState(next);
}

float OrvexRandUnit() { return RandUnitOf(OrvexRand()); }

size_t OrvexRandIndex(size_t n) {
    if (n == 0)
        return 0;
    // With n = 4, a draw of 0.9999 gives 3.9996, truncated to index 3.
    const auto index = static_cast<size_t>(static_cast<float>(n) * OrvexRandUnit());
    // A float product may round up to n for very long lists.
    return index < n ? index : n - 1;
}

} // namespace Orvex
