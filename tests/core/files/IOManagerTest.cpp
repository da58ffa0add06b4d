/*
 * Tests background hierarchy loads and saves, asynchronous tasks, and the job helper that falls
 * back to the caller's thread when no worker can start. Fake hierarchies and listeners record what
 * reaches them, while a gate holds a worker still so that the state in the middle of a job can be
 * checked without a race. Worker results are read after WaitIdle, Wait, join or a completion
 * event, because several of the recorded values are plain variables with no lock. The manager is
 * shared while it lives, so a reference that outlasts one test would carry its state into the
 * next. The last test joins the pieces: a background save, a packing task, then a mount and read
 * of the package.
 */
#include "FileSystemTestSupport.h"
#include "IOManagerTestSupport.h"

#include "core/engine/XmlNode.h"
#include "core/files/FileSystem.h"
#include "core/files/IOManager.h"
#include "core/files/MemoryStreams.h"
#include "core/files/ThreadHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

namespace IOManagerTest {
using namespace Orvex;

namespace {

// A gate a worker waits at until the test opens it.
class Gate {
public:
    // The event starts unset, so Pass blocks until Open is called, even when the worker gets there
    // first.
    Gate() { m_event.Create(true, false); }
    void Open() { m_event.Set(); }
    void Pass() { m_event.Wait(); }

private:
    EventHandle m_event;
};

// Records every job call; loads may be held at a gate.
class FakeHierarchy final : public IHierarchyJobTarget {
public:
    // One recorded call. Fields that an operation has no value for keep a neutral value, and
    // Record fills in the thread, which is why the initialisers below stop at parent.
    struct Call {
        int32_t kind = -1;
        std::string name;
        std::shared_ptr<IXMLNode> document;
        bool flag = false;
        std::shared_ptr<IHierarchyObject> parent;
        std::thread::id thread;
    };

    void RunLoadFile(const std::string& fileName, bool clearFirst) override {
        Record({HIERARCHY_LOAD_FILE, fileName, nullptr, clearFirst, nullptr});
    }
    void RunLoadDocument(const std::shared_ptr<IXMLNode>& document, bool clearFirst) override {
        Record({HIERARCHY_LOAD_DOCUMENT, "", document, clearFirst, nullptr});
    }
    void RunLoadFileInto(const std::string& fileName, const std::shared_ptr<IHierarchyObject>& parent) override {
        Record({HIERARCHY_LOAD_FILE_INTO, fileName, nullptr, false, parent});
    }
    void RunLoadDocumentInto(const std::shared_ptr<IXMLNode>& document,
                             const std::shared_ptr<IHierarchyObject>& parent) override {
        Record({HIERARCHY_LOAD_DOCUMENT_INTO, "", document, false, parent});
    }
    void RunActivate() override { Record({HIERARCHY_ACTIVATE, "", nullptr, false, nullptr}); }
    // The only operation here that produces output. The 99 merely marks the entry as a save in the
    // record; what the tests check is the entry's thread and the bytes written.
    void RunSaveBinary(const std::shared_ptr<IStreamWriter>& stream) override {
        Record({99, "", nullptr, false, nullptr});
        stream->WriteString("binary hierarchy");
        stream->WriteInt(2);
    }

    // Returns a copy made under the lock, so a test can inspect the calls while a worker is still
    // adding more.
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

    // When set, every call first waits here.
    Gate* gate = nullptr;

private:
    void Record(Call call) {
        // Waiting comes before the lock. If the mutex were held at the gate, a test calling
        // Calls() before opening it would deadlock. It also means a held call is not yet in the
        // record.
        if (gate)
            gate->Pass();
        // Taken here, on the thread that runs the operation, so tests can tell a worker from the
        // caller.
        call.thread = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }

    std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// Joins the events into one comma-separated string, so a single comparison checks their kind,
// number and order, for example "started,finished" for one load.
class RecordingListener final : public IIOManagerListener {
public:
    void OnLoadStarted(const std::shared_ptr<IIOManager>& manager) override { Add("started", manager); }
    void OnLoadNotStarted(const std::shared_ptr<IIOManager>& manager) override { Add("not-started", manager); }
    void OnLoadFinished(const std::shared_ptr<IIOManager>& manager) override { Add("finished", manager); }

