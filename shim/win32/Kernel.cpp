// Kernel services over POSIX threads, mutexes and condition variables.
#include "shim/win32/Kernel.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <new>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ORVEX_SHIM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own because a compiler without __has_feature could not
// parse it as part of the #elif.
#define ORVEX_SHIM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ORVEX_SHIM_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVEX_SHIM_TSAN 1
#endif
#endif

namespace Orvex::Shim {

namespace Kernel {
namespace {

// Our own code needs a quarter of a megabyte on 64-bit Linux (the engine was
// sized for 32-bit Windows, where 64 KiB stacks were common); the sanitizers
// grow every frame several times over.
#if defined(ORVEX_SHIM_ASAN) || defined(ORVEX_SHIM_TSAN)
constexpr size_t kMinimumStack = 2u * 1024u * 1024u;
#else
constexpr size_t kMinimumStack = 256u * 1024u;
#endif
// The thread sanitizer keeps its state of each thread (some 800 KiB) in
// thread-local storage, which the C library carves out of the thread's
// stack: under it a thread gets that much more than it asks for.
#if defined(ORVEX_SHIM_TSAN)
constexpr size_t kSanitizerThreadState = 1024u * 1024u;
#else
constexpr size_t kSanitizerThreadState = 0;
#endif

// Starts at 1 because 0 stands for "no id yet". Relaxed order is enough: the ids need only differ,
// and they order no other data.
std::atomic<uint32_t> g_nextThreadId{1};
thread_local uint32_t t_threadId = 0;

uint32_t NewThreadId() {
    uint32_t id = g_nextThreadId.fetch_add(1, std::memory_order_relaxed);
    // After 0xFFFFFFFF the counter yields 0, which is skipped for the next value. From then on ids
    // can repeat.
    if (id == 0) // wrapped: 0 means "no thread"
        id = g_nextThreadId.fetch_add(1, std::memory_order_relaxed);
    return id;
}

// Deadline on the monotonic clock, milliseconds from now.
timespec DeadlineAfter(uint32_t milliseconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Both parts can add up to almost two seconds of nanoseconds, hence 64 bits and the carry
    // below. From 10 s and 700000000 ns, 2500 ms gives 1200000000 here, so the deadline is 13 s
    // and 200000000 ns.
    int64_t nsec = static_cast<int64_t>(now.tv_nsec) + static_cast<int64_t>(milliseconds % 1000u) * 1000000;
    timespec deadline{};
    deadline.tv_sec = now.tv_sec + static_cast<time_t>(milliseconds / 1000u) + static_cast<time_t>(nsec / 1000000000);
    deadline.tv_nsec = static_cast<long>(nsec % 1000000000);
    return deadline;
}

bool InitMonotonicCondition(pthread_cond_t& cond) {
    pthread_condattr_t attr;
    if (pthread_condattr_init(&attr) != 0)
        return false;
    // Must be the clock DeadlineAfter reads. A condition measures against the wall clock by
    // default, where these deadlines would mean nothing and a clock change would shift them.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    bool ok = pthread_cond_init(&cond, &attr) == 0;
    pthread_condattr_destroy(&attr);
    return ok;
}

} // namespace
} // namespace Kernel

// ---------------------------------------------------------------------------
// Locks
// ---------------------------------------------------------------------------

struct KernelLock {
    pthread_mutex_t mutex;
};

KernelLock* CreateRecursiveLock() {
    auto* lock = new (std::nothrow) KernelLock;
    if (!lock)
        return nullptr;
    pthread_mutexattr_t attr;
    bool ok = pthread_mutexattr_init(&attr) == 0;
    if (ok) {
        // Recursive: the thread that holds the lock can enter again without blocking, and must
        // leave as many times as it entered.
        ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
             pthread_mutex_init(&lock->mutex, &attr) == 0;
        pthread_mutexattr_destroy(&attr);
    }
    // On this path the mutex was never initialised, so only the memory is given back.
    if (!ok) {
        delete lock;
        return nullptr;
    }
    return lock;
}

// No thread may hold or await the lock at this point; unlike threads and events, locks have no
// owner count to keep them alive.
void DestroyLock(KernelLock* lock) {
    if (!lock)
        return;
    pthread_mutex_destroy(&lock->mutex);
    delete lock;
}

void EnterLock(KernelLock* lock) {
    if (lock)
        pthread_mutex_lock(&lock->mutex);
}

void LeaveLock(KernelLock* lock) {
    if (lock)
        pthread_mutex_unlock(&lock->mutex);
}

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

// Shared by the handle and the thread; the last of the two frees it.
struct KernelThread {
    // Guards resumed and abandoned. The routine, argument and id are set before the thread exists
    // and do not change afterwards, so they are read without it.
    pthread_mutex_t gateLock;
    pthread_cond_t gate;
    bool resumed = false;
    bool abandoned = false; // handle closed before the thread was resumed
    // One share for the handle, given up by CloseThread, and one for the thread, given up at the
    // end of ThreadEntry.
    std::atomic<int> owners{2};
    KernelThreadRoutine routine = nullptr;
    void* argument = nullptr;
    uint32_t id = 0;
};

namespace Kernel {
namespace {

void ReleaseThreadState(KernelThread* thread) {
    // fetch_sub returns the count before the decrease, so 1 means that this was the last share.
    // The acquire and release order lets the last owner see the other's writes before it destroys
    // anything.
    if (thread->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        pthread_cond_destroy(&thread->gate);
        pthread_mutex_destroy(&thread->gateLock);
        delete thread;
    }
}

void* ThreadEntry(void* raw) {
    auto* thread = static_cast<KernelThread*>(raw);
    // Set before the routine runs, so CurrentThreadId inside it gives the same id that the creator
    // received.
    t_threadId = thread->id;
    pthread_mutex_lock(&thread->gateLock);
    // A loop, because a condition wait can return without a signal. If ResumeThread or CloseThread
    // came first, its flag is already set and there is no wait at all.
    while (!thread->resumed && !thread->abandoned)
        pthread_cond_wait(&thread->gate, &thread->gateLock);
    // False when the handle was closed before a resume: the routine then never runs, and the
    // thread merely gives up its share.
    bool run = thread->resumed;
    pthread_mutex_unlock(&thread->gateLock);
    if (run)
        thread->routine(thread->argument);
    ReleaseThreadState(thread);
    return nullptr;
}

} // namespace
} // namespace Kernel

size_t MinimumThreadStack() { return Kernel::kMinimumStack; }

size_t EffectiveThreadStack(size_t requested) {
    // 0 means no wish; CreateSuspendedThread then leaves the system's default size in place.
    if (requested == 0)
        return 0;
    size_t size = requested + Kernel::kSanitizerThreadState;
    if (size < Kernel::kMinimumStack)
        size = Kernel::kMinimumStack;
    if (size < static_cast<size_t>(PTHREAD_STACK_MIN))
        size = static_cast<size_t>(PTHREAD_STACK_MIN);
    long page = sysconf(_SC_PAGESIZE);
    size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096u;
    // Rounds up to whole pages. Without sanitizers and with 4096-byte pages, a request of 65536 is
    // raised to 262144, already a multiple, and 300000 becomes 303104.
    return (size + pageSize - 1) / pageSize * pageSize;
}

KernelThread* CreateSuspendedThread(KernelThreadRoutine routine, void* argument, size_t stackSize, uint32_t* threadId) {
    if (!routine)
        return nullptr;
    auto* thread = new (std::nothrow) KernelThread;
    if (!thread)
        return nullptr;
    if (pthread_mutex_init(&thread->gateLock, nullptr) != 0) {
        delete thread;
        return nullptr;
    }
    if (pthread_cond_init(&thread->gate, nullptr) != 0) {
        pthread_mutex_destroy(&thread->gateLock);
        delete thread;
        return nullptr;
    }
    thread->routine = routine;
    thread->argument = argument;
    thread->id = Kernel::NewThreadId();

    pthread_attr_t attr;
    bool ok = pthread_attr_init(&attr) == 0;
    if (ok) {
        // Nobody joins these threads. Detached, the system frees their resources when they end,
        // while the KernelThread lives on by its owner count.
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        size_t stack = EffectiveThreadStack(stackSize);
        if (stack != 0)
            ok = pthread_attr_setstacksize(&attr, stack) == 0;
        pthread_t system;
        // The system thread starts right away but stops at the gate in ThreadEntry. Everything it
        // reads must therefore be set before this call.
        ok = ok && pthread_create(&system, &attr, &Kernel::ThreadEntry, thread) == 0;
        pthread_attr_destroy(&attr);
    }
    // No thread was started, so the state is taken down directly. ReleaseThreadState would only
    // lower the count from 2 to 1 and free nothing.
    if (!ok) {
        pthread_cond_destroy(&thread->gate);
        pthread_mutex_destroy(&thread->gateLock);
        delete thread;
        return nullptr;
    }
    if (threadId)
        *threadId = thread->id;
    return thread;
}

bool ResumeThread(KernelThread* thread) {
    if (!thread)
        return false;
    pthread_mutex_lock(&thread->gateLock);
    // True for the first resume only; later calls find the flag set and change nothing.
    bool wasSuspended = !thread->resumed;
    thread->resumed = true;
    pthread_cond_broadcast(&thread->gate);
    pthread_mutex_unlock(&thread->gateLock);
    return wasSuspended;
}

void CloseThread(KernelThread* thread) {
    if (!thread)
        return;
    pthread_mutex_lock(&thread->gateLock);
    // A thread still at the gate could never be resumed once its handle is gone, so it is told to
    // leave. One that was resumed runs on undisturbed.
    if (!thread->resumed) {
        thread->abandoned = true;
        pthread_cond_broadcast(&thread->gate);
    }
    // Unlock before the release, which may destroy this very mutex.
    pthread_mutex_unlock(&thread->gateLock);
    Kernel::ReleaseThreadState(thread);
}

uint32_t CurrentThreadId() {
    // Threads not made by CreateSuspendedThread get their id here, at their first call. These ids
    // come from our own counter, not from the system.
    if (Kernel::t_threadId == 0)
        Kernel::t_threadId = Kernel::NewThreadId();
    return Kernel::t_threadId;
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

// Shared by the handle and every wait in progress.
struct KernelEvent {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    bool manualReset = false;
    bool signalled = false;
    // Starts with the handle's share; each WaitForEvent adds one for as long as it lasts.
    std::atomic<int> owners{1};
};

namespace Kernel {
namespace {

void ReleaseEventState(KernelEvent* event) {
    if (event->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        pthread_cond_destroy(&event->cond);
        pthread_mutex_destroy(&event->mutex);
        delete event;
    }
}

} // namespace
} // namespace Kernel

KernelEvent* CreateEvent(bool manualReset, bool initialState) {
    auto* event = new (std::nothrow) KernelEvent;
    if (!event)
        return nullptr;
    if (pthread_mutex_init(&event->mutex, nullptr) != 0) {
        delete event;
        return nullptr;
    }
    // WaitForEvent hands this condition deadlines from the monotonic clock, so a default condition
    // would not do.
    if (!Kernel::InitMonotonicCondition(event->cond)) {
        pthread_mutex_destroy(&event->mutex);
        delete event;
        return nullptr;
    }
    event->manualReset = manualReset;
    event->signalled = initialState;
    return event;
}

bool SetEvent(KernelEvent* event) {
    if (!event)
        return false;
    pthread_mutex_lock(&event->mutex);
    // A flag, not a count: two calls before any wait let a single auto-reset wait through.
    event->signalled = true;
    // Every waiter wakes; with auto-reset only the first to take the mutex
    // consumes the signal, the others find it cleared and wait on.
    pthread_cond_broadcast(&event->cond);
    pthread_mutex_unlock(&event->mutex);
    return true;
}

bool ResetEvent(KernelEvent* event) {
    if (!event)
        return false;
    pthread_mutex_lock(&event->mutex);
    // A waiter that was woken but has not yet taken the mutex finds the flag cleared and goes on
    // waiting.
    event->signalled = false;
    pthread_mutex_unlock(&event->mutex);
    return true;
}

WaitResult WaitForEvent(KernelEvent* event, uint32_t milliseconds) {
    if (!event)
        return WaitResult::Failed;
    // With its own share, the wait can outlive a CloseEvent on another thread: the mutex and
    // condition stay until it has left them. The handle must still be open when this line runs.
    event->owners.fetch_add(1, std::memory_order_relaxed);
    WaitResult result = WaitResult::Signalled;
    pthread_mutex_lock(&event->mutex);
    if (milliseconds == kWaitInfinite) {
        while (!event->signalled)
            pthread_cond_wait(&event->cond, &event->mutex);
    } else {
        // Fixed once and absolute, so wakes without a signal do not lengthen the wait. With 0 ms
        // the call is a poll: a set event is taken at once, otherwise the wait times out
        // immediately.
        timespec deadline = Kernel::DeadlineAfter(milliseconds);
        while (!event->signalled) {
            int rc = pthread_cond_timedwait(&event->cond, &event->mutex, &deadline);
            if (rc == ETIMEDOUT) {
                // A signal that arrived together with the timeout still counts: result stays
                // Signalled and the event is consumed below.
                if (!event->signalled)
                    result = WaitResult::TimedOut;
                break;
            }
            if (rc != 0 && rc != EINTR) {
                result = WaitResult::Failed;
                break;
            }
        }
    }
    // Done under the same mutex as the test of the flag, so two auto-reset waits cannot both take
    // one signal.
    if (result == WaitResult::Signalled && !event->manualReset)
        event->signalled = false;
    // The release may destroy the mutex, so it has to be unlocked first.
    pthread_mutex_unlock(&event->mutex);
    Kernel::ReleaseEventState(event);
    return result;
}

void CloseEvent(KernelEvent* event) {
    // Gives up the handle's share and wakes nobody: a wait without a time limit goes on, since it
    // can no longer be signalled through this handle.
    if (event)
        Kernel::ReleaseEventState(event);
}

// ---------------------------------------------------------------------------
// Other services
// ---------------------------------------------------------------------------

void SleepMilliseconds(uint32_t milliseconds) {
    timespec rest{};
    rest.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    rest.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    // When a signal interrupts, nanosleep stores the time left in rest, so the next round sleeps
    // only the remainder.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

bool FillRandomBytes(void* buffer, size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t got = getrandom(bytes + done, count - done, 0);
        // A call may deliver fewer bytes than asked, so done moves on and the loop asks for the
        // rest.
        if (got > 0) {
            done += static_cast<size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    if (done == count)
        return true;
    // Reached when getrandom fails, for example on a kernel without it. Bytes already received are
    // kept, and reading goes on from done.
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    while (done < count) {
        ssize_t got = read(fd, bytes + done, count - done);
        if (got > 0)
            done += static_cast<size_t>(got);
        else if (!(got < 0 && errno == EINTR))
            break;
    }
    close(fd);
    // On false the buffer may be partly filled, so its contents must not be used as random data.
    return done == count;
}

void ReleaseLibrary(void* library) {
    if (library)
        dlclose(library);
}

} // namespace Orvex::Shim
