/*
 * Checks the operating-system layer against the real system: lock re-entry, thread start, events,
 * program and user paths, folder removal, document opening and the per-thread scratch matrices.
 * The thread and event tests pass a struct on the test's own stack to a plain routine as a void
 * pointer, so the test has to see the routine finish before that struct goes out of scope. Events
 * hold the routines back or report their end, while atomics carry results across. Tests that
 * depend on user folders or PATH change the environment through EnvGuard and work inside a
 * TempFolder.
 */
#include "core/files/CriticalSection.h"
#include "core/files/OsLayer.h"
#include "core/files/ThreadHandle.h"
#include "shim/ShimTestSupport.h"
#include "platform/windows/IHost.h"
#include "scene/hierarchy/Matrix4.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace OsLayerTest {
using namespace Orvex;
using OrvexTest::EnvGuard;
using OrvexTest::TempFolder;

namespace {

using Clock = std::chrono::steady_clock;

// The cast drops the fraction, so a wait of 49.9 ms counts as 49. This is why the lower bounds in
// the tests sit one below the time asked for: 49 for 50 and 29 for 30.
int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string Narrow(const std::u16string& text) { return WideToNarrow(text); }

// /proc/self/exe is a link to the running binary, and canonical follows it to the real location.
// parent_path drops the final separator, so one is added back to match the folder strings under
// test.
std::string ProgramFolder() { return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/"; }

} // namespace

// ---------------------------------------------------------------------------
// Locks
// ---------------------------------------------------------------------------

TEST(OsLayerLocks, ReentrantOnOneThreadAndFreeForOthersOnlyAfterTheLastLeave) {
    CriticalSection lock;
    lock.Enter();
    lock.Enter();
    std::atomic<bool> otherIn{false};
    // The second thread blocks in ScopedLock while this one holds the lock at depth two. It sets
    // the flag once it gets through, so the flag shows exactly when the lock became free.
    std::thread other([&] {
        ScopedLock guard(lock);
        otherIn = true;
    });
    // Gives the other thread time to reach the lock. Should it start later than this, the test
    // still passes, because the flag then stays false for a different reason.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Depth goes from two to one, so the lock is still held and the other thread must stay
    // outside.
    lock.Leave();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(otherIn);
    lock.Leave();
    // Joining first makes the final check certain: the thread can end only after it has passed the
    // lock and set the flag.
    other.join();
    EXPECT_TRUE(otherIn);
}

TEST(OsLayerLocks, ScopedLocksKeepConcurrentUpdatesWhole) {
    static CriticalSection lock; // process-wide locks are static objects
    int64_t counter = 0;         // deliberately not atomic: the lock guards it
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                ScopedLock outer(lock);
                ScopedLock inner(lock); // re-entry inside the guarded region
                // fetch_add returns the value before the addition, so anything but 0 means another
                // thread was already between this line and the matching fetch_sub.
                if (inside.fetch_add(1) != 0)
                    overlaps.fetch_add(1);
                ++counter;
                // Runs while both guards are still held, as they are destroyed at the end of the
                // loop body. Counting down after the release would let the next holder see a stale
                // 1 and report a false overlap.
                inside.fetch_sub(1);
            }
        });
    for (auto& t : threads)
        t.join();
    // A lost update from two unguarded increments would leave the total below 12000. The plain
    // read is fine here because all the threads have been joined.
    EXPECT_EQ(counter, 6 * 2000);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(OsLayerLocks, EveryThreadSleepingOnAHeldLockGetsItsTurn) {
    // Several threads queue up while the lock is held several levels deep;
    // each must be woken in turn after the last Leave, none left asleep.
    CriticalSection lock;
    // Three levels are taken before the workers exist, so each of them finds the lock held on its
    // first Enter.
    lock.Enter();
    lock.Enter();
    lock.Enter();
    std::atomic<int> finished{0};
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                // The depth runs from 1 to 4 and shifts with the thread and the round: thread 3 in
                // round 2 gets 1 + 5 % 4 = 2. Holders therefore release after differing numbers of
                // Leave calls.
                const int depth = 1 + (t + round) % 4;
                for (int d = 0; d < depth; ++d)
                    lock.Enter();
                if (inside.fetch_add(1) != 0)
                    overlaps.fetch_add(1);
                // Yielding inside the region invites the other threads to run into the held lock,
                // so that they have to wait rather than find it free.
                std::this_thread::yield();
                inside.fetch_sub(1);
                for (int d = 0; d < depth; ++d)
                    lock.Leave();
            }
            // Counted after all fifty rounds, so a value of 8 means that no thread was left asleep
            // on the lock.
            finished.fetch_add(1);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(finished.load(), 0);
    lock.Leave();
    lock.Leave();
    // Two of the three levels are gone. A lock that woke its waiters on any Leave would let them
    // in during this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(finished.load(), 0); // still held once
    lock.Leave();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(finished.load(), 8);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(OsLayerLocks, TwoLocksNestedOnManyThreadsKeepTheirHoldersApart) {
    // A thread holding one lock must not pass the other on the re-entry
    // path, and a thread that ended while not holding a lock leaves it free
    // for a later thread (which may run on the same thread storage).
    static CriticalSection outerLock;
    // The order is outer first, then inner, wherever both are taken. Keep it so in new code here:
    // a thread taking them the other way round could deadlock with these.
    static CriticalSection innerLock;
    int64_t outerCount = 0;
    int64_t innerCount = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                // One iteration in three skips the outer lock, so threads holding just the inner
                // lock compete with threads that hold both.
                if ((t + i) % 3 == 0) {
                    ScopedLock inner(innerLock); // the inner lock alone
                    ++innerCount;
                    continue;
                }
                ScopedLock outer(outerLock);
                ++outerCount;
                ScopedLock inner(innerLock);
                // A re-entry on the inner lock while the outer one is held too. The depth and
                // holder of each lock must be kept apart for this to balance out.
                ScopedLock innerAgain(innerLock);
                ++innerCount;
            }
        });
    for (auto& t : threads)
        t.join();
    // Each iteration adds one to innerCount on either path, so the total does not depend on the
    // split: 6 * 1000 = 6000.
    int64_t expectedInner = 6 * 1000;
    int64_t expectedOuter = 0;
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 1000; ++i)
            expectedOuter += (t + i) % 3 != 0;
    // The loop above replays the workers' own condition. Of 1000 iterations a thread takes the
    // outer lock 666 or 667 times, which gives 4000 over the six threads.
    EXPECT_EQ(outerCount, expectedOuter);
    EXPECT_EQ(innerCount, expectedInner);
    for (int round = 0; round < 4; ++round) {
        std::atomic<bool> taken{false};
        // Each round uses a new thread that is joined at once. If a finished worker had left
        // either lock held, this thread would block and the join would not return.
        std::thread([&] {
            ScopedLock outer(outerLock);
            ScopedLock inner(innerLock);
            taken = true;
        }).join();
        EXPECT_TRUE(taken);
    }
}

