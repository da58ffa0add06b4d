// Worker threads and events of the engine's operating-system layer.
//
// A thread is created suspended with the stack size its owner asks for, then
// resumed; StartThread does not wait for the new thread to be scheduled (its
// start arguments travel in a record of its own). Events are unnamed, manual- or auto-reset; an auto-reset event
// created signalled serves as a two-state token (take it with a wait, give
// it back with Set).
#pragma once

#include <cstdint>

namespace Orvex::Shim {
struct KernelThread;
struct KernelEvent;
} // namespace Orvex::Shim

namespace Orvex {

class ThreadHandle;

// Runs on the new thread: (user argument, the handle that started it).
// The handle belongs to the starting side and may be closed or destroyed
// while the routine runs; the routine must not rely on it outliving it.
using ThreadRoutine = uint32_t (*)(void* userArgument, ThreadHandle* thread);

class ThreadHandle {
public:
    ThreadHandle() = default;
    // Releases the system handle when the owner has not closed it; the
    // thread itself runs on.
    ~ThreadHandle();
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    // Starts routine(userArgument, this) on a new thread with the given stack
    // (0: the system's default; small stacks are raised to what the engine
    // needs on this system). True when the thread runs; false when the system
    // refused it (the handle is then invalid). A handle still held from an
    // earlier thread is closed first.
    bool StartThread(ThreadRoutine routine, uint32_t stackSize, void* userArgument);

    bool IsValid() const { return m_handle != nullptr; }
    // Closes the system handle (the thread runs on); handle and id become 0.
    void Close();
    uint32_t GetThreadId() const { return m_id; }

private:
    Shim::KernelThread* m_handle = nullptr;
    uint32_t m_id = 0;
};

// The same as ThreadHandle::StartThread.
bool StartThread(ThreadHandle& thread, ThreadRoutine routine, uint32_t stackSize, void* userArgument);

// Results of EventHandle::Wait and EventHandle::WaitFor.
enum EWaitResult : int32_t {
    WAIT_RESULT_SIGNALLED = 0,
    WAIT_RESULT_ABANDONED = 1,
    WAIT_RESULT_OTHER = 2, // timed out or failed
};

class EventHandle {
public:
    EventHandle() = default;
    // Releases the system handle when the owner has not closed it.
    ~EventHandle();
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;

    // A new unnamed event (any event held before is closed); true on success.
    bool Create(bool manualReset, bool initialState);
    bool IsValid() const { return m_handle != nullptr; }
    void Set();
    void Reset();
    // Without a time limit.
    int32_t Wait();
    // At most milliseconds; 0 only tests (and, for auto-reset, takes) the
    // signal; 0xFFFFFFFF waits without limit.
    int32_t WaitFor(uint32_t milliseconds);
    void Close();

private:
    Shim::KernelEvent* m_handle = nullptr;
};

void SleepMs(uint32_t milliseconds);

} // namespace Orvex
