// The rasterizer's worker pool: a few threads that sleep between frames
// and share a flush's bands with the calling thread. A job's items are each
// run exactly once, by whichever thread claims them, and the caller returns
// only when all are done; with no workers (SetRasterThreads(-1)) the caller
// runs them all in order.
#include "shim/d3d9/D3D9Device.h"
#include "shim/raster/SoftRaster.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvex::D3D9 {
namespace WorkerPoolCpp {
namespace {

// Workers sleep until a job is posted. Items are claimed from a counter that
// carries the job's number, so a worker waking late can never take an item of
// a later job; the caller waits for the items to be done, not for every
// worker to wake (on a busy machine some may not get to run at all), and
// sleeps meanwhile, as the workers do between jobs.
class WorkerPool {
public:
    ~WorkerPool() { Stop(); }

    void Configure(int workers) {
        std::lock_guard<std::mutex> runLock(m_runMutex);
        Stop();
        m_requested = workers;
        m_started = false;
    }

    void Run(int count, void (*job)(void*, int), void* context, int helpers) {
        std::lock_guard<std::mutex> runLock(m_runMutex);
        if (!m_started)
            Start();
        if (m_threads.empty() || count <= 1) {
            for (int i = 0; i < count; ++i)
                job(context, i);
            return;
        }
        uint32_t generation;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            generation = ++m_generation;
            m_job = job;
            m_context = context;
            m_count = count;
            m_done.store(0);
            m_next.store(uint64_t(generation) << 32);
        }
        // Only as many workers as the job is worth are woken (a worker
        // that comes back late for its next job takes part all the same).
        if (helpers >= int(m_threads.size()))
            m_wake.notify_all();
        else
            for (int i = 0; i < helpers; ++i)
                m_wake.notify_one();
        Work(generation, job, context, count);
        // The last items may still be drawing on workers: sleep until the
        // one that finishes the job wakes us.
        for (int done = m_done.load(std::memory_order_acquire); done < count;
             done = m_done.load(std::memory_order_acquire))
            m_done.wait(done, std::memory_order_acquire);
    }

private:
    void Start() {
        int workers = m_requested;
        if (workers == 0)
            workers = std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 7);
        m_stop = false;
        for (int i = 0; i < std::max(workers, 0); ++i)
            m_threads.emplace_back([this] { Loop(); });
        m_started = true;
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
        m_threads.clear();
    }
    void Work(uint32_t generation, void (*job)(void*, int), void* context, int count) {
        for (;;) {
            uint64_t v = m_next.load();
            do {
                if (uint32_t(v >> 32) != generation || int(uint32_t(v)) >= count)
                    return;
            } while (!m_next.compare_exchange_weak(v, v + 1));
            job(context, int(uint32_t(v)));
            if (m_done.fetch_add(1, std::memory_order_release) + 1 == count)
                m_done.notify_all();
        }
    }
    void Loop() {
        uint32_t seen = 0;
        for (;;) {
            void (*job)(void*, int);
            void* context;
            int count;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
                if (m_stop)
                    return;
                seen = m_generation;
                job = m_job;
                context = m_context;
                count = m_count;
            }
            Work(seen, job, context, count);
        }
    }

    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::thread> m_threads;
    void (*m_job)(void*, int) = nullptr;
    void* m_context = nullptr;
    int m_count = 0;
    std::atomic<uint64_t> m_next{0};
    std::atomic<int> m_done{0};
    uint32_t m_generation = 0;
    bool m_stop = false;
    bool m_started = false;
    int m_requested = 0;
};

WorkerPool& TheWorkerPool() {
    static WorkerPool pool;
    return pool;
}

} // namespace
} // namespace WorkerPoolCpp

using namespace WorkerPoolCpp;

void SetRasterThreads(int workers) { TheWorkerPool().Configure(workers); }
void RunParallel(int count, void (*job)(void*, int), void* context, int helpers) {
    TheWorkerPool().Run(count, job, context, helpers);
}

} // namespace Orvex::D3D9