TEST(OsLayerLocks, ScopedLockLeavesWhenAnExceptionPasses) {
    CriticalSection lock;
    try {
        ScopedLock guard(lock);
        // Leaves the scope by unwinding, so the guard's destructor is the one thing that can give
        // the lock back.
        throw std::length_error("passing through");
    } catch (const std::length_error&) {
    }
    std::atomic<bool> taken{false};
    // The attempt has to come from another thread. This one could simply re-enter a lock it still
    // held, and the test would pass without proving anything.
    std::thread([&] {
        ScopedLock guard(lock);
        taken = true;
    }).join();
    EXPECT_TRUE(taken);
}

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

namespace {

// Written by ProbeRoutine and read by the test thread while the routine may still be running,
// hence the atomics. The probe must outlive the routine, which goes on using it until done is set.
struct StartProbe {
    std::atomic<void*> argument{nullptr};
    std::atomic<ThreadHandle*> handle{nullptr};
    std::atomic<size_t> stack{0};
    // Set last. With the default memory order, a reader that sees it true also sees the argument,
    // handle and stack values stored before it.
    std::atomic<bool> done{false};
    // Holds the routine before its end, so the test can look at the handle while the thread is
    // known to be alive. Tests without that need create it already signalled.
    EventHandle release;
};

// Records what the thread was given and how large its stack is, then waits for release before
// reporting done. Both parameters are stored as received, so the test can compare them with its
// own addresses.
uint32_t ProbeRoutine(void* argument, ThreadHandle* thread) {
    auto* probe = static_cast<StartProbe*>(argument);
    probe->argument = argument;
    probe->handle = thread;
    pthread_attr_t attr;
    // This GNU extension reports the attributes of the running thread, which shows the stack it
    // really got rather than the size asked for. If the call fails, stack stays 0 and the size
    // test fails.
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        size_t size = 0;
        pthread_attr_getstacksize(&attr, &size);
        probe->stack = size;
        // The attributes filled in by pthread_getattr_np may own memory, so they are destroyed
        // after use.
        pthread_attr_destroy(&attr);
    }
    probe->release.Wait();
    probe->done = true;
    return 0;
}

