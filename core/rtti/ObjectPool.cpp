#include "core/rtti/ObjectPool.h"
#include "core/rtti/LargePages.h"
#include "core/rtti/Prefetch.h"

#include <atomic>
#include <cstdint>
#include <cstring>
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
// Free blocks move between a thread and the shared depot in batches of
// this many; a thread keeps at most two batches of a size.
constexpr uint32_t kBatch = 32;

// A free block: the first word links it to the next free block of its list.
struct FreeBlock {
    FreeBlock* next;
};

// One size of a thread's cache: the list blocks are taken from and given
// back to (count blocks), and at most one full batch beside it.
struct SizeCache {
    FreeBlock* free;
    uint32_t count;
    FreeBlock* spare;
    char* cursor;
    char* end;
};

// Plain data, so that the per-thread instance needs no constructor or
// destructor and stays usable while other thread-local objects are
// destroyed (the flusher below hands its blocks back first).
struct ThreadCache {
    SizeCache sizes[kClasses];
    long long balance;
    bool gone; // handed back at thread exit: blocks freed later go to the depot
};

thread_local ThreadCache t_cache;

// Every slab ever made, kept until the process ends (objects may outlive
// static destruction, and may be made during static initialisation), and
// the batches of free blocks threads gave back: blocks freed by one thread
// serve the others, so that objects made by a worker and destroyed by the
// main thread do not make the worker ask for new slabs every time. Never
// destroyed; it stays a root for leak checkers.
struct SBatch {
    FreeBlock* head;
    uint32_t count;
};

struct SDepot {
    std::mutex lock;
    std::vector<void*> slabs;
    // The large pages slabs are carved from (each kLargePageBytes long), and
    // the uncarved rest of the last one.
    std::vector<void*> arenas;
    char* arenaCursor = nullptr;
    char* arenaEnd = nullptr;
    std::vector<SBatch> batches[kClasses];
    std::atomic<size_t> waiting[kClasses]; // batches[i].size(), read without the lock
};

SDepot& Depot() {
    static SDepot* depot = new SDepot;
    return *depot;
}

// Slabs are carved one after the other from large pages: the objects of a
// load, some thousands of blocks of a few hundred bytes each, then lie on a
// few pages that the processor keeps translated, instead of on one ordinary
// page per few objects, each a page-table walk when first met in a load.
// A slab is never bigger than a large page (kBlocksPerSlab blocks of at most
// kLargestPooledBlock bytes). Falls back to the heap when no such block can
// be had. Called with the depot's lock held.
char* CarveSlab(SDepot& depot, size_t bytes) {
    static_assert(kBlocksPerSlab * kLargestPooledBlock <= kLargePageBytes, "a slab fits in a large page");
    if (static_cast<size_t>(depot.arenaEnd - depot.arenaCursor) < bytes) {
        // The place in the list first: once made, the arena is never lost.
        depot.arenas.push_back(nullptr);
        void* arena = AllocateLargePages(kLargePageBytes);
        if (!arena) {
            depot.arenas.pop_back();
            return nullptr;
        }
        depot.arenas.back() = arena;
        // The rest of the arena before is left unused (less than a slab).
        depot.arenaCursor = static_cast<char*>(arena);
        depot.arenaEnd = depot.arenaCursor + kLargePageBytes;
    }
    char* slab = depot.arenaCursor;
    depot.arenaCursor += bytes;
    return slab;
}

char* NewSlab(size_t bytes) {
    SDepot& depot = Depot();
    void* slab = nullptr;
    {
        std::lock_guard<std::mutex> lock(depot.lock);
        slab = CarveSlab(depot, bytes);
        if (!slab)
            slab = ::operator new (bytes, std::align_val_t{kGranule});
        depot.slabs.push_back(slab);
    }
    ORVEX_POOL_POISON(slab, bytes);
    return static_cast<char*>(slab);
}

void GiveBatch(size_t index, FreeBlock* head, uint32_t count) {
    SDepot& depot = Depot();
    std::lock_guard<std::mutex> lock(depot.lock);
    depot.batches[index].push_back({head, count});
    depot.waiting[index].store(depot.batches[index].size(), std::memory_order_relaxed);
}

bool TakeBatch(size_t index, SizeCache& sizeCache) {
    SDepot& depot = Depot();
    if (depot.waiting[index].load(std::memory_order_relaxed) == 0)
        return false;
    std::lock_guard<std::mutex> lock(depot.lock);
    std::vector<SBatch>& batches = depot.batches[index];
    if (batches.empty())
        return false;
    sizeCache.free = batches.back().head;
    sizeCache.count = batches.back().count;
    batches.pop_back();
    depot.waiting[index].store(batches.size(), std::memory_order_relaxed);
    return true;
}

