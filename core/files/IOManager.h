// The IO manager: work that must not stall the frame.
//
// Two services:
// - background hierarchy jobs: a load into a hierarchy (from a file or a
//   parsed document), an activation, or a binary save of a hierarchy to a
//   stream, each on a thread of its own ("Loader thread", "Saver thread"),
//   one job at a time. An auto-reset idle token, signalled while no job
//   runs, is taken by the requesting thread and given back by the worker
//   when the hierarchy call has returned, so a second request blocks its
//   caller until the first job is over. Listeners hear when a load starts,
//   could not start and finished.
// - asynchronous tasks (CAsyncTask): a job callback and an optional
//   completion callback on a worker thread of their own, which the owner
//   polls (IsRunning) or waits for (Wait). CAsyncJob drives one job the way
//   the game does: on a task when one starts, else at once on the caller.
//
// The hierarchy jobs reach the hierarchy through IHierarchyJobTarget, the
// six hierarchy operations they call; the hierarchy implements it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CriticalSection;
class EventHandle;
class IHierarchyObject;
class IStreamWriter;
class IXMLNode;
class ThreadHandle;

// The hierarchy operations the background jobs call, on the worker thread.
// Arguments are passed through unchanged; outcomes are not reported back
// (listeners hear OnLoadFinished whether or not a load succeeded).
class IHierarchyJobTarget {
public:
    virtual ~IHierarchyJobTarget() = default;
    // Load kind 0: the hierarchy file at the top level.
    virtual void RunLoadFile(const std::string& fileName, bool clearFirst) = 0;
    // Load kind 1: a parsed hierarchy document at the top level.
    virtual void RunLoadDocument(const std::shared_ptr<IXMLNode>& document, bool clearFirst) = 0;
    // Load kind 2: the hierarchy file under a parent object, without clearing.
    virtual void RunLoadFileInto(const std::string& fileName, const std::shared_ptr<IHierarchyObject>& parent) = 0;
    // Load kind 3: the objects of a document under a parent object.
    virtual void RunLoadDocumentInto(const std::shared_ptr<IXMLNode>& document,
                                     const std::shared_ptr<IHierarchyObject>& parent) = 0;
    // Load kind 4: activation.
    virtual void RunActivate() = 0;
    // The binary form of the whole hierarchy, written to the stream.
    virtual void RunSaveBinary(const std::shared_ptr<IStreamWriter>& stream) = 0;
};

// Load kinds of the loader thread.
enum EHierarchyLoadKind : int32_t {
    HIERARCHY_LOAD_FILE = 0,
    HIERARCHY_LOAD_DOCUMENT = 1,
    HIERARCHY_LOAD_FILE_INTO = 2,
    HIERARCHY_LOAD_DOCUMENT_INTO = 3,
    HIERARCHY_ACTIVATE = 4,
};

class IIOManager;

// Told about background loads (never about saves). OnLoadStarted and
// OnLoadNotStarted run on the requesting thread, OnLoadFinished on the
// loader thread.
class IIOManagerListener {
public:
    virtual ~IIOManagerListener() = default;
    virtual void OnLoadStarted(const std::shared_ptr<IIOManager>& manager) = 0;
    virtual void OnLoadNotStarted(const std::shared_ptr<IIOManager>& manager) = 0;
    // Not called by the IO manager.
    virtual void OnLoadProgress(const std::shared_ptr<IIOManager>& manager) {}
    virtual void OnLoadFinished(const std::shared_ptr<IIOManager>& manager) = 0;
};

class IAsyncTask;
// A job or completion of a task; receives the task.
using AsyncTaskCallback = std::function<void(const std::shared_ptr<IAsyncTask>&)>;

