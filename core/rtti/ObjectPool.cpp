#include "core/rtti/ObjectPool.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVEX_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ORVEX_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ORVEX_POOL_POISON(address, size) ((void)(address), (void)(size))
#define ORVEX_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace Orvex {

namespace ObjectPoolFile {
namespace {

constexpr size_t kGranule = 16;
constexpr size_t kClasses = kLargestPooledBlock / kGranule + 1;
// Blocks carved from one slab (at least 16 KB per slab).
constexpr size_t kBlocksPerSlab = 64;
constexpr size_t kSmallestSlab = 16 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so that the per-thread instance needs no constructor or
// destructor and stays usable while other thread-local objects are
// destroyed (the flusher below hands its blocks back first).
struct ThreadCache {
    FreeBlock* free[kClasses];
    size_t freeCount[kClasses];
    char* cursor[kClasses];
    char* end[kClasses];
    long long balance;
    bool gone;  // flushed at thread exit: blocks freed later go to the depot
};

thread_local ThreadCache t_cache;

// Every slab ever made, kept until the process ends (objects may outlive
// static destruction, and may be made during static initialisation); the
// list is never destroyed and stays a root for leak checkers.
struct SSlabList {
    std::mutex lock;
    std::vector<void*> slabs;
};

SSlabList& Slabs() {
    static SSlabList* list = new SSlabList;
    return *list;
}

char* NewSlab(size_t bytes) {
    void* slab = ::operator new(bytes, std::align_val_t{kGranule});
    SSlabList& list = Slabs();
    std::lock_guard<std::mutex> lock(list.lock);
    list.slabs.push_back(slab);
    ORVEX_POOL_POISON(slab, bytes);
    return static_cast<char*>(slab);
}

size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule; }

// Free blocks shared between threads, in batches of one size. A thread
// keeps up to two batches' worth of free blocks of a size and hands the
// surplus over here; a thread with none takes a batch before it carves a
// new slab. So blocks freed on one thread serve objects made on another
// (a worker loads what the main thread later unloads) and memory does not
// grow with every round.
struct SBatch {
    FreeBlock* head;
    size_t count;
};

struct SDepot {
    std::mutex lock;
    std::vector<SBatch> batches[kClasses];
    std::atomic<size_t> waiting[kClasses];  // batches[i].size(), read without the lock
};

SDepot& Depot() {
    static SDepot* depot = new SDepot;
    return *depot;
}

// About 32 KB of blocks, and at least 16.
size_t BatchOf(size_t index) { return std::max<size_t>(16, 32 * 1024 / (index * kGranule)); }

void GiveToDepot(size_t index, FreeBlock* head, size_t count) {
    SDepot& depot = Depot();
    std::lock_guard<std::mutex> lock(depot.lock);
    depot.batches[index].push_back({head, count});
    depot.waiting[index].store(depot.batches[index].size(), std::memory_order_relaxed);
}

bool TakeFromDepot(size_t index, ThreadCache& cache) {
    SDepot& depot = Depot();
    if (depot.waiting[index].load(std::memory_order_relaxed) == 0)
        return false;
    std::lock_guard<std::mutex> lock(depot.lock);
    std::vector<SBatch>& batches = depot.batches[index];
    if (batches.empty())
        return false;
    cache.free[index] = batches.back().head;
    cache.freeCount[index] = batches.back().count;
    batches.pop_back();
    depot.waiting[index].store(batches.size(), std::memory_order_relaxed);
    return true;
}

// Moves the count blocks at the head of the thread's list of a size to the
// depot (the list holds at least count).
void SpillToDepot(size_t index, ThreadCache& cache, size_t count) {
    FreeBlock* head = cache.free[index];
    FreeBlock* last = head;
    for (size_t i = 1; i < count; ++i)
        last = last->next;
    cache.free[index] = last->next;
    cache.freeCount[index] -= count;
    last->next = nullptr;
    GiveToDepot(index, head, count);
}

// At thread exit, every free block the thread holds and the uncarved rest
// of its slabs go to the depot.
void FlushThreadCache() {
    ThreadCache& cache = t_cache;
    cache.gone = true;
    for (size_t index = 1; index < kClasses; ++index) {
        const size_t blockSize = index * kGranule;
        for (char* block = cache.cursor[index]; block && block + blockSize <= cache.end[index]; block += blockSize) {
            ORVEX_POOL_UNPOISON(block, sizeof(FreeBlock));
            auto* node = reinterpret_cast<FreeBlock*>(block);
            node->next = cache.free[index];
            cache.free[index] = node;
            ++cache.freeCount[index];
        }
        cache.cursor[index] = cache.end[index] = nullptr;
        if (cache.freeCount[index])
            SpillToDepot(index, cache, cache.freeCount[index]);
    }
}

struct SCacheFlusher {
    ~SCacheFlusher() { FlushThreadCache(); }
};

thread_local SCacheFlusher t_flusher;

// Makes sure the thread's blocks are handed back when it ends.
void WatchThreadExit() { static_cast<void>(&t_flusher); }

} // namespace
} // namespace ObjectPoolFile

