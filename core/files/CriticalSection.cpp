#include "core/files/CriticalSection.h"

namespace Orvex {

uintptr_t CriticalSection::OwnThreadMark() {
    // The address of a variable each thread has its own copy of. A thread
    // that ended holding no lock leaves no mark behind, so a later thread
    // given the same storage holds nothing either.
    static thread_local char mark;
    return reinterpret_cast<uintptr_t>(&mark);
}

void CriticalSection::EnterContended() {
    // Taken as "held with sleepers" even when no other thread sleeps: the
    // last Leave then wakes one thread more than needed, never one less.
    while (m_state.exchange(2, std::memory_order_acquire) != 0)
        m_state.wait(2, std::memory_order_relaxed);
}

void CriticalSection::WakeOne() { m_state.notify_one(); }

} // namespace Orvex
