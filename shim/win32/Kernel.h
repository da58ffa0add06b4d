// Kernel services of the Linux platform layer: re-entrant locks, threads that
// start suspended, manual- and auto-reset events with timed waits, sleeping,
// random bytes for identifiers and releasing loaded libraries.
//
// The engine's operating-system layer (core/files/OsLayer.h, ThreadHandle.h,
// CriticalSection.h) is the only intended caller; everything above it uses
// that layer. Objects are opaque handles created and closed through these
// functions; a null handle is accepted everywhere and does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvex::Shim {

// ---------------------------------------------------------------------------
// Re-entrant locks
// ---------------------------------------------------------------------------

struct KernelLock;

// Null when the lock cannot be made.
KernelLock* CreateRecursiveLock();
void DestroyLock(KernelLock* lock);
// The owning thread may enter again; it must leave as often as it entered.
void EnterLock(KernelLock* lock);
void LeaveLock(KernelLock* lock);

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

struct KernelThread;
using KernelThreadRoutine = uint32_t (*)(void* argument);

// Smallest stack given to a thread: requests below it are raised to it.
// Larger under the sanitizers; under ThreadSanitizer a thread also gets room
// for the sanitizer's own state of it on top of what it asks for.
size_t MinimumThreadStack();
// The stack a thread created with the requested size gets (0: the system's
// default, returned as 0).
size_t EffectiveThreadStack(size_t requested);

// Creates a thread that waits until ResumeThread before calling the routine.
// The thread is never joined: it ends by returning from the routine.
// threadId (optional) receives a process-unique non-zero id.
// Null when the system refuses the thread.
KernelThread* CreateSuspendedThread(KernelThreadRoutine routine, void* argument, size_t stackSize, uint32_t* threadId);
// Lets a suspended thread run; false when it was already resumed.
bool ResumeThread(KernelThread* thread);
// Releases the handle; a running thread runs on. A thread that was never
// resumed ends without calling its routine.
void CloseThread(KernelThread* thread);
// Id of the calling thread: the id handed out at creation for threads made
// here, a fresh id for any other thread (stable for that thread's life).
uint32_t CurrentThreadId();

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

struct KernelEvent;

inline constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;

enum class WaitResult { Signalled, Abandoned, TimedOut, Failed };

// Null when the event cannot be made. A manual-reset event stays signalled
// until ResetEvent; an auto-reset event is cleared by the wait it releases.
KernelEvent* CreateEvent(bool manualReset, bool initialState);
bool SetEvent(KernelEvent* event);
bool ResetEvent(KernelEvent* event);
// Waits at most milliseconds (kWaitInfinite: no limit; 0: a test only).
WaitResult WaitForEvent(KernelEvent* event, uint32_t milliseconds);
// Releases the handle. A wait that already runs on the event is not cut
// short by the close.
void CloseEvent(KernelEvent* event);

// ---------------------------------------------------------------------------
// Other services
// ---------------------------------------------------------------------------

void SleepMilliseconds(uint32_t milliseconds);

// Fills the buffer from the system's random source (getrandom, then
// /dev/urandom); false when neither delivered every byte.
bool FillRandomBytes(void* buffer, size_t count);

// Releases a library handle obtained from the dynamic loader.
void ReleaseLibrary(void* library);

} // namespace Orvex::Shim