class IAsyncTask {
public:
    virtual ~IAsyncTask() = default;
    // Replace the callbacks; no effect once the task was started.
    virtual void SetJob(AsyncTaskCallback job, bool cancellable) = 0;
    virtual void SetCompletion(AsyncTaskCallback completion) = 0;
    // Starts the worker; false when started before, without a job, or when
    // no thread could start (the task is then as before and may be started
    // again or its job run by the caller). After true, IsRunning is true
    // until the job has returned.
    virtual bool Start(int32_t value) = 0;
    // Sets the cancel request of a started, cancellable task; the job reads
    // it through IsCancelRequested.
    virtual void RequestCancel() = 0;
    virtual bool IsRunning() const = 0;
    // Waits without limit until the completion has run: the codes of
    // EventHandle::Wait (0 finished, 1 abandoned, 2 failed or never started).
    virtual int32_t Wait() = 0;
    virtual bool IsCancellable() const = 0;
    virtual bool IsCancelRequested() const = 0;
    // The value of the successful Start; 0 before and after a failed one.
    virtual int32_t GetValue() const = 0;
};

class IIOManager {
public:
    virtual ~IIOManager() = default;
    // Background loads: true when the loader thread was started. Each first
    // takes the idle token (blocking while another job runs).
    virtual bool LoadHierarchyDocumentInto(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                                           const std::shared_ptr<IXMLNode>& document,
                                           const std::shared_ptr<IHierarchyObject>& parent) = 0;
    virtual bool LoadHierarchyFileInto(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                                       const std::string& fileName,
                                       const std::shared_ptr<IHierarchyObject>& parent) = 0;
    virtual bool LoadHierarchyDocument(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                                       const std::shared_ptr<IXMLNode>& document, bool clearFirst) = 0;
    virtual bool LoadHierarchyFile(const std::shared_ptr<IHierarchyJobTarget>& hierarchy, const std::string& fileName,
                                   bool clearFirst) = 0;
    virtual bool ActivateHierarchy(const std::shared_ptr<IHierarchyJobTarget>& hierarchy) = 0;
    // Background binary save: true when the saver thread was started.
    virtual bool SaveHierarchy(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                               const std::shared_ptr<IStreamWriter>& stream) = 0;
    // Whether a background job runs now.
    virtual bool IsBusy() = 0;
    // Blocks until no background job runs.
    virtual void WaitIdle() = 0;
    // Listeners are kept in the order added, each object once.
    virtual void AddListener(const std::shared_ptr<IIOManagerListener>& listener) = 0;
    virtual void RemoveListener(const std::shared_ptr<IIOManagerListener>& listener) = 0;
    virtual void ClearListeners() = 0;
    virtual std::shared_ptr<IAsyncTask> CreateAsyncTask() = 0;
};

// Stack of a task's worker thread. Saved games are written there; the 64 KiB
// that sufficed on 32-bit Windows are too little for 64-bit frames of the
// same code, so tasks get a megabyte.
inline constexpr uint32_t kAsyncTaskStackSize = 1024u * 1024u;

class CIOManager final : public IIOManager, public std::enable_shared_from_this<CIOManager> {
    struct PassKey {};

public:
    // Made only by CreateIOManager.
    explicit CIOManager(PassKey);
    ~CIOManager() override;
    CIOManager(const CIOManager&) = delete;
    CIOManager& operator=(const CIOManager&) = delete;

    bool LoadHierarchyDocumentInto(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                                   const std::shared_ptr<IXMLNode>& document,
                                   const std::shared_ptr<IHierarchyObject>& parent) override;
    bool LoadHierarchyFileInto(const std::shared_ptr<IHierarchyJobTarget>& hierarchy, const std::string& fileName,
                               const std::shared_ptr<IHierarchyObject>& parent) override;
    bool LoadHierarchyDocument(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                               const std::shared_ptr<IXMLNode>& document, bool clearFirst) override;
    bool LoadHierarchyFile(const std::shared_ptr<IHierarchyJobTarget>& hierarchy, const std::string& fileName,
                           bool clearFirst) override;
    bool ActivateHierarchy(const std::shared_ptr<IHierarchyJobTarget>& hierarchy) override;
    bool SaveHierarchy(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                       const std::shared_ptr<IStreamWriter>& stream) override;
    bool IsBusy() override;
    void WaitIdle() override;
    void AddListener(const std::shared_ptr<IIOManagerListener>& listener) override;
    void RemoveListener(const std::shared_ptr<IIOManagerListener>& listener) override;
    void ClearListeners() override;
    std::shared_ptr<IAsyncTask> CreateAsyncTask() override;

    friend std::shared_ptr<CIOManager> CreateIOManager();

private:
    struct LoadRequest;
    struct SaveRequest;

