// The engine's re-entrant lock and its scope guard.
//
// CriticalSection may be entered again by the thread that holds it; that
// thread must leave it as many times as it entered. Process-wide locks are
// static objects of this type. ScopedLock enters on construction and leaves
// on destruction.
//
// The lock is one word of state (free, held, held with sleepers) next to the
// holder's thread mark and its depth: entering a free lock, or entering
// again, takes a few instructions in line and no call; a thread that finds
// the lock held sleeps on the state word until the holder's last Leave
// wakes it.
#pragma once

#include <atomic>
#include <cstdint>

namespace Orvex {

class CriticalSection {
public:
    CriticalSection() = default;
    ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() {
        const uintptr_t self = ThreadMark();
        // Only this thread ever stores its own mark, so seeing it means holding.
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_depth;
            return;
        }
        uint32_t expected = 0;
        if (!m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            EnterContended();
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }
    void Leave() {
        if (--m_depth != 0)
            return;
        m_owner.store(0, std::memory_order_relaxed);
        if (m_state.exchange(0, std::memory_order_release) == 2)
            WakeOne();
    }

private:
    // A mark of the calling thread, never 0 and no other live thread's.
    static uintptr_t ThreadMark() {
#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__aarch64__))
        return reinterpret_cast<uintptr_t>(__builtin_thread_pointer());
#else
        return OwnThreadMark();
#endif
    }
    static uintptr_t OwnThreadMark();
    // Waits until the lock is free and takes it, marked as having sleepers.
    void EnterContended();
    // Wakes one thread sleeping in EnterContended.
    void WakeOne();

    std::atomic<uint32_t> m_state{0};  // 0 free, 1 held, 2 held and others may sleep
    std::atomic<uintptr_t> m_owner{0}; // the holder's thread mark; 0 when free
    uint32_t m_depth = 0;              // the holder's entries (only it reads or writes)
};

class ScopedLock {
public:
    explicit ScopedLock(CriticalSection& lock) : m_lock(lock) { m_lock.Enter(); }
    ~ScopedLock() { m_lock.Leave(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection& m_lock;
};

} // namespace Orvex