// Starts from a frame of its own that is gone when the caller goes on, so a
// thread that read its start record late would read a dead frame.
bool StartFromShortLivedFrame(ThreadHandle& thread, StartProbe& probe, uint32_t stack) {
    volatile char scratch[256];
    for (char& c : const_cast<char(&)[256]>(scratch))
        c = 0x5A;
    return StartThread(thread, &ProbeRoutine, stack, &probe);
}

// Called straight after StartFromShortLivedFrame, so its larger frame will normally cover the same
// stack area. A start record left there would be overwritten with this pattern, and a thread still
// reading it would go wrong visibly. The writes are volatile so that they are really made.
void Scribble() {
    volatile char scratch[4096];
    for (int i = 0; i < 4096; ++i)
        scratch[i] = static_cast<char>(i);
    (void)scratch[100];
}

} // namespace

TEST(OsLayerThreads, RoutineGetsArgumentThenHandleAndStartReturnsAfterTheHandOver) {
    // A late read of the start record is a matter of timing, so the start is repeated twenty times
    // to give it more chances to show.
    for (int round = 0; round < 20; ++round) {
        StartProbe probe;
        // Manual reset and not signalled: the routine stops at the event until the test calls Set.
        ASSERT_TRUE(probe.release.Create(true, false));
        ThreadHandle thread;
        ASSERT_TRUE(StartFromShortLivedFrame(thread, probe, 0));
        Scribble();
        // Checked while the routine is still held at release, so the handle and its id belong to a
        // live thread.
        EXPECT_TRUE(thread.IsValid());
        EXPECT_NE(thread.GetThreadId(), 0u);
        probe.release.Set();
        // Polls in steps of one millisecond, up to 5000 times, so a routine that never runs fails
        // the test after some seconds instead of hanging it.
        for (int i = 0; i < 5000 && !probe.done; ++i)
            SleepMs(1);
        ASSERT_TRUE(probe.done);
        EXPECT_EQ(probe.argument.load(), &probe);
        // The routine must receive the address of the caller's own handle object, not of some copy
        // made for the start.
        EXPECT_EQ(probe.handle.load(), &thread);
        thread.Close();
        EXPECT_FALSE(thread.IsValid());
        EXPECT_EQ(thread.GetThreadId(), 0u);
    }
}

TEST(OsLayerThreads, SmallStacksAreRaisedToWhatTheEngineNeeds) {
    // The background tasks ask for 64 KiB, sized for 32-bit Windows.
    StartProbe probe;
    // Signalled from the beginning, so the routine passes its wait and runs straight to the end.
    probe.release.Create(true, true);
    ThreadHandle thread;
    ASSERT_TRUE(thread.StartThread(&ProbeRoutine, 64 * 1024, &probe));
    for (int i = 0; i < 5000 && !probe.done; ++i)
        SleepMs(1);
    ASSERT_TRUE(probe.done);
    // The request was 65536 bytes and at least 262144 must come back. The comparison is not an
    // equality, since the real stack may be larger.
    EXPECT_GE(probe.stack.load(), 256u * 1024u);
}