    std::string Events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    // This field and lastManager are written under the lock but read directly by the tests, so
    // read them only once the manager is idle.
    std::thread::id finishedThread;
    // A strong reference: while it is set the manager cannot be destroyed. Tests that receive
    // events reset it at the end, so that the next CreateIOManager call does not get the same
    // manager with its old listeners.
    std::shared_ptr<IIOManager> lastManager;

private:
    void Add(const char* what, const std::shared_ptr<IIOManager>& manager) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_events.empty())
            m_events += ",";
        m_events += what;
        lastManager = manager;
        if (std::strcmp(what, "finished") == 0)
            finishedThread = std::this_thread::get_id();
    }
    std::mutex m_mutex;
    std::string m_events;
};

// Copies the written bytes into a string, embedded zeros included, so they can be compared and
// outlive the writer.
std::string Bytes(const CMemoryStreamWriter& writer) {
    return std::string(writer.GetData().begin(), writer.GetData().end());
}

} // namespace

// ---------------------------------------------------------------------------
// The manager and its background hierarchy jobs
// ---------------------------------------------------------------------------

TEST(IOManager, OneManagerWhileItLivesAndIdleWhenFresh) {
    std::shared_ptr<CIOManager> first = CreateIOManager();
    ASSERT_TRUE(first);
    EXPECT_EQ(CreateIOManager(), first);
    EXPECT_FALSE(first->IsBusy());
    first->WaitIdle(); // returns at once
    EXPECT_FALSE(first->IsBusy());

    std::weak_ptr<CIOManager> expired = first;
    first.reset();
    // Expiry shows that the factory itself keeps no owning reference; the last caller to let go
    // ends the manager.
    EXPECT_TRUE(expired.expired());
    std::shared_ptr<CIOManager> second = CreateIOManager();
    ASSERT_TRUE(second);
    // The new manager is not compared with the old address, since the allocator may reuse it; a
    // fresh idle state is what counts.
    EXPECT_FALSE(second->IsBusy());
}

TEST(IOManager, EveryLoadKindReachesItsHierarchyOperationOnTheLoaderThread) {
    std::shared_ptr<CIOManager> manager = CreateIOManager();
    auto hierarchy = std::make_shared<FakeHierarchy>();
    auto listener = std::make_shared<RecordingListener>();
    manager->AddListener(listener);
    std::shared_ptr<IXMLNode> document = CreateXMLNode();

    EXPECT_TRUE(manager->LoadHierarchyFile(hierarchy, "room.lorqmap", true));
    // Waiting after each request fixes the order of the recorded calls and of the listener events,
    // which the index-based checks below depend on.
    manager->WaitIdle();
    EXPECT_TRUE(manager->LoadHierarchyDocument(hierarchy, document, false));
    manager->WaitIdle();
    EXPECT_TRUE(manager->LoadHierarchyFileInto(hierarchy, "inventory.lorqmap", nullptr));
    manager->WaitIdle();
    EXPECT_TRUE(manager->LoadHierarchyDocumentInto(hierarchy, document, nullptr));
    manager->WaitIdle();
    EXPECT_TRUE(manager->ActivateHierarchy(hierarchy));
    manager->WaitIdle();

    const std::vector<FakeHierarchy::Call> calls = hierarchy->Calls();
    // Must stop the test on failure, because the lines below index five entries.
    ASSERT_EQ(calls.size(), 5u);
    const int32_t kinds[] = {HIERARCHY_LOAD_FILE, HIERARCHY_LOAD_DOCUMENT, HIERARCHY_LOAD_FILE_INTO,
                             HIERARCHY_LOAD_DOCUMENT_INTO, HIERARCHY_ACTIVATE};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(calls[i].kind, kinds[i]) << i;
        EXPECT_NE(calls[i].thread, std::this_thread::get_id()) << i;
    }
    EXPECT_EQ(calls[0].name, "room.lorqmap");
    EXPECT_TRUE(calls[0].flag);
    EXPECT_EQ(calls[1].document, document);
    EXPECT_FALSE(calls[1].flag);
    EXPECT_EQ(calls[2].name, "inventory.lorqmap");
    EXPECT_EQ(calls[3].document, document);

    // Five loads give five pairs. Since the last "finished" is expected here, WaitIdle must not
    // return before the listeners have been told.
    EXPECT_EQ(listener->Events(), "started,finished,started,finished,started,finished,started,finished,"
                                  "started,finished");
    EXPECT_NE(listener->finishedThread, std::this_thread::get_id());
    EXPECT_EQ(listener->lastManager, manager);
    listener->lastManager.reset();
    EXPECT_FALSE(manager->IsBusy());
}

