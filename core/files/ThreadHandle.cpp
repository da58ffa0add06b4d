#include "core/files/ThreadHandle.h"

#include "platform/shim/win32/Kernel.h"

#include <atomic>

namespace Orvex {

namespace ThreadHandleCpp {
namespace {

// Lives on the starting thread's stack until the new thread has copied it;
// StartThread waits for the started flag before it returns.
struct ThreadStartRecord {
    ThreadRoutine routine = nullptr;
    void* userArgument = nullptr;
    ThreadHandle* thread = nullptr;
    std::atomic<int32_t> started{0};
};

uint32_t ThreadTrampoline(void* raw)
{
    auto* record = static_cast<ThreadStartRecord*>(raw);
    ThreadRoutine routine = record->routine;
    void* userArgument = record->userArgument;
    ThreadHandle* thread = record->thread;
    record->started.store(1, std::memory_order_release);
    // The record may be gone from here on.
    return routine(userArgument, thread);
}

int32_t ToWaitResult(Shim::WaitResult result)
{
    switch (result) {
    case Shim::WaitResult::Signalled:
        return WAIT_RESULT_SIGNALLED;
    case Shim::WaitResult::Abandoned:
        return WAIT_RESULT_ABANDONED;
    default:
        return WAIT_RESULT_OTHER;
    }
}

} // namespace
} // namespace ThreadHandleCpp

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

ThreadHandle::~ThreadHandle()
{
    Close();
}

bool ThreadHandle::StartThread(ThreadRoutine routine, uint32_t stackSize, void* userArgument)
{
    if (m_handle)
        Close();
    if (!routine)
        return false;

    ThreadHandleCpp::ThreadStartRecord record;
    record.routine = routine;
    record.userArgument = userArgument;
    record.thread = this;

    uint32_t id = 0;
    m_handle = Shim::CreateSuspendedThread(&ThreadHandleCpp::ThreadTrampoline, &record, stackSize, &id);
    if (!m_handle) {
        m_id = 0;
        return false;
    }
    m_id = id;
    Shim::ResumeThread(m_handle);
    while (record.started.load(std::memory_order_acquire) == 0)
        Shim::SleepMilliseconds(1);
    return true;
}

void ThreadHandle::Close()
{
    if (m_handle)
        Shim::CloseThread(m_handle);
    m_handle = nullptr;
    m_id = 0;
}

bool StartThread(ThreadHandle& thread, ThreadRoutine routine, uint32_t stackSize, void* userArgument)
{
    return thread.StartThread(routine, stackSize, userArgument);
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

EventHandle::~EventHandle()
{
    Close();
}

bool EventHandle::Create(bool manualReset, bool initialState)
{
    Close();
    m_handle = Shim::CreateEvent(manualReset, initialState);
    return m_handle != nullptr;
}

void EventHandle::Set()
{
    Shim::SetEvent(m_handle);
}

void EventHandle::Reset()
{
    Shim::ResetEvent(m_handle);
}

int32_t EventHandle::Wait()
{
    return ThreadHandleCpp::ToWaitResult(Shim::WaitForEvent(m_handle, Shim::kWaitInfinite));
}

int32_t EventHandle::WaitFor(uint32_t milliseconds)
{
    return ThreadHandleCpp::ToWaitResult(Shim::WaitForEvent(m_handle, milliseconds));
}

void EventHandle::Close()
{
    if (m_handle)
        Shim::CloseEvent(m_handle);
    m_handle = nullptr;
}

void SleepMs(uint32_t milliseconds)
{
    Shim::SleepMilliseconds(milliseconds);
}

} // namespace Orvex