TEST(OsLayerThreads, RestartingAHandleClosesTheOldOneAndMissingRoutineFails) {
    // Two probes are needed because the first thread may still be writing into its own when the
    // second one starts.
    StartProbe first, second;
    first.release.Create(true, true);
    second.release.Create(true, true);
    ThreadHandle thread;
    ASSERT_TRUE(thread.StartThread(&ProbeRoutine, 0, &first));
    // Saved now, because the restart puts the new thread's id into the same handle.
    uint32_t firstId = thread.GetThreadId();
    ASSERT_TRUE(thread.StartThread(&ProbeRoutine, 0, &second));
    EXPECT_NE(thread.GetThreadId(), firstId);
    // Both routines have to finish: closing the first handle during the restart must not stop the
    // thread behind it.
    for (int i = 0; i < 5000 && !(first.done && second.done); ++i)
        SleepMs(1);
    EXPECT_TRUE(first.done && second.done);
    // A start without a routine fails, yet the handle still gives up the thread it held and ends
    // up invalid.
    EXPECT_FALSE(thread.StartThread(nullptr, 0, nullptr));
    EXPECT_FALSE(thread.IsValid());
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

TEST(OsLayerEvents, ZeroWaitOnAutoResetTakesTheSignal) {
    EventHandle event;
    // The first argument chooses manual reset, the second the starting state. This is an
    // auto-reset event that begins signalled, so one wait can succeed before any Set.
    ASSERT_TRUE(event.Create(false, true));
    EXPECT_EQ(event.WaitFor(0), WAIT_RESULT_SIGNALLED);
    EXPECT_EQ(event.WaitFor(0), WAIT_RESULT_OTHER) << "cleared by the wait";
    auto start = Clock::now();
    EXPECT_EQ(event.WaitFor(0), WAIT_RESULT_OTHER);
    // A wait of zero only polls. The 50 ms leave room for a busy machine while still catching a
    // call that really sleeps.
    EXPECT_LT(MillisecondsSince(start), 50);
    event.Set();
    // This wait has no time limit, so the Set before it is essential; without it the test would
    // block here.
    EXPECT_EQ(event.Wait(), WAIT_RESULT_SIGNALLED);
}

TEST(OsLayerEvents, ManualResetStaysSignalledUntilReset) {
    EventHandle event;
    ASSERT_TRUE(event.Create(true, false));
    EXPECT_EQ(event.WaitFor(10), WAIT_RESULT_OTHER);
    event.Set();
    // Two successful waits in a row show that waiting does not clear a manual-reset event; it
    // takes the Reset below.
    EXPECT_EQ(event.WaitFor(0), WAIT_RESULT_SIGNALLED);
    EXPECT_EQ(event.Wait(), WAIT_RESULT_SIGNALLED);
    event.Reset();
    EXPECT_EQ(event.WaitFor(0), WAIT_RESULT_OTHER);
}

TEST(OsLayerEvents, TimedWaitGivesUpAfterItsTime) {
    EventHandle event;
    ASSERT_TRUE(event.Create(false, false));
    auto start = Clock::now();
    EXPECT_EQ(event.WaitFor(50), WAIT_RESULT_OTHER);
    // One below the 50 asked for, because MillisecondsSince rounds down.
    EXPECT_GE(MillisecondsSince(start), 49);
    event.Close();
    EXPECT_FALSE(event.IsValid());
    EXPECT_EQ(event.Wait(), WAIT_RESULT_OTHER) << "no event: the wait fails at once";
}

namespace {

// Workers share one token (an auto-reset event created signalled): whoever
// took it by a wait is alone in the guarded region until it gives it back.
struct TokenRun {
    EventHandle token;
    // Manual reset, so a single Set lets all the workers go and also lets through one that reaches
    // the wait late.
    EventHandle go;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> finished{0};
    int64_t work = 0; // guarded by the token only
    EventHandle allDone;
};

// Takes the token, does one unit of work and passes the token on, 300 times over. The worker that
// finishes last reports for the whole group.
uint32_t TokenWorker(void* argument, ThreadHandle*) {
    auto* run = static_cast<TokenRun*>(argument);
    run->go.Wait();
    for (int i = 0; i < 300; ++i) {
        // The limit keeps a lost token from hanging the test. The worker gives up instead, and
        // work then falls short of the expected total.
        if (run->token.WaitFor(5000) != WAIT_RESULT_SIGNALLED)
            break;
        if (run->inside.fetch_add(1) != 0)
            run->overlaps.fetch_add(1);
        ++run->work;
        // Must come before Set: once the token is back, another worker may enter at once and would
        // find inside still at 1.
        run->inside.fetch_sub(1);
        run->token.Set();
    }
    // fetch_add returns the old count, so the fifth worker gets 4 and signals the end. The 5 has
    // to match the size of the thread array in the test.
    if (run->finished.fetch_add(1) + 1 == 5)
        run->allDone.Set();
    return 0;
}

} // namespace

TEST(OsLayerEvents, AutoResetTokenPassesBetweenConcurrentWorkers) {
    TokenRun run;
    // Created signalled, which puts exactly one token into play. Without it every worker would
    // wait out its limit.
    ASSERT_TRUE(run.token.Create(false, true));
    ASSERT_TRUE(run.go.Create(true, false));
    ASSERT_TRUE(run.allDone.Create(true, false));
    ThreadHandle threads[5];
    for (ThreadHandle& thread : threads)
        ASSERT_TRUE(StartThread(thread, &TokenWorker, 64 * 1024, &run));
    // The workers are held until all five have been started, so that they compete for the token
    // from the first round.
    run.go.Set();
    ASSERT_EQ(run.allDone.WaitFor(20000), WAIT_RESULT_SIGNALLED);
    EXPECT_EQ(run.overlaps.load(), 0);
    // work is a plain integer, but each increment happens before the signal that was just waited
    // for, so reading it here is ordered. 5 * 300 = 1500.
    EXPECT_EQ(run.work, 5 * 300);
    for (ThreadHandle& thread : threads)
        thread.Close();
}

TEST(OsLayerEvents, SleepSuspendsAtLeastTheTimeAsked) {
    auto start = Clock::now();
    SleepMs(30);
    EXPECT_GE(MillisecondsSince(start), 29);
}

// ---------------------------------------------------------------------------
// Program paths and per-user folders
// ---------------------------------------------------------------------------

TEST(OsLayerPaths, ProgramNameAndFolder) {
    // The literal is the name of this test binary, so renaming the build target means changing it
    // here and in the module path below. Both values of the flag give the same name here.
    EXPECT_EQ(Narrow(GetExecutableName(false)), "test_core_files");
    EXPECT_EQ(Narrow(GetExecutableName(true)), "test_core_files");
    EXPECT_EQ(Narrow(GetExecutableFolder()), ProgramFolder());
    EXPECT_EQ(Narrow(GetModulePath(true)), ProgramFolder() + "test_core_files");
}

TEST(OsLayerPaths, ShellFoldersEndInOneSlashOrAreEmpty) {
    TempFolder temp;
    EnvGuard env;
    // With no user folders set there is nothing to build a path from, and the answer must be an
    // empty string rather than a lone slash.
    env.ClearUserFolders();
    EXPECT_TRUE(GetAppDataFolder().empty());
    EXPECT_TRUE(GetDesktopFolder().empty());
    EXPECT_TRUE(GetDocumentsFolder().empty());

    env.Set("HOME", temp.Path());
    // The value already ends in a slash, and the result must not end in two.
    // ResolvePathPlacesNames covers the opposite case, where the slash is missing and has to be
    // added.
    env.Set("XDG_DATA_HOME", temp / "data/");
    EXPECT_EQ(Narrow(GetAppDataFolder()), temp / "data/");
    EXPECT_EQ(Narrow(GetShellFolder(SHELL_FOLDER_APPDATA)), temp / "data/");
    EXPECT_EQ(Narrow(GetDesktopFolder()), temp / "Desktop/");
    EXPECT_EQ(Narrow(GetDocumentsFolder()), temp / "Documents/");
    // A number that names no known folder gives an empty path.
    EXPECT_TRUE(GetShellFolder(12345).empty());
}

TEST(OsLayerPaths, ResolvePathPlacesNames) {
    TempFolder temp;
    EnvGuard env;
    env.ClearUserFolders();
    env.Set("XDG_DATA_HOME", temp / "data");
    const std::string program = ProgramFolder();
    const std::string data = temp / "data/";

    // The expected strings are put together at run time, since the program folder and the
    // temporary folder differ between machines. Separators inside a name come back as they were
    // written.
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"C:\\Games\\save.lrq", "C:\\Games\\save.lrq"}, // drive path: as it is
        {"/var/tmp/x.bin", "/var/tmp/x.bin"},           // absolute path: as it is
        {"\\var\\tmp\\x.bin", "\\var\\tmp\\x.bin"},     // the same after ToBackslashes
        {"Data\\a.png", program + "Data\\a.png"},       // relative: under the program
        {"program_data:Saves/x", data + "Saves/x"},     // the user's data folder
        {"program", program + "program"},               // only the start of the prefix
        {"program_data", program + "program_data"},     // the prefix without its colon
        {"", program},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(ResolvePath(c.name)), c.expected) << c.name;

    // With no user folder, names in it resolve to nothing rather than
    // somewhere else.
    env.ClearUserFolders();
    // The caller can tell this failure from a real path by the empty result; RemoveFile turns it
    // into false.
    EXPECT_TRUE(ResolvePath("program_data:Saves/x").empty());
    EXPECT_EQ(Narrow(ResolvePath("Data/a.png")), program + "Data/a.png");
}