// At thread exit every block the thread holds, and the rest of the slabs it
// was carving, go to the depot: a worker made for one job leaves nothing
// behind that no other thread could use.
void FlushThreadCache() noexcept {
    ThreadCache& cache = t_cache;
    cache.gone = true;
    for (size_t index = 1; index < kClasses; ++index) {
        SizeCache& sizeCache = cache.sizes[index];
        const size_t blockSize = index * kGranule;
        FreeBlock* rest = nullptr;
        uint32_t restCount = 0;
        for (char* block = sizeCache.cursor; block && block + blockSize <= sizeCache.end; block += blockSize) {
            ORVEX_POOL_UNPOISON(block, sizeof(FreeBlock));
            auto* node = reinterpret_cast<FreeBlock*>(block);
            node->next = rest;
            rest = node;
            ++restCount;
        }
        try {
            if (sizeCache.spare)
                GiveBatch(index, sizeCache.spare, kBatch);
            if (sizeCache.free)
                GiveBatch(index, sizeCache.free, sizeCache.count);
            if (rest)
                GiveBatch(index, rest, restCount);
        } catch (...) {
            // No room in the depot: those blocks stay unused.
        }
        sizeCache = SizeCache{};
    }
}

struct SCacheFlusher {
    ~SCacheFlusher() { FlushThreadCache(); }
};

thread_local SCacheFlusher t_flusher;

// Makes sure the thread's blocks are handed back when it ends (the first
// use of the flusher registers its destructor).
void WatchThreadExit() { static_cast<void>(&t_flusher); }

size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule; }

} // namespace
} // namespace ObjectPoolFile

void* AllocatePooledBlock(size_t size) {
    using namespace ObjectPoolFile;
    if (size == 0)
        size = 1;
    if (size > kLargestPooledBlock)
        return ::operator new (size, std::align_val_t{kGranule});
    const size_t index = ClassOf(size);
    const size_t blockSize = index * kGranule;
    ThreadCache& cache = t_cache;
    SizeCache& sizeCache = cache.sizes[index];
    ++cache.balance;
    if (!sizeCache.free) {
        WatchThreadExit();
        if (sizeCache.spare) {
            sizeCache.free = sizeCache.spare;
            sizeCache.spare = nullptr;
            sizeCache.count = kBatch;
        } else {
            TakeBatch(index, sizeCache);
        }
    }
    if (FreeBlock* block = sizeCache.free) {
        FreeBlock* next = block->next;
        sizeCache.free = next;
        --sizeCache.count;
        ORVEX_POOL_UNPOISON(block, blockSize);
        // The next object of this size is written all over soon after: its
        // block is fetched now, while this one is being built.
        if (next) {
            for (size_t offset = 0; offset < blockSize; offset += 64)
                PrefetchForWrite(reinterpret_cast<char*>(next) + offset);
        }
        return block;
    }
    if (sizeCache.cursor == sizeCache.end) {
        size_t bytes = blockSize * kBlocksPerSlab;
        if (bytes < kSmallestSlab)
            bytes = kSmallestSlab - kSmallestSlab % blockSize;
        char* slab = NewSlab(bytes);
        sizeCache.cursor = slab;
        sizeCache.end = slab + bytes;
    }
    char* block = sizeCache.cursor;
    sizeCache.cursor += blockSize;
    ORVEX_POOL_UNPOISON(block, blockSize);
    return block;
}

void ZeroPooledObject(void* place, size_t size) noexcept { std::memset(place, 0, size); }

void FreePooledBlock(void* block, size_t size) noexcept {
    using namespace ObjectPoolFile;
    if (!block)
        return;
    if (size == 0)
        size = 1;
    if (size > kLargestPooledBlock) {
        ::operator delete (block, std::align_val_t{kGranule});
        return;
    }
    const size_t index = ClassOf(size);
    ThreadCache& cache = t_cache;
    SizeCache& sizeCache = cache.sizes[index];
    --cache.balance;
    auto* node = static_cast<FreeBlock*>(block);
    if (cache.gone) {
        node->next = nullptr;
        ORVEX_POOL_POISON(reinterpret_cast<char*>(block) + sizeof(FreeBlock), index * kGranule - sizeof(FreeBlock));
        try {
            GiveBatch(index, node, 1);
        } catch (...) {
        }
        return;
    }
    if (!sizeCache.free && !sizeCache.spare)
        WatchThreadExit();
    if (sizeCache.count >= kBatch) {
        // A full batch: it becomes the spare, and the spare before it goes
        // to the depot for any thread.
        if (sizeCache.spare) {
            try {
                GiveBatch(index, sizeCache.spare, kBatch);
            } catch (...) {
                // No room in the depot: the batch stays unused.
            }
        }
        sizeCache.spare = sizeCache.free;
        sizeCache.free = nullptr;
        sizeCache.count = 0;
    }
    node->next = sizeCache.free;
    sizeCache.free = node;
    ++sizeCache.count;
    ORVEX_POOL_POISON(reinterpret_cast<char*>(block) + sizeof(FreeBlock), index * kGranule - sizeof(FreeBlock));
}

long long GetPooledBlockBalance() noexcept { return ObjectPoolFile::t_cache.balance; }

size_t GetPooledSlabCount() noexcept {
    ObjectPoolFile::SDepot& depot = ObjectPoolFile::Depot();
    std::lock_guard<std::mutex> lock(depot.lock);
    return depot.slabs.size();
}

} // namespace Orvex

#undef ORVEX_POOL_POISON
#undef ORVEX_POOL_UNPOISON