    // Takes the idle token, then submits; the token is given back when the
    // request is refused or its thread does not start.
    bool RequestLoad(int32_t kind, const std::shared_ptr<IHierarchyJobTarget>& hierarchy, const std::string& name,
                     const std::shared_ptr<IXMLNode>& document, bool flag,
                     const std::shared_ptr<IHierarchyObject>& parent);
    bool SubmitLoad(const std::shared_ptr<CIOManager>& manager, int32_t kind,
                    const std::shared_ptr<IHierarchyJobTarget>& hierarchy, const std::string& name,
                    const std::shared_ptr<IXMLNode>& document, bool flag,
                    const std::shared_ptr<IHierarchyObject>& parent);
    bool StartSaver(const std::shared_ptr<CIOManager>& manager, const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                    const std::shared_ptr<IStreamWriter>& stream);
    static uint32_t LoaderThread(void* request, ThreadHandle* thread);
    static uint32_t SaverThread(void* request, ThreadHandle* thread);

    // A copy of the listener list, for notifying without the lock.
    std::vector<std::shared_ptr<IIOManagerListener>> ListenerSnapshot();
    void NotifyStarted(const std::shared_ptr<IIOManager>& manager);
    void NotifyNotStarted(const std::shared_ptr<IIOManager>& manager);
    void NotifyFinished(const std::shared_ptr<IIOManager>& manager);
    void GiveBackIdleToken();

    std::unique_ptr<ThreadHandle> m_loaderThread;
    std::unique_ptr<ThreadHandle> m_saverThread;
    std::unique_ptr<EventHandle> m_idleToken;
    std::unique_ptr<CriticalSection> m_listenerLock;
    std::vector<std::shared_ptr<IIOManagerListener>> m_listeners;
};

// The one IO manager: while one lives, every call returns it; otherwise a new
// one is made and remembered.
std::shared_ptr<CIOManager> CreateIOManager();

class CAsyncTask final : public IAsyncTask {
    struct PassKey {};

public:
    // Made only by Create.
    explicit CAsyncTask(PassKey);
    ~CAsyncTask() override;
    CAsyncTask(const CAsyncTask&) = delete;
    CAsyncTask& operator=(const CAsyncTask&) = delete;

    // A new task: callbacks empty, flags clear, value 0.
    static std::shared_ptr<CAsyncTask> Create();

    void SetJob(AsyncTaskCallback job, bool cancellable) override;
    void SetCompletion(AsyncTaskCallback completion) override;
    bool Start(int32_t value) override;
    void RequestCancel() override;
    bool IsRunning() const override { return m_running.load(std::memory_order_acquire); }
    int32_t Wait() override;
    bool IsCancellable() const override { return m_cancellable; }
    bool IsCancelRequested() const override { return m_cancelRequested.load(std::memory_order_acquire); }
    int32_t GetValue() const override { return m_value.load(std::memory_order_acquire); }

private:
    static uint32_t WorkerThread(void* task, ThreadHandle* thread);
    void Run();

    std::weak_ptr<CAsyncTask> m_self;
    std::unique_ptr<EventHandle> m_finished;
    AsyncTaskCallback m_job;
    AsyncTaskCallback m_completion;
    std::unique_ptr<ThreadHandle> m_worker;
    bool m_cancellable = false;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_started{false};
    std::atomic<int32_t> m_value{0};
};

// One job run the way the game runs its save and load jobs: Begin starts it
// on a new task of the manager, or, when no task can be made or started, runs
// it (and then the completion) at once on the calling thread. IsOver tells
// once per poll whether the job has ended; a job run at once is over when
// Begin returns.
class CAsyncJob {
public:
    // Returns true when the job runs on a task, false when it ran at once
    // (also when manager is empty).
    bool Begin(const std::shared_ptr<IIOManager>& manager, AsyncTaskCallback job, AsyncTaskCallback completion = {});
    // True when no job was begun or the begun job has returned.
    bool IsOver() const;
    // The task of a job that runs on one; empty when it ran at once.
    const std::shared_ptr<IAsyncTask>& GetTask() const { return m_task; }

private:
    std::shared_ptr<IAsyncTask> m_task;
};

} // namespace Orvex