TEST(IOManager, SecondRequestBlocksItsCallerUntilTheFirstJobGaveTheTokenBack) {
    std::shared_ptr<CIOManager> manager = CreateIOManager();
    // Declared before the hierarchy that points to it and opened before the test ends, so the
    // worker never waits on a destroyed gate.
    Gate gate;
    auto slow = std::make_shared<FakeHierarchy>();
    slow->gate = &gate;
    auto quick = std::make_shared<FakeHierarchy>();

    ASSERT_TRUE(manager->LoadHierarchyFile(slow, "slow.lorqmap", false));
    EXPECT_TRUE(manager->IsBusy());
    EXPECT_TRUE(manager->IsBusy()); // asking does not take the token

    std::atomic<bool> secondReturned{false};
    // The second request needs its own thread, because it blocks inside the call; made from the
    // test thread, it would never reach the line that opens the gate.
    std::thread second([&] {
        EXPECT_TRUE(manager->ActivateHierarchy(quick));
        secondReturned = true;
    });
    // Gives the second thread time to reach the blocked call. A slow machine cannot make the next
    // checks fail wrongly: if the thread has not run yet, the flag is still false and nothing is
    // recorded.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(secondReturned.load());
    EXPECT_TRUE(quick->Calls().empty());

    gate.Open();
    // Join before WaitIdle: once the thread has ended, its request has been accepted, so the wait
    // covers the quick job too. The other way round, WaitIdle could return before that job was
    // begun.
    second.join();
    manager->WaitIdle();
    EXPECT_TRUE(secondReturned.load());
    ASSERT_EQ(slow->Calls().size(), 1u);
    ASSERT_EQ(quick->Calls().size(), 1u);
    EXPECT_FALSE(manager->IsBusy());
}

TEST(IOManager, RefusedRequestsTellNoListenerAndLeaveTheManagerIdle) {
    std::shared_ptr<CIOManager> manager = CreateIOManager();
    auto listener = std::make_shared<RecordingListener>();
    manager->AddListener(listener);
    auto hierarchy = std::make_shared<FakeHierarchy>();

    EXPECT_FALSE(manager->LoadHierarchyFile(nullptr, "room.lorqmap", true));
    // A refusal that kept the token would show as busy here, and the next request would block.
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_FALSE(manager->ActivateHierarchy(nullptr));
    EXPECT_FALSE(manager->SaveHierarchy(nullptr, std::make_shared<CMemoryStreamWriter>()));
    EXPECT_FALSE(manager->SaveHierarchy(hierarchy, nullptr));
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(listener->Events(), "");
    EXPECT_TRUE(hierarchy->Calls().empty());
}

TEST(IOManager, ListenersAreKeptOnceAndRemovedByObject) {
    std::shared_ptr<CIOManager> manager = CreateIOManager();
    auto a = std::make_shared<RecordingListener>();
    auto b = std::make_shared<RecordingListener>();
    manager->AddListener(a);
    // Adding the same listener again must have no effect; a second entry would give doubled events
    // such as "started,started,finished,finished".
    manager->AddListener(a);
    manager->AddListener(b);
    ASSERT_TRUE(manager->ActivateHierarchy(std::make_shared<FakeHierarchy>()));
    manager->WaitIdle();
    EXPECT_EQ(a->Events(), "started,finished");
    EXPECT_EQ(b->Events(), "started,finished");

    manager->RemoveListener(a);
    ASSERT_TRUE(manager->ActivateHierarchy(std::make_shared<FakeHierarchy>()));
    manager->WaitIdle();
    // Unchanged from the first job, while b gains a second pair: removal affects just the object
    // that was passed.
    EXPECT_EQ(a->Events(), "started,finished");
    EXPECT_EQ(b->Events(), "started,finished,started,finished");

    manager->ClearListeners();
    ASSERT_TRUE(manager->ActivateHierarchy(std::make_shared<FakeHierarchy>()));
    manager->WaitIdle();
    EXPECT_EQ(b->Events(), "started,finished,started,finished");
    a->lastManager.reset();
    b->lastManager.reset();
}