TEST(OsLayerText, WideConversionsAndBackslashes) {
    // Holds two-byte characters and a four-byte one. The latter needs a surrogate pair in UTF-16,
    // so the round trip also covers characters that do not fit one char16_t.
    const std::string text = "Saves/\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xAE";
    EXPECT_EQ(WideToNarrow(NarrowToWide(text)), text);
    EXPECT_EQ(NarrowToWide("ab"), u"ab");
    std::string path = "Data/a/b.png";
    // The function changes the string in place and returns a reference to that same string, which
    // allows it to be used inside a larger expression.
    EXPECT_EQ(&ToBackslashes(path), &path);
    EXPECT_EQ(path, "Data\\a\\b.png");
}

// ---------------------------------------------------------------------------
// Folders and files
// ---------------------------------------------------------------------------

TEST(OsLayerFolders, CreateDirectoryRecursiveMakesEveryMissingLevel) {
    TempFolder temp;
    // Both kinds of separator and a trailing slash in one path: each must count as a boundary
    // between levels, and the empty last part must not cause trouble.
    CreateDirectoryRecursive(NarrowToWide(temp / "one\\two/three/"));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "one/two/three"));
    CreateDirectoryRecursive(NarrowToWide(temp / "one/two/three")); // exists: nothing
    EXPECT_TRUE(std::filesystem::is_directory(temp / "one/two/three"));

    OrvexTest::WriteWholeFile(temp / "file", "x");
    CreateDirectoryRecursive(NarrowToWide(temp / "file/sub/deeper")); // a file in the way: stops
    EXPECT_FALSE(OrvexTest::Exists(temp / "file/sub"));
    CreateDirectoryRecursive(u"no-separator-anywhere-7f3a/x"); // relative: ends without looping
    // The relative call created its folders in the working directory, outside the TempFolder, so
    // they have to be removed by hand.
    std::filesystem::remove_all("no-separator-anywhere-7f3a");
    CreateDirectoryRecursive(u"");
}

