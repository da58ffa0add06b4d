/*
 * Exercises the shim's locks, threads, events, sleep and random bytes with real threads and real
 * time. Threads report through atomics, and the test thread polls these with WaitUntil or joins
 * before it reads the results. Checks that something has not happened use a short fixed sleep,
 * while checks that it has happened use a generous limit, so that a loaded machine does not fail
 * them. RecordRoutine serves the thread tests and leaves what it saw in a RunRecord owned by the
 * test.
 */
#include "shim/win32/Kernel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <set>
#include <thread>
#include <vector>

namespace KernelTest {
using namespace Orvex::Shim;

namespace {

using Clock = std::chrono::steady_clock;

// Truncates to whole milliseconds, so 59.9 counts as 59; the lower bounds in the timing tests are
// one less than the time asked for because of this.
int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Polls about once a millisecond and gives up with false after the limit, so a condition that is
// never met fails the test instead of hanging it.
template <class Predicate>
bool WaitUntil(Predicate done, int milliseconds = 5000) {
    auto start = Clock::now();
    while (!done()) {
        if (MillisecondsSince(start) > milliseconds)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The fields are atomic because the started thread writes them while the test reads them. The
// record sits on the test's stack and must outlive the thread's use of it.
struct RunRecord {
    std::atomic<int> runs{0};
    std::atomic<size_t> stackSize{0};
    std::atomic<uint32_t> seenId{0};
};

uint32_t RecordRoutine(void* raw) {
    auto* record = static_cast<RunRecord*>(raw);
    pthread_attr_t attr;
    // Asks for the stack the running thread really has, not the one requested. If the query fails,
    // stackSize stays 0 and the size check fails.
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        size_t size = 0;
        pthread_attr_getstacksize(&attr, &size);
        record->stackSize = size;
        pthread_attr_destroy(&attr);
    }
    record->seenId = CurrentThreadId();
    // Raised last on purpose: a test that sees runs at 1 can rely on stackSize and seenId being
    // stored, and on the record not being touched again.
    record->runs.fetch_add(1);
    return 7;
}

} // namespace

TEST(ShimKernel, RecursiveLockIsReentrantAndExcludesOtherThreads) {
    KernelLock* lock = CreateRecursiveLock();
    ASSERT_NE(lock, nullptr);
    EnterLock(lock);
    EnterLock(lock); // the owner enters again without blocking

    std::atomic<bool> otherHasIt{false};
    std::thread other([&] {
        EnterLock(lock);
        otherHasIt = true;
        LeaveLock(lock);
    });
    // Gives the other thread time to reach the lock. If it starts late the check still holds, so a
    // slow machine causes no failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(otherHasIt);
    // Two enters need two leaves: this one lowers the depth from 2 to 1 and the lock stays owned.
    LeaveLock(lock);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(otherHasIt) << "free only after the second leave";
    LeaveLock(lock);
    other.join();
    EXPECT_TRUE(otherHasIt);
    DestroyLock(lock);

    // Null handles are accepted and do nothing.
    EnterLock(nullptr);
    LeaveLock(nullptr);
    DestroyLock(nullptr);
}

TEST(ShimKernel, SuspendedThreadRunsOnlyAfterResume) {
    RunRecord record;
    uint32_t id = 0;
    KernelThread* thread = CreateSuspendedThread(&RecordRoutine, &record, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    // The thread has its id already but must not have entered the routine; the pause would let a
    // wrongly started one show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(record.runs.load(), 0);
    EXPECT_TRUE(ResumeThread(thread));
    EXPECT_FALSE(ResumeThread(thread)) << "already running";
    ASSERT_TRUE(WaitUntil([&] { return record.runs.load() == 1; }));
    EXPECT_EQ(record.seenId.load(), id) << "the thread knows the id handed out";
    CloseThread(thread);
}

TEST(ShimKernel, ClosingANeverResumedThreadEndsItWithoutRunning) {
    RunRecord record;
    KernelThread* thread = CreateSuspendedThread(&RecordRoutine, &record, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    CloseThread(thread);
    // A close that let the thread go on into its routine would raise runs within this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(record.runs.load(), 0);
}

TEST(ShimKernel, StackSizeIsHonouredButNeverBelowTheMinimum) {
    EXPECT_GE(MinimumThreadStack(), 256u * 1024u);
    // Zero passes through as zero and is not raised to the minimum, unlike 64 KiB in the next
    // line.
    EXPECT_EQ(EffectiveThreadStack(0), 0u);
    EXPECT_EQ(EffectiveThreadStack(64 * 1024), MinimumThreadStack());
    // The odd five bytes check that any rounding goes up, never below the size asked for.
    EXPECT_GE(EffectiveThreadStack(8 * 1024 * 1024 + 5), 8u * 1024 * 1024 + 5);

    for (size_t requested : {size_t(64 * 1024), size_t(6 * 1024 * 1024)}) {
        RunRecord record;
        KernelThread* thread = CreateSuspendedThread(&RecordRoutine, &record, requested, nullptr);
        ASSERT_NE(thread, nullptr);
        ResumeThread(thread);
        ASSERT_TRUE(WaitUntil([&] { return record.runs.load() == 1; }));
        EXPECT_GE(record.stackSize.load(), std::max(requested, MinimumThreadStack())) << requested;
        CloseThread(thread);
    }
}

TEST(ShimKernel, ThreadIdsAreDistinctAndStable) {
    uint32_t mine = CurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(CurrentThreadId(), mine);
    uint32_t other = 0;
    // The join comes before the reads below, so a plain variable is enough here.
    std::thread([&] { other = CurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
}

TEST(ShimKernel, AutoResetEventReleasesOneWaiterPerSignal) {
    KernelEvent* event = CreateEvent(false, false);
    ASSERT_NE(event, nullptr);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            // The time limit lets the waiters end even when a signal is lost; the count then falls
            // short and the test fails.
            if (WaitForEvent(event, 5000) == WaitResult::Signalled)
                released.fetch_add(1);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(released.load(), 0);
    for (int signal = 1; signal <= 4; ++signal) {
        SetEvent(event);
        // Each signal waits for its release before the next is sent, because setting an auto-reset
        // event that is still set adds no second release. The pause that follows gives a wrongly
        // woken second waiter time to be counted.
        ASSERT_TRUE(WaitUntil([&] { return released.load() == signal; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(released.load(), signal) << "one signal, one waiter";
    }
    for (auto& w : waiters)
        w.join();
    EXPECT_EQ(WaitForEvent(event, 0), WaitResult::TimedOut) << "the last wait cleared it";
    CloseEvent(event);
}

TEST(ShimKernel, ManualResetEventReleasesEveryWaiterAndStaysSet) {
    KernelEvent* event = CreateEvent(true, false);
    ASSERT_NE(event, nullptr);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (WaitForEvent(event, kWaitInfinite) == WaitResult::Signalled)
                released.fetch_add(1);
        });
    // Some waiters may not have begun to wait yet; they get through all the same because the event
    // stays set, so their infinite waits end.
    SetEvent(event);
    for (auto& w : waiters)
        w.join();
    EXPECT_EQ(released.load(), 4);
    // Asked twice because the first wait must not consume the signal, as it would with an
    // auto-reset event.
    EXPECT_EQ(WaitForEvent(event, 0), WaitResult::Signalled);
    EXPECT_EQ(WaitForEvent(event, 0), WaitResult::Signalled);
    ResetEvent(event);
    EXPECT_EQ(WaitForEvent(event, 0), WaitResult::TimedOut);
    CloseEvent(event);
}

TEST(ShimKernel, TimedWaitTimesOutAfterItsTime) {
    KernelEvent* event = CreateEvent(false, false);
    auto start = Clock::now();
    EXPECT_EQ(WaitForEvent(event, 60), WaitResult::TimedOut);
    int64_t waited = MillisecondsSince(start);
    EXPECT_GE(waited, 59);
    // The upper bound is loose, since a busy machine may wake the sleeper late.
    EXPECT_LT(waited, 2000);

    start = Clock::now();
    EXPECT_EQ(WaitForEvent(event, 0), WaitResult::TimedOut);
    EXPECT_LT(MillisecondsSince(start), 50) << "a zero wait does not block";
    CloseEvent(event);
    EXPECT_EQ(WaitForEvent(nullptr, 0), WaitResult::Failed);
}

TEST(ShimKernel, ClosingAnEventDoesNotPullItFromUnderAWaiter) {
    KernelEvent* event = CreateEvent(true, false);
    std::atomic<int> result{-1};
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        waiting = true;
        result = static_cast<int>(WaitForEvent(event, 150));
    });
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    // The flag is raised just before the wait begins, so this pause lets the waiter get inside
    // WaitForEvent before the event is closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CloseEvent(event); // the wait keeps its own hold on the event
    waiter.join();
    // The result starts at -1, so TimedOut shows that the wait ran its course after the close.
    EXPECT_EQ(result.load(), static_cast<int>(WaitResult::TimedOut));
}

TEST(ShimKernel, SleepAndRandomBytes) {
    auto start = Clock::now();
    SleepMilliseconds(25);
    EXPECT_GE(MillisecondsSince(start), 24);

    std::set<std::vector<unsigned char>> seen;
    for (int i = 0; i < 16; ++i) {
        std::vector<unsigned char> bytes(32, 0);
        ASSERT_TRUE(FillRandomBytes(bytes.data(), bytes.size()));
        seen.insert(bytes);
    }
    // A repeated draw would shrink the set, and buffers left at zero would collapse into a single
    // entry.
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_TRUE(FillRandomBytes(nullptr, 0));
}

} // namespace KernelTest
