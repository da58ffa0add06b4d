/*
 * Wraps the threads and events of the Shim layer in objects that own one handle each and close it
 * on destruction. StartThread hands its arguments to the new thread in a heap record, which
 * ThreadTrampoline unpacks before it calls the routine. Starting or creating again closes the
 * earlier handle first.
 */
#include "core/files/ThreadHandle.h"

#include "shim/win32/Kernel.h"

#include <memory>
#include <new>

namespace Orvex {

namespace ThreadHandleCpp {
namespace {

// Made by StartThread for the new thread, which copies and frees it.
struct ThreadStartRecord {
    ThreadRoutine routine = nullptr;
    void* userArgument = nullptr;
    ThreadHandle* thread = nullptr;
};

// Copies the record and frees it before the routine runs, so a routine that runs for long, or
// never returns, holds no record.
uint32_t ThreadTrampoline(void* raw) {
    std::unique_ptr<ThreadStartRecord> record(static_cast<ThreadStartRecord*>(raw));
    const ThreadRoutine routine = record->routine;
    void* userArgument = record->userArgument;
    ThreadHandle* thread = record->thread;
    record.reset();
    return routine(userArgument, thread);
}

int32_t ToWaitResult(Shim::WaitResult result) {
    switch (result) {
    case Shim::WaitResult::Signalled:
        return WAIT_RESULT_SIGNALLED;
    case Shim::WaitResult::Abandoned:
        return WAIT_RESULT_ABANDONED;
    // All other results share one code, so the caller cannot tell them apart.
    default:
        return WAIT_RESULT_OTHER;
    }
}

} // namespace
} // namespace ThreadHandleCpp

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

ThreadHandle::~ThreadHandle() { Close(); }

bool ThreadHandle::StartThread(ThreadRoutine routine, uint32_t stackSize, void* userArgument) {
    // The old handle is closed even if the start then fails, for example on a null routine.
    if (m_handle)
        Close();
    if (!routine)
        return false;

    auto* record = new (std::nothrow) ThreadHandleCpp::ThreadStartRecord;
    if (!record)
        return false;
    record->routine = routine;
    record->userArgument = userArgument;
    // The routine receives this address, so the object must stay in place for as long as the
    // routine uses it.
    record->thread = this;

    uint32_t id = 0;
    // Created suspended so that m_handle and m_id are set before the routine can read them through
    // its thread argument.
    m_handle = Shim::CreateSuspendedThread(&ThreadHandleCpp::ThreadTrampoline, record, stackSize, &id);
    if (!m_handle) {
        // No thread exists to free the record, so it is still owned here.
        delete record;
        m_id = 0;
        return false;
    }
    m_id = id;
    // The thread takes its record whenever it is scheduled: the starter
    // does not wait for that.
    Shim::ResumeThread(m_handle);
    return true;
}

void ThreadHandle::Close() {
    if (m_handle)
        Shim::CloseThread(m_handle);
    // Clearing the handle makes a second Close, such as the destructor's, do nothing.
    m_handle = nullptr;
    m_id = 0;
}

bool StartThread(ThreadHandle& thread, ThreadRoutine routine, uint32_t stackSize, void* userArgument) {
    return thread.StartThread(routine, stackSize, userArgument);
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

EventHandle::~EventHandle() { Close(); }

bool EventHandle::Create(bool manualReset, bool initialState) {
    Close();
    m_handle = Shim::CreateEvent(manualReset, initialState);
    return m_handle != nullptr;
}

// The handle is passed on unchecked, here and in Reset and the waits, so Create must have
// succeeded first.
void EventHandle::Set() { Shim::SetEvent(m_handle); }

void EventHandle::Reset() { Shim::ResetEvent(m_handle); }

int32_t EventHandle::Wait() { return ThreadHandleCpp::ToWaitResult(Shim::WaitForEvent(m_handle, Shim::kWaitInfinite)); }

int32_t EventHandle::WaitFor(uint32_t milliseconds) {
    return ThreadHandleCpp::ToWaitResult(Shim::WaitForEvent(m_handle, milliseconds));
}

void EventHandle::Close() {
    if (m_handle)
        Shim::CloseEvent(m_handle);
    m_handle = nullptr;
}

void SleepMs(uint32_t milliseconds) { Shim::SleepMilliseconds(milliseconds); }

} // namespace Orvex
