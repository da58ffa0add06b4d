#include "core/rtti/ObjectPool.h"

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
// destructor: a thread that ends leaves its free blocks inside the slabs.
struct ThreadCache {
    FreeBlock* free[kClasses];
    char* cursor[kClasses];
    char* end[kClasses];
    long long balance;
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
        ORVEX_POOL_UNPOISON(block, blockSize);
        // The next object of this size is written all over soon after: its
        // block is fetched now, while this one is being built.
        if (next) {
            for (size_t offset = 0; offset < blockSize; offset += 64)
                __builtin_prefetch(reinterpret_cast<char*>(next) + offset, 1);
        }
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
    node->next = cache.free[index];
    cache.free[index] = node;
    ORVEX_POOL_POISON(reinterpret_cast<char*>(block) + sizeof(FreeBlock), index * kGranule - sizeof(FreeBlock));
}

long long GetPooledBlockBalance() noexcept { return ObjectPoolFile::t_cache.balance; }

} // namespace Orvex

#undef ORVEX_POOL_POISON
#undef ORVEX_POOL_UNPOISON