void* AllocatePooledBlock(size_t size) {
    using namespace ObjectPoolFile;
    if (size == 0)
        size = 1;
    if (size > kLargestPooledBlock)
        return ::operator new(size, std::align_val_t{kGranule});
    const size_t index = ClassOf(size);
    const size_t blockSize = index * kGranule;
    ThreadCache& cache = t_cache;
    ++cache.balance;
    if (FreeBlock* block = cache.free[index]) {
        FreeBlock* next = block->next;
        cache.free[index] = next;
        --cache.freeCount[index];
        ORVEX_POOL_UNPOISON(block, blockSize);
        // The next object of this size is written all over soon after: its
        // block is fetched now, while this one is being built.
        if (next) {
            for (size_t offset = 0; offset < blockSize; offset += 64)
                __builtin_prefetch(reinterpret_cast<char*>(next) + offset, 1);
        }
        return block;
    }
    WatchThreadExit();
    if (TakeFromDepot(index, cache)) {
        FreeBlock* block = cache.free[index];
        cache.free[index] = block->next;
        --cache.freeCount[index];
        ORVEX_POOL_UNPOISON(block, blockSize);
        return block;
    }
    if (cache.cursor[index] == cache.end[index]) {
        size_t bytes = blockSize * kBlocksPerSlab;
        if (bytes < kSmallestSlab)
            bytes = kSmallestSlab - kSmallestSlab % blockSize;
        char* slab = NewSlab(bytes);
        cache.cursor[index] = slab;
        cache.end[index] = slab + bytes;
    }
    char* block = cache.cursor[index];
    cache.cursor[index] += blockSize;
    ORVEX_POOL_UNPOISON(block, blockSize);
    return block;
}

void FreePooledBlock(void* block, size_t size) noexcept {
    using namespace ObjectPoolFile;
    if (!block)
        return;
    if (size == 0)
        size = 1;
    if (size > kLargestPooledBlock) {
        ::operator delete(block, std::align_val_t{kGranule});
        return;
    }
    const size_t index = ClassOf(size);
    ThreadCache& cache = t_cache;
    --cache.balance;
    auto* node = static_cast<FreeBlock*>(block);
    ORVEX_POOL_POISON(reinterpret_cast<char*>(block) + sizeof(FreeBlock), index * kGranule - sizeof(FreeBlock));
    if (cache.gone) {
        node->next = nullptr;
        GiveToDepot(index, node, 1);
        return;
    }
    node->next = cache.free[index];
    cache.free[index] = node;
    const size_t held = ++cache.freeCount[index];
    if (held == 1)
        WatchThreadExit();
    else if (held >= 2 * BatchOf(index))
        SpillToDepot(index, cache, BatchOf(index));
}

long long GetPooledBlockBalance() noexcept { return ObjectPoolFile::t_cache.balance; }

size_t GetPooledSlabCount() {
    ObjectPoolFile::SSlabList& list = ObjectPoolFile::Slabs();
    std::lock_guard<std::mutex> lock(list.lock);
    return list.slabs.size();
}

} // namespace Orvex

#undef ORVEX_POOL_POISON
#undef ORVEX_POOL_UNPOISON
