// The engine's re-entrant lock and its scope guard.
//
// CriticalSection may be entered again by the thread that holds it; that
// thread must leave it as many times as it entered. Process-wide locks are
// static objects of this type. ScopedLock enters on construction and leaves
// on destruction.
#pragma once

namespace Orvex {

class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    void Leave();

private:
    struct Impl;
    Impl* m_impl;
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