TEST(OsLayerFolders, RemoveDirectoryTreeKeepsDotFoldersAndNeverFollowsLinks) {
    TempFolder temp;
    const std::string root = temp / "tree";
    std::filesystem::create_directories(root + "/sub/deeper");
    std::filesystem::create_directories(root + "/.keep/inner");
    std::filesystem::create_directories(temp / "outside");
    OrvexTest::WriteWholeFile(root + "/a.txt", "a");
    OrvexTest::WriteWholeFile(root + "/.hidden", "h");
    OrvexTest::WriteWholeFile(root + "/sub/deeper/b.txt", "b");
    OrvexTest::WriteWholeFile(root + "/.keep/inner/c.txt", "c");
    OrvexTest::WriteWholeFile(temp / "outside/precious", "p");
    // If removal went through this link, it would delete the file in the outside folder. The link
    // itself is an entry of the tree and has to go.
    std::filesystem::create_directory_symlink(temp / "outside", root + "/link");

    EXPECT_FALSE(RemoveDirectoryTree(NarrowToWide(root), true)) << "the dot folder keeps the parent";
    EXPECT_FALSE(OrvexTest::Exists(root + "/a.txt"));
    // The name starts with a dot, but this is a file. The exception covers folders alone.
    EXPECT_FALSE(OrvexTest::Exists(root + "/.hidden"));
    EXPECT_FALSE(OrvexTest::Exists(root + "/sub"));
    EXPECT_FALSE(OrvexTest::Exists(root + "/link"));
    EXPECT_TRUE(OrvexTest::Exists(root + "/.keep/inner/c.txt"));
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "outside/precious"), "p") << "the link's target is untouched";

    // Takes away what kept the root alive, so that the two calls below can succeed and show the
    // difference the flag makes.
    std::filesystem::remove_all(root + "/.keep");
    OrvexTest::WriteWholeFile(root + "/again", "x");
    // The flag says whether the folder itself goes too. With false it is emptied and stays, and
    // the call counts as a success.
    EXPECT_TRUE(RemoveDirectoryTree(NarrowToWide(root), false));
    EXPECT_TRUE(std::filesystem::is_directory(root)) << "contents only";
    EXPECT_TRUE(RemoveDirectoryTree(NarrowToWide(root), true));
    EXPECT_FALSE(OrvexTest::Exists(root));

    // An empty path and paths made of separators alone must be refused before anything is deleted,
    // in either spelling of the separator.
    EXPECT_FALSE(RemoveDirectoryTree(u"", true));
    EXPECT_FALSE(RemoveDirectoryTree(u"/", false));
    EXPECT_FALSE(RemoveDirectoryTree(u"\\/", false));
    EXPECT_FALSE(RemoveDirectoryTree(NarrowToWide(temp / "missing"), false));
}

