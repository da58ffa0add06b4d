/*
 * Runs hierarchy loads, activations and binary saves one at a time on worker threads, and runs
 * separate callback tasks beside them. A public call takes the idle token, packs its arguments
 * into a heap request, starts the thread and spins until the worker has moved the arguments out.
 * From then on the worker owns the job and hands the token back at the end; when no thread starts,
 * the requester hands it back instead. Tasks don't touch that token: a started task is kept alive
 * by a reference its own worker holds, and reports through atomic flags and an event.
 */
#include "core/files/IOManager.h"

#include "core/files/CriticalSection.h"
#include "core/files/ThreadHandle.h"

#include <algorithm>
#include <new>
#include <thread>
#include <utility>

namespace Orvex {

namespace IOManagerCpp {
namespace {

// The one manager, remembered weakly.
CriticalSection& ManagerLock() {
    // A function-local static is built on the first call, and the language makes that first call
    // thread-safe, so the lock exists before anything can use it, even during static
    // initialisation.
    static CriticalSection lock;
    return lock;
}

std::weak_ptr<CIOManager>& RememberedManager() {
    // Weak, so that this global doesn't keep the manager alive; once the last owner lets go, the
    // next CreateIOManager finds it expired and builds another. Read and written under
    // ManagerLock.
    static std::weak_ptr<CIOManager> manager;
    return manager;
}

// Names a worker thread for a debugger; nothing to do on this system.
void SetThreadName(const char*) {}

// Waits for the worker's hand-over word without sleeping.
void SpinUntilTaken(const std::atomic<int32_t>& taken) {
    // The acquire load pairs with the worker's release store, so its moves out of the request are
    // finished before the requester frees it. The wait covers a few moves and not the job, hence
    // yielding instead of an event.
    while (taken.load(std::memory_order_acquire) == 0)
        std::this_thread::yield();
}

} // namespace
} // namespace IOManagerCpp

// ---------------------------------------------------------------------------
// Requests handed to the loader and saver threads
// ---------------------------------------------------------------------------

// Built and freed by the requester; the worker copies what it needs and then
// sets taken, after which the requester may free it.
struct CIOManager::LoadRequest {
    // Matches no load kind, so a request whose kind was not filled in would reach the default case
    // and do no hierarchy work.
    int32_t kind = -1;
    std::shared_ptr<CIOManager> manager;
    std::shared_ptr<IHierarchyJobTarget> hierarchy;
    // Used by the two file loads; the other kinds pass an empty string.
    std::string name;
    std::shared_ptr<IXMLNode> document;
    // Carries clearFirst for the two top-level loads and is false for the other kinds.
    bool flag = false;
    std::shared_ptr<IHierarchyObject> parent;
    std::atomic<int32_t> taken{0};
};

// Same hand-over protocol as LoadRequest: the requester owns it, and may free it once taken is
// nonzero.
struct CIOManager::SaveRequest {
    std::shared_ptr<CIOManager> manager;
    std::shared_ptr<IHierarchyJobTarget> hierarchy;
    std::shared_ptr<IStreamWriter> stream;
    std::atomic<int32_t> taken{0};
};

// ---------------------------------------------------------------------------
// CIOManager
// ---------------------------------------------------------------------------

CIOManager::CIOManager(PassKey)
    : m_loaderThread(std::make_unique<ThreadHandle>()), m_saverThread(std::make_unique<ThreadHandle>()),
      m_idleToken(std::make_unique<EventHandle>()), m_listenerLock(std::make_unique<CriticalSection>()) {
    // Auto-reset and signalled: one holder at a time, nobody at first.
    m_idleToken->Create(false, true);
}

// Each worker holds its own shared reference while its job runs, so no background job is still
// using these handles when this destructor is reached.
CIOManager::~CIOManager() {
    m_idleToken->Close();
    m_loaderThread->Close();
    m_saverThread->Close();
    m_listeners.clear();
}

std::shared_ptr<CIOManager> CreateIOManager() {
    // Held across both the lookup and the creation, so two threads calling at once cannot each
    // find nothing and make two managers.
    ScopedLock lock(IOManagerCpp::ManagerLock());
    std::weak_ptr<CIOManager>& remembered = IOManagerCpp::RememberedManager();
    if (std::shared_ptr<CIOManager> manager = remembered.lock())
        return manager;
    auto manager = std::make_shared<CIOManager>(CIOManager::PassKey{});
    remembered = manager;
    return manager;
}

// Must run exactly once for each token taken: by the worker after a started job, or by the
// requester when nothing was started. The taker and the giver are usually different threads, which
// an event permits and an owned lock would not.
void CIOManager::GiveBackIdleToken() { m_idleToken->Set(); }

bool CIOManager::IsBusy() {
    // A zero timeout only tests the token, but a successful test also takes it because the event
    // resets itself, so it has to be set again at once. The answer is a snapshot: another thread
    // may start a job right after it.
    if (m_idleToken->WaitFor(0) == WAIT_RESULT_SIGNALLED) {
        m_idleToken->Set();
        return false;
    }
    return true;
}

// Takes the token and immediately passes it on, which also lets the next blocked waiter through.
// Idleness is not reserved for the caller, since another request may take the token before this
// returns.
void CIOManager::WaitIdle() {
    if (m_idleToken->Wait() == WAIT_RESULT_SIGNALLED)
        m_idleToken->Set();
}

// --- listeners --------------------------------------------------------------

void CIOManager::AddListener(const std::shared_ptr<IIOManagerListener>& listener) {
    ScopedLock lock(*m_listenerLock);
    // Compares object identity, so adding a listener twice still gives it one call per event.
    for (const auto& held : m_listeners)
        if (held == listener)
            return;
    m_listeners.push_back(listener);
}

void CIOManager::RemoveListener(const std::shared_ptr<IIOManagerListener>& listener) {
    ScopedLock lock(*m_listenerLock);
    // Closes the gap without changing the order of the remaining listeners; a listener that isn't
    // in the list changes nothing.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void CIOManager::ClearListeners() {
    ScopedLock lock(*m_listenerLock);
    m_listeners.clear();
}

// Listeners are called from the copy with the lock released, so a callback may add or remove
// listeners. The copied references also keep a listener alive through the round, which means one
// removed meanwhile can still get that call.
std::vector<std::shared_ptr<IIOManagerListener>> CIOManager::ListenerSnapshot() {
    ScopedLock lock(*m_listenerLock);
    return m_listeners;
}

void CIOManager::NotifyStarted(const std::shared_ptr<IIOManager>& manager) {
    // The loop keeps the returned copy alive until its end. Empty pointers can be in the list,
    // since AddListener doesn't refuse them, hence the test before the call.
    for (const auto& listener : ListenerSnapshot())
        if (listener)
            listener->OnLoadStarted(manager);
}

void CIOManager::NotifyNotStarted(const std::shared_ptr<IIOManager>& manager) {
    for (const auto& listener : ListenerSnapshot())
        if (listener)
            listener->OnLoadNotStarted(manager);
}

void CIOManager::NotifyFinished(const std::shared_ptr<IIOManager>& manager) {
    for (const auto& listener : ListenerSnapshot())
        if (listener)
            listener->OnLoadFinished(manager);
}

// --- background loads -------------------------------------------------------

bool CIOManager::LoadHierarchyDocumentInto(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                                           const std::shared_ptr<IXMLNode>& document,
                                           const std::shared_ptr<IHierarchyObject>& parent) {
    // This and the next four methods map their arguments onto one common request, leaving the
    // slots their kind doesn't use empty or false.
    return RequestLoad(HIERARCHY_LOAD_DOCUMENT_INTO, hierarchy, std::string(), document, false, parent);
}

bool CIOManager::LoadHierarchyFileInto(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                                       const std::string& fileName, const std::shared_ptr<IHierarchyObject>& parent) {
    return RequestLoad(HIERARCHY_LOAD_FILE_INTO, hierarchy, fileName, nullptr, false, parent);
}

bool CIOManager::LoadHierarchyDocument(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                                       const std::shared_ptr<IXMLNode>& document, bool clearFirst) {
    return RequestLoad(HIERARCHY_LOAD_DOCUMENT, hierarchy, std::string(), document, clearFirst, nullptr);
}

bool CIOManager::LoadHierarchyFile(const std::shared_ptr<IHierarchyJobTarget>& hierarchy, const std::string& fileName,
                                   bool clearFirst) {
    return RequestLoad(HIERARCHY_LOAD_FILE, hierarchy, fileName, nullptr, clearFirst, nullptr);
}

bool CIOManager::ActivateHierarchy(const std::shared_ptr<IHierarchyJobTarget>& hierarchy) {
    return RequestLoad(HIERARCHY_ACTIVATE, hierarchy, std::string(), nullptr, false, nullptr);
}

bool CIOManager::RequestLoad(int32_t kind, const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                             const std::string& name, const std::shared_ptr<IXMLNode>& document, bool flag,
                             const std::shared_ptr<IHierarchyObject>& parent) {
    // Blocks while another load or save runs. A hierarchy job or a listener callback must
    // therefore not request another job on its own thread: the token it would wait for is given
    // back only after it returns.
    m_idleToken->Wait();
    // The worker keeps this manager alive until it has given the token back.
    std::shared_ptr<CIOManager> manager = weak_from_this().lock();
    // On success the worker now owes the token. The lock above yields an empty pointer when no
    // shared_ptr owns this object, and SubmitLoad then refuses instead of running without a
    // reference to hold.
    if (SubmitLoad(manager, kind, hierarchy, name, document, flag, parent))
        return true;
    GiveBackIdleToken();
    return false;
}

bool CIOManager::SubmitLoad(const std::shared_ptr<CIOManager>& manager, int32_t kind,
                            const std::shared_ptr<IHierarchyJobTarget>& hierarchy, const std::string& name,
                            const std::shared_ptr<IXMLNode>& document, bool flag,
                            const std::shared_ptr<IHierarchyObject>& parent) {
    // Refused before any listener is told, so a request without a hierarchy produces neither a
    // started nor a not-started call.
    if (!hierarchy || !manager)
        return false;
    // The non-throwing form turns a failed allocation of the request into a plain false, which
    // lets RequestLoad return the token.
    std::unique_ptr<LoadRequest> request(new (std::nothrow) LoadRequest);
    if (!request)
        return false;
    request->kind = kind;
    request->manager = manager;
    request->hierarchy = hierarchy;
    request->name = name;
    request->document = document;
    request->flag = flag;
    request->parent = parent;

    // Told before the thread exists, so that OnLoadStarted cannot arrive after OnLoadFinished from
    // a quick worker. The token is already taken, so IsBusy reports true inside this callback.
    NotifyStarted(manager);
    // Holding the token means the previous loader has finished its job, so its handle can be
    // closed and the object reused for the new thread.
    if (m_loaderThread->IsValid())
        m_loaderThread->Close();
    if (m_loaderThread->StartThread(&CIOManager::LoaderThread, 0, request.get())) {
        // The request is freed when this function returns, so it must not return before the worker
        // has emptied it.
        IOManagerCpp::SpinUntilTaken(request->taken);
        return true;
    }
    // No thread ever saw the request, so it can go at once, dropping its references before the
    // listeners hear that the announced load did not start.
    request.reset();
    NotifyNotStarted(manager);
    return false;
}

// Empties the request into locals, signals the requester, runs the one hierarchy call chosen by
// kind, then tells the listeners and frees the manager for the next job. The local manager
// reference keeps the object alive even if all outside owners let go during the load.
uint32_t CIOManager::LoaderThread(void* raw, ThreadHandle*) {
    auto* request = static_cast<LoadRequest*>(raw);
    const int32_t kind = request->kind;
    std::shared_ptr<CIOManager> manager = std::move(request->manager);
    std::shared_ptr<IHierarchyJobTarget> hierarchy = std::move(request->hierarchy);
    std::string name = std::move(request->name);
    std::shared_ptr<IXMLNode> document = std::move(request->document);
    const bool flag = request->flag;
    std::shared_ptr<IHierarchyObject> parent = std::move(request->parent);

    IOManagerCpp::SetThreadName("Loader thread");
    request->taken.store(1, std::memory_order_release);
    // The request may be gone from here on.

    switch (kind) {
    case HIERARCHY_LOAD_FILE:
        hierarchy->RunLoadFile(name, flag);
        break;
    case HIERARCHY_LOAD_DOCUMENT:
        hierarchy->RunLoadDocument(document, flag);
        break;
    case HIERARCHY_LOAD_FILE_INTO:
        hierarchy->RunLoadFileInto(name, parent);
        break;
    case HIERARCHY_LOAD_DOCUMENT_INTO:
        hierarchy->RunLoadDocumentInto(document, parent);
        break;
    case HIERARCHY_ACTIVATE:
        hierarchy->RunActivate();
        break;
    default:
        break;
    }

    // Comes before the token goes back, so that no other load can begin while listeners still hear
    // about this one. WaitIdle in such a callback would wait for the token this very thread still
    // has to return.
    manager->NotifyFinished(manager);
    manager->GiveBackIdleToken();
    return 0;
}

// --- background save --------------------------------------------------------

bool CIOManager::SaveHierarchy(const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                               const std::shared_ptr<IStreamWriter>& stream) {
    // The same token as for loads, so a save never overlaps a load or another save started through
    // this manager.
    m_idleToken->Wait();
    std::shared_ptr<CIOManager> manager = weak_from_this().lock();
    if (StartSaver(manager, hierarchy, stream))
        return true;
    GiveBackIdleToken();
    return false;
}

bool CIOManager::StartSaver(const std::shared_ptr<CIOManager>& manager,
                            const std::shared_ptr<IHierarchyJobTarget>& hierarchy,
                            const std::shared_ptr<IStreamWriter>& stream) {
    // All three are needed by the worker. Unlike a load, a refused or failed save tells no
    // listener; the false result is the only sign.
    if (!manager || !hierarchy || !stream)
        return false;
    std::unique_ptr<SaveRequest> request(new (std::nothrow) SaveRequest);
    if (!request)
        return false;
    request->manager = manager;
    request->hierarchy = hierarchy;
    request->stream = stream;
    if (m_saverThread->IsValid())
        m_saverThread->Close();
    // The request dies with its unique_ptr here, which is fine because no worker received it;
    // SaveHierarchy then gives the token back.
    if (!m_saverThread->StartThread(&CIOManager::SaverThread, 0, request.get()))
        return false;
    IOManagerCpp::SpinUntilTaken(request->taken);
    return true;
}

uint32_t CIOManager::SaverThread(void* raw, ThreadHandle*) {
    auto* request = static_cast<SaveRequest*>(raw);
    std::shared_ptr<CIOManager> manager = std::move(request->manager);
    std::shared_ptr<IHierarchyJobTarget> hierarchy = std::move(request->hierarchy);
    std::shared_ptr<IStreamWriter> stream = std::move(request->stream);

    IOManagerCpp::SetThreadName("Saver thread");
    request->taken.store(1, std::memory_order_release);

    hierarchy->RunSaveBinary(stream);
    // The hierarchy and stream references are locals that go a little later, when the function
    // returns, so an idle manager doesn't prove that the stream has been released.
    manager->GiveBackIdleToken();
    return 0;
}

std::shared_ptr<IAsyncTask> CIOManager::CreateAsyncTask() { return CAsyncTask::Create(); }

// ---------------------------------------------------------------------------
// CAsyncTask
// ---------------------------------------------------------------------------

CAsyncTask::CAsyncTask(PassKey)
    : m_finished(std::make_unique<EventHandle>()), m_worker(std::make_unique<ThreadHandle>()) {}

// Runs when the task was never started or its worker has let go of it, and in the latter case
// possibly on the worker thread itself.
CAsyncTask::~CAsyncTask() {
    m_finished->Close();
    m_worker->Close();
}

std::shared_ptr<CAsyncTask> CAsyncTask::Create() {
    auto task = std::make_shared<CAsyncTask>(PassKey{});
    // Weak, because a strong reference to itself would keep the task alive forever. Start turns it
    // into a strong one for the worker.
    task->m_self = task;
    return task;
}

void CAsyncTask::SetJob(AsyncTaskCallback job, bool cancellable) {
    // After a start the worker moves the callbacks out of their members, so a late replacement is
    // ignored instead of competing with it.
    if (m_started.load(std::memory_order_acquire))
        return;
    m_job = std::move(job);
    m_cancellable = cancellable;
}

void CAsyncTask::SetCompletion(AsyncTaskCallback completion) {
    if (m_started.load(std::memory_order_acquire))
        return;
    m_completion = std::move(completion);
}

void CAsyncTask::RequestCancel() {
    // Sets a flag and interrupts nothing; the job has to poll IsCancelRequested. A request made
    // before Start is dropped, not remembered.
    if (m_started.load(std::memory_order_acquire) && m_cancellable)
        m_cancelRequested.store(true, std::memory_order_release);
}

bool CAsyncTask::Start(int32_t value) {
    if (m_started.load(std::memory_order_acquire) || !m_job)
        return false;
    // Manual-reset and unsignalled: once set it stays set, so several waiters all get through and
    // a Wait after the end returns at once.
    if (!m_finished->Create(true, false)) {
        m_finished->Close();
        return false;
    }
    m_finished->Reset();

    // The worker holds the task from its start to the end of its job, so
    // the starter neither waits for it to be scheduled nor keeps the task;
    // the task runs from here on, whenever the worker gets the processor.
    auto* keep = new (std::nothrow) std::shared_ptr<CAsyncTask>(m_self.lock());
    if (!keep || !*keep) {
        delete keep;
        return false;
    }
    // The flags must be up before the thread exists. Set afterwards, a short job could clear
    // m_running first and the starter would then raise it again for good, leaving a finished task
    // that looks busy.
    m_started.store(true, std::memory_order_release);
    m_value.store(value, std::memory_order_release);
    m_running.store(true, std::memory_order_release);
    if (!m_worker->StartThread(&CAsyncTask::WorkerThread, kAsyncTaskStackSize, keep)) {
        // No worker took the reference over, so it is freed here. The callbacks are still in their
        // members, as only Run moves them out, and with the flags undone a later Start can try
        // again.
        delete keep;
        m_running.store(false, std::memory_order_release);
        m_started.store(false, std::memory_order_release);
        m_value.store(0, std::memory_order_release);
        m_finished->Close();
        return false;
    }
    return true;
}

int32_t CAsyncTask::Wait() {
    // Without a valid event there is nothing that would ever be signalled, so the call returns
    // instead of blocking.
    if (!m_finished->IsValid())
        return WAIT_RESULT_OTHER;
    // The event is set after the completion, so neither the job nor the completion may wait for
    // its own task.
    return m_finished->Wait();
}

uint32_t CAsyncTask::WorkerThread(void* raw, ThreadHandle*) {
    // The reference Start made for this thread; the task may die when it
    // goes, at the end.
    std::unique_ptr<std::shared_ptr<CAsyncTask>> keep(static_cast<std::shared_ptr<CAsyncTask>*>(raw));
    // Moves the reference from the heap holder to the stack, so the holder can be freed before the
    // job and the task is released when this function ends.
    std::shared_ptr<CAsyncTask> task = std::move(*keep);
    keep.reset();
    task->Run();
    return 0;
}

void CAsyncTask::Run() {
    // The worker's own reference (WorkerThread) keeps the task alive.
    std::shared_ptr<CAsyncTask> self = m_self.lock();
    // Moved to locals so that whatever the callbacks captured is released when Run ends, even if
    // an owner keeps the task longer. This also breaks the cycle of a callback that captures its
    // own task. The members are then cleared, since a moved-from std::function has no specified
    // content.
    AsyncTaskCallback job = std::move(m_job);
    AsyncTaskCallback completion = std::move(m_completion);
    m_job = nullptr;
    m_completion = nullptr;

    const std::shared_ptr<IAsyncTask> task = self;
    job(task);
    // Cleared before the completion, which therefore sees IsRunning as false. A poller can go on
    // while the completion still runs; Wait covers both. The release store makes the job's results
    // visible to a thread that reads false.
    m_running.store(false, std::memory_order_release);
    if (completion)
        completion(task);
    m_finished->Set();
    // The copies and the strong reference go last; the task may die here.
}

// ---------------------------------------------------------------------------
// CAsyncJob
// ---------------------------------------------------------------------------

bool CAsyncJob::Begin(const std::shared_ptr<IIOManager>& manager, AsyncTaskCallback job, AsyncTaskCallback completion) {
    // Forgets the previous job without stopping it; a running CAsyncTask is held by its own
    // worker.
    m_task.reset();
    std::shared_ptr<IAsyncTask> task = manager ? manager->CreateAsyncTask() : nullptr;
    if (task) {
        // Passed as copies, because the originals are still needed below if the task does not
        // start.
        task->SetJob(job, false);
        task->SetCompletion(completion);
        if (task->Start(0)) {
            m_task = std::move(task);
            return true;
        }
    }
    // No worker: the job runs here and now. Its task argument is the unstarted
    // task (a fresh one when the manager made none), so jobs that look at it
    // find a task that was never cancelled.
    if (!task)
        task = CAsyncTask::Create();
    // An empty job also ends up here, as Start refuses it; the job call is then skipped and the
    // completion still runs.
    if (job)
        job(task);
    if (completion)
        completion(task);
    return false;
}

// A job run at once leaves m_task empty and so counts as over. The completion of a job on a task
// may still be running when this turns true.
bool CAsyncJob::IsOver() const { return !m_task || !m_task->IsRunning(); }

} // namespace Orvex