TEST(IOManager, BackgroundSaveWritesOnTheSaverThreadWithoutTellingListeners) {
    std::shared_ptr<CIOManager> manager = CreateIOManager();
    auto listener = std::make_shared<RecordingListener>();
    manager->AddListener(listener);
    auto hierarchy = std::make_shared<FakeHierarchy>();
    auto stream = std::make_shared<CMemoryStreamWriter>();

    ASSERT_TRUE(manager->SaveHierarchy(hierarchy, stream));
    manager->WaitIdle();
    ASSERT_EQ(hierarchy->Calls().size(), 1u);
    EXPECT_NE(hierarchy->Calls()[0].thread, std::this_thread::get_id());
    // 24 bytes in all: 16 for the characters of "binary hierarchy", 4 for the integer, and 4 more
    // that WriteString adds to the text.
    EXPECT_EQ(stream->GetData().size(), 4u + 16u + 4u);
    EXPECT_EQ(listener->Events(), "");
}

TEST(IOManager, AManagerReleasedByItsOwnerLivesUntilItsJobEnds) {
    // Stands outside the inner block because the job still uses it after the manager's owner has
    // let go.
    Gate gate;
    auto hierarchy = std::make_shared<FakeHierarchy>();
    hierarchy->gate = &gate;
    std::weak_ptr<CIOManager> weak;
    {
        std::shared_ptr<CIOManager> manager = CreateIOManager();
        weak = manager;
        ASSERT_TRUE(manager->LoadHierarchyFile(hierarchy, "a.lorqmap", false));
    }
    // Certain at this point, not a matter of timing: the job is stuck at the gate, so the
    // background work still keeps the manager alive.
    EXPECT_FALSE(weak.expired());
    gate.Open();
    // Polls because there is no owner left to call WaitIdle on, and locking the weak pointer would
    // itself prolong the manager's life. The limit of 2000 sleeps makes a leak fail the test
    // instead of hanging it.
    for (int i = 0; i < 2000 && !weak.expired(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(hierarchy->Calls().size(), 1u);
}

// ---------------------------------------------------------------------------
// Asynchronous tasks
// ---------------------------------------------------------------------------

TEST(AsyncTask, StartNeedsAJobAndHappensOnce) {
    // The temporary manager reference ends with this statement, so the task has to work without
    // its creator holding the manager.
    std::shared_ptr<IAsyncTask> task = CreateIOManager()->CreateAsyncTask();
    ASSERT_TRUE(task);
    EXPECT_EQ(task->Wait(), WAIT_RESULT_OTHER); // never started: no events yet
    // A start refused for want of a job neither stores the value nor uses up the one permitted
    // start: Start(7) succeeds below once a job is set.
    EXPECT_FALSE(task->Start(7));
    EXPECT_EQ(task->GetValue(), 0);
    EXPECT_FALSE(task->IsRunning());

    Gate gate;
    std::atomic<int> jobRuns{0};
    task->SetJob(
        [&](const std::shared_ptr<IAsyncTask>&) {
            // Keeps the task running through all the checks made before the gate opens.
            gate.Pass();
            ++jobRuns;
        },
        false);
    ASSERT_TRUE(task->Start(7));
    EXPECT_TRUE(task->IsRunning()); // already true when Start returns
    EXPECT_EQ(task->GetValue(), 7);

    // Fixed once started.
    bool replacedRan = false;
    // Both arguments must be ignored now: the first job still runs, and the task stays
    // non-cancellable although true is passed.
    task->SetJob([&](const std::shared_ptr<IAsyncTask>&) { replacedRan = true; }, true);
    EXPECT_FALSE(task->IsCancellable());
    // A request to a non-cancellable task is dropped, not remembered.
    task->RequestCancel();
    EXPECT_FALSE(task->IsCancelRequested());
    EXPECT_FALSE(task->Start(8));
    EXPECT_EQ(task->GetValue(), 7);

    gate.Open();
    EXPECT_EQ(task->Wait(), WAIT_RESULT_SIGNALLED);
    EXPECT_FALSE(task->IsRunning());
    EXPECT_EQ(jobRuns.load(), 1);
    EXPECT_FALSE(replacedRan);
    EXPECT_EQ(task->Wait(), WAIT_RESULT_SIGNALLED); // at once from now on
}

TEST(AsyncTask, JobThenCompletionRunOnTheWorkerAndCancelReachesACancellableJob) {
    std::shared_ptr<IAsyncTask> task = CreateIOManager()->CreateAsyncTask();
    Gate gate;
    std::thread::id jobThread, completionThread;
    std::atomic<bool> sawCancel{false};
    // Starts as true so that the check fails if the completion never runs, as well as if the task
    // still reports itself running there.
    std::atomic<bool> runningDuringCompletion{true};
    std::string order;
    task->SetJob(
        [&](const std::shared_ptr<IAsyncTask>& self) {
            // The job is held until the cancel request has been made, so that what it reads from
            // IsCancelRequested does not depend on timing.
            gate.Pass();
            jobThread = std::this_thread::get_id();
            sawCancel = self->IsCancelRequested();
            order += "job;";
        },
        true);
    task->SetCompletion([&](const std::shared_ptr<IAsyncTask>& self) {
        completionThread = std::this_thread::get_id();
        runningDuringCompletion = self->IsRunning();
        order += "completion;";
    });
    ASSERT_TRUE(task->Start(1));
    // Cancelling is cooperative: the request only sets what the job can query. The job still runs
    // to its end and the completion follows it.
    task->RequestCancel();
    EXPECT_TRUE(task->IsCancelRequested());
    gate.Open();
    // The plain variables below are written by the worker, so they may be read only after this
    // wait, which has to cover the completion as well as the job.
    ASSERT_EQ(task->Wait(), WAIT_RESULT_SIGNALLED);

    EXPECT_EQ(order, "job;completion;");
    EXPECT_TRUE(sawCancel.load());
    EXPECT_FALSE(runningDuringCompletion.load());
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_EQ(jobThread, completionThread);
}

TEST(AsyncTask, ATaskReleasedByItsOwnerStillCompletes) {
    Gate gate;
    // Shared with the completion by reference, so it lives outside the block that drops the task.
    EventHandle completed;
    ASSERT_TRUE(completed.Create(true, false));
    std::weak_ptr<IAsyncTask> weak;
    {
        std::shared_ptr<IAsyncTask> task = CreateIOManager()->CreateAsyncTask();
        weak = task;
        task->SetJob([&](const std::shared_ptr<IAsyncTask>&) { gate.Pass(); }, false);
        task->SetCompletion([&](const std::shared_ptr<IAsyncTask>&) { completed.Set(); });
        ASSERT_TRUE(task->Start(0));
    }
    EXPECT_FALSE(weak.expired()); // the worker holds it
    gate.Open();
    EXPECT_EQ(completed.WaitFor(10000), WAIT_RESULT_SIGNALLED);
    // The event is set from inside the completion, while the worker still holds the task, so the
    // release may come slightly later and is polled for.
    for (int i = 0; i < 2000 && !weak.expired(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(weak.expired());
}

TEST(AsyncTask, TheWorkerStackHoldsHalfAMegabyte) {
    std::shared_ptr<IAsyncTask> task = CreateIOManager()->CreateAsyncTask();
    std::atomic<int> sum{0};
    task->SetJob(
        [&](const std::shared_ptr<IAsyncTask>&) {
            // Volatile, so that the writes and reads really happen and the buffer is not optimised
            // away.
            volatile unsigned char buffer[512 * 1024];
            // Touches one byte in each 4096-byte step: 524288 / 4096 = 128 steps, storing 0 to
            // 127, values that fit an unsigned char.
            for (size_t i = 0; i < sizeof(buffer); i += 4096)
                buffer[i] = static_cast<unsigned char>(i >> 12);
            int total = 0;
            for (size_t i = 0; i < sizeof(buffer); i += 4096)
                total += buffer[i];
            sum = total;
        },
        false);
    ASSERT_TRUE(task->Start(0));
    ASSERT_EQ(task->Wait(), WAIT_RESULT_SIGNALLED);
    // 0 + 1 + ... + 127 = 8128, so every touched position kept its own value.
    EXPECT_EQ(sum.load(), 127 * 128 / 2);
}

namespace {

// A manager whose tasks never start.
class NoThreadTask final : public IAsyncTask {
public:
    void SetJob(AsyncTaskCallback job, bool) override { m_job = std::move(job); }
    void SetCompletion(AsyncTaskCallback completion) override { m_completion = std::move(completion); }
    // Refusing to start is what drives CAsyncJob onto its fallback; the other answers match a task
    // that never ran.
    bool Start(int32_t) override { return false; }
    void RequestCancel() override {}
    bool IsRunning() const override { return false; }
    int32_t Wait() override { return WAIT_RESULT_OTHER; }
    bool IsCancellable() const override { return false; }
    bool IsCancelRequested() const override { return false; }
    int32_t GetValue() const override { return 0; }

private:
    AsyncTaskCallback m_job;
    AsyncTaskCallback m_completion;
};

// Overrides task creation alone: it hands out a valid task that cannot start, which is a different
// case from having no manager at all.
class NoThreadManager final : public IOManagerTestSupport::TStubIOManager {
public:
    std::shared_ptr<IAsyncTask> CreateAsyncTask() override { return std::make_shared<NoThreadTask>(); }
};

} // namespace

TEST(AsyncJob, RunsOnAWorkerAndCompletesThroughItsCallback) {
    CAsyncJob job;
    EXPECT_TRUE(job.IsOver()); // nothing begun
    std::thread::id jobThread, completionThread;
    EventHandle completed;
    ASSERT_TRUE(completed.Create(true, false));
    ASSERT_TRUE(job.Begin(
        CreateIOManager(), [&](const std::shared_ptr<IAsyncTask>&) { jobThread = std::this_thread::get_id(); },
        [&](const std::shared_ptr<IAsyncTask>&) {
            completionThread = std::this_thread::get_id();
            completed.Set();
        }));
    ASSERT_TRUE(job.GetTask());
    EXPECT_EQ(completed.WaitFor(10000), WAIT_RESULT_SIGNALLED);
    // The event only shows that the completion was reached. This wait lets the task end before
    // IsOver is checked and before the captured locals go out of scope.
    ASSERT_EQ(job.GetTask()->Wait(), WAIT_RESULT_SIGNALLED);
    EXPECT_TRUE(job.IsOver());
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_EQ(completionThread, jobThread);
}

TEST(AsyncJob, RunsAtOnceOnTheCallerWhenNoThreadCanStart) {
    struct Case {
        const char* what;
        std::shared_ptr<IIOManager> manager;
    };
    // The two ways to be without a worker must look the same to the caller; the text names the
    // case in a failure message.
    const Case cases[] = {{"task does not start", std::make_shared<NoThreadManager>()}, {"no manager", nullptr}};
    for (const Case& c : cases) {
        CAsyncJob job;
        std::string order;
        std::thread::id jobThread;
        bool jobGotTask = false;
        // False means that the work was done on this thread, not that it failed. Both callbacks
        // have run by the time Begin returns, so nothing is waited for.
        EXPECT_FALSE(job.Begin(
            c.manager,
            [&](const std::shared_ptr<IAsyncTask>& task) {
                jobThread = std::this_thread::get_id();
                jobGotTask = task != nullptr;
                order += "job;";
            },
            [&](const std::shared_ptr<IAsyncTask>&) { order += "completion;"; }))
            << c.what;
        EXPECT_EQ(order, "job;completion;") << c.what;
        EXPECT_EQ(jobThread, std::this_thread::get_id()) << c.what;
        // Even with a null manager the job is given a task object, so a callback may query its
        // argument without a null check.
        EXPECT_TRUE(jobGotTask) << c.what;
        EXPECT_TRUE(job.IsOver()) << c.what;
        // No task is kept after the fallback, so callers must not wait on GetTask() unless Begin
        // returned true.
        EXPECT_FALSE(job.GetTask()) << c.what;
    }
}

// The way a game is saved: the hierarchy's binary form is written on the
// saver thread, then a task packs it with a second item into a data package;
// the package mounts verified and gives both items back.
TEST(AsyncJob, BackgroundSaveOfTwoItemsIntoAPackageMountsAndReloads) {
    OrvexTest::TempFolder folder;
    // The file system receives a plain pointer to this object, so it is declared first and
    // outlives it; the folder in turn outlives both.
    OrvexTest::FakeFileSystemServices services(folder.Path());
    auto fileSystem = std::make_shared<CFileSystem>(&services);
    std::shared_ptr<CIOManager> manager = CreateIOManager();

    auto hierarchy = std::make_shared<FakeHierarchy>();
    auto binary = std::make_shared<CMemoryStreamWriter>();
    ASSERT_TRUE(manager->SaveHierarchy(hierarchy, binary));
    // The save must be complete before its bytes are copied, since the saver thread writes into
    // the same stream.
    manager->WaitIdle();
    const std::string binaryBytes = Bytes(*binary);
    ASSERT_FALSE(binaryBytes.empty());
    const std::string documentBytes = "<HIERARCHY><OBJECT NAME=\"Content\"/></HIERARCHY>";

    std::atomic<bool> packed{false};
    std::thread::id completionThread;
    EventHandle completed;
    ASSERT_TRUE(completed.Create(true, false));
    CAsyncJob job;
    const bool onWorker = job.Begin(
        manager,
        [&](const std::shared_ptr<IAsyncTask>&) {
            std::shared_ptr<IPackageFactory> package = fileSystem->CreatePackage("Save_01", folder.Path() + "/");
            // Each step runs only if the ones before it succeeded, so a null package is never used
            // and one flag reports the whole result to the test thread.
            bool ok = package != nullptr;
            // The readers are given pointers into strings owned by the test, which therefore have
            // to stay unchanged until the task is over.
            ok = ok && package->AddFile(std::make_shared<CMemoryStreamReader>(
                           documentBytes.data(), static_cast<uint32_t>(documentBytes.size()), "content.lorqmap"));
            ok = ok && package->AddFile(std::make_shared<CMemoryStreamReader>(
                           binaryBytes.data(), static_cast<uint32_t>(binaryBytes.size()), "room.lorqbin"));
            ok = ok && package->Finish();
            packed = ok;
        },
        [&](const std::shared_ptr<IAsyncTask>&) {
            completionThread = std::this_thread::get_id();
            completed.Set();
        });
    ASSERT_TRUE(onWorker);
    ASSERT_EQ(completed.WaitFor(10000), WAIT_RESULT_SIGNALLED);
    ASSERT_EQ(job.GetTask()->Wait(), WAIT_RESULT_SIGNALLED);
    EXPECT_TRUE(job.IsOver());
    EXPECT_NE(completionThread, std::this_thread::get_id());
    // Checked before mounting, so a packing failure is reported as such and not as a mount error.
    ASSERT_TRUE(packed.load());

    ASSERT_TRUE(fileSystem->MountPackage(folder.Path() + "/Save_01", true));
    EXPECT_EQ(OrvexTest::ReadMapped(*fileSystem, "content.lorqmap"), documentBytes);
    // Asked for in different letter case from the stored "room.lorqbin", so this also checks that
    // lookup in a mounted package ignores case.
    EXPECT_EQ(OrvexTest::ReadMapped(*fileSystem, "ROOM.lorqbin"), binaryBytes);
}

} // namespace IOManagerTest