TEST(OsLayerFolders, RemoveAndRenameFiles) {
    TempFolder temp;
    EnvGuard env;
    env.ClearUserFolders();
    env.Set("XDG_DATA_HOME", temp.Path());
    OrvexTest::WriteWholeFile(temp / "old.sav", "s");
    OrvexTest::WriteWholeFile(temp / "taken.sav", "t");

    // An existing target makes the rename fail, unlike POSIX rename, which would replace it. The
    // source must survive the refusal, as the next call renames it again.
    EXPECT_FALSE(RenameFile(NarrowToWide(temp / "old.sav"), NarrowToWide(temp / "taken.sav")));
    EXPECT_TRUE(RenameFile(NarrowToWide(temp / "old.sav"), NarrowToWide(temp / "new.sav")));
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "new.sav"), "s");
    EXPECT_FALSE(RenameFile(u"", NarrowToWide(temp / "x")));

    // RemoveFile takes names in the same form as ResolvePath, so the prefix leads to the data
    // folder set above. The second attempt below finds nothing and returns false.
    EXPECT_TRUE(RemoveFile("program_data:new.sav"));
    EXPECT_FALSE(OrvexTest::Exists(temp / "new.sav"));
    EXPECT_FALSE(RemoveFile("program_data:new.sav"));
    EXPECT_TRUE(RemoveFile(temp / "taken.sav"));

    env.ClearUserFolders();
    EXPECT_FALSE(RemoveFile("program_data:anything"));
}

// ---------------------------------------------------------------------------
// Host, documents, scratch matrices
// ---------------------------------------------------------------------------

namespace {

// Counts how often its window is asked for. It hands out a null handle, so a request can be
// observed without any real window being minimised.
class NoWindowHost : public IHost {
public:
    void* GetWindowHandle() override {
        ++asked;
        return nullptr;
    }
    int32_t GetClientWidth() override { return 1024; }
    int32_t GetClientHeight() override { return 768; }
    int asked = 0;
};

} // namespace

TEST(OsLayerHost, OpenDocumentStartsTheDesktopOpenerAndMinimisesTheMainWindow) {
    TempFolder temp;
    const std::string record = temp / "record";
    OrvexTest::WriteFakeXdgOpen(temp.Path(), record);
    EnvGuard env;
    // PATH holds the temporary folder alone, so the fake opener is found and no real program can
    // be started by the test.
    env.Set("PATH", temp.Path());

    NoWindowHost host;
    // The host lives on this test's stack, and the main host is a plain pointer to it. It is set
    // back to null at the end so that later tests do not meet a dead object.
    SetMainHost(&host);
    EXPECT_EQ(GetMainHost(), &host);
    // The space, the ampersand and the $(x) would be split or expanded by a shell. They must reach
    // the opener as one unchanged argument.
    EXPECT_TRUE(OpenDocument("https://example.org/a b?c=1&d=$(x)"));
    EXPECT_EQ(host.asked, 1) << "the main window is minimised after a successful open";
    std::string text;
    // The opener may still be running when OpenDocument returns, so the record is polled until it
    // has some text.
    for (int i = 0; i < 5000 && text.empty(); ++i) {
        text = OrvexTest::ReadWholeFile(record);
        SleepMs(1);
    }
    EXPECT_EQ(text, "https://example.org/a b?c=1&d=$(x)\n");

    // This folder was never created, so no opener can be found and the start itself fails.
    env.Set("PATH", temp / "empty");
    EXPECT_FALSE(OpenDocument("https://example.org/"));
    EXPECT_EQ(host.asked, 1) << "a failed open leaves the window alone";
    SetMainHost(nullptr);
    EXPECT_EQ(GetMainHost(), nullptr);
}

TEST(OsLayerScratch, TempMatricesComeInTurnsOfEight) {
    // One more than the ring holds: the ninth call has to return the first matrix again. A
    // reference therefore stays unshared for just seven further calls.
    Matrix4* taken[9];
    for (Matrix4*& m : taken)
        m = &GetTempMatrix();
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            EXPECT_NE(taken[i], taken[j]);
    EXPECT_EQ(taken[8], taken[0]);
    // Element e sits at row e / 4 and column e % 4. The diagonal elements are 0, 5, 10 and 15, the
    // multiples of 5, which hold 1.
    for (int i = 0; i < 8; ++i)
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(taken[i]->m[e / 4][e % 4], (e % 5 == 0) ? 1.0f : 0.0f) << "identity at the start";
}

// A second thread takes its own ring: none of its matrices is one of this
// thread's, writing into them leaves this thread's untouched, and this
// thread's turn goes on where it stopped.
TEST(OsLayerScratch, EachThreadHasARingOfItsOwn) {
    // Eight calls are one full turn, so the next call on this thread is due to return mine[0]
    // again. The last check depends on this count.
    Matrix4* mine[8];
    for (Matrix4*& m : mine)
        m = &GetTempMatrix();
    // Puts 0 into m[3][0], the element that is read after the other thread has run.
    for (Matrix4* m : mine)
        m->Identity();

    Matrix4* theirs[16];
    // Sixteen calls make two full turns, so the second half must repeat the addresses of the
    // first.
    std::thread other([&theirs] {
        for (Matrix4*& m : theirs) {
            m = &GetTempMatrix();
            m->Translation(vec3{7.0f, 8.0f, 9.0f});
        }
    });
    other.join();

    for (int i = 0; i < 8; ++i) {
        // The other thread has ended, and its matrices may have gone with it. The pointers are
        // compared here but not followed.
        EXPECT_EQ(theirs[i + 8], theirs[i]) << "the other thread's turn is eight long too";
        for (Matrix4* m : mine)
            EXPECT_NE(theirs[i], m) << "no matrix is shared between threads";
    }
    for (Matrix4* m : mine)
        EXPECT_EQ(m->m[3][0], 0.0f) << "the other thread wrote into this thread's matrix";
    EXPECT_EQ(&GetTempMatrix(), mine[0]) << "this thread's turn continues after the other's calls";
}

} // namespace OsLayerTest
