// Memory for reflected objects, recycled by block size.
//
// Each thread keeps, per size (in steps of 16 bytes, up to kLargestPooledBlock),
// a list of free blocks and a slab it carves new blocks from. A freed block
// goes to the list of the thread that frees it, whichever thread made it, and
// the next object of that size takes it: a hierarchy that is unloaded and
// loaded again reuses its objects' memory without asking the heap. A thread
// keeps at most two batches of free blocks of a size and hands further ones
// to a shared depot, where any thread short of blocks takes them (objects a
// loading worker makes and the main thread destroys come back to the
// worker). Slabs are kept for the whole run of the program. Larger blocks
// come from the heap.
//
// PooledAllocator serves std::allocate_shared: the object and its reference
// counts share one block, which returns to the pool when the last strong and
// weak handle are gone (weak handles keep it, as with make_shared).
#pragma once

#include <cstddef>

namespace Orvex {

inline constexpr size_t kLargestPooledBlock = 2048;

// A block of at least size bytes, aligned to 16; never null (throws
// std::bad_alloc like operator new).
void* AllocatePooledBlock(size_t size);
// Gives back a block AllocatePooledBlock returned for the same size.
void FreePooledBlock(void* block, size_t size) noexcept;
// Sets size bytes at place to zero through the library's fill routine.
void ZeroPooledObject(void* place, size_t size) noexcept;
// The number of pooled blocks the calling thread has given out and not yet
// taken back, minus those it took back from other threads (for tests).
long long GetPooledBlockBalance() noexcept;
// The number of slabs made so far, by every thread (for tests).
size_t GetPooledSlabCount() noexcept;

template <class T>
struct PooledAllocator {
    using value_type = T;
    static_assert(alignof(T) <= 16, "pooled blocks are aligned to 16");

    PooledAllocator() noexcept = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) noexcept {}

    T* allocate(size_t n) { return static_cast<T*>(AllocatePooledBlock(n * sizeof(T))); }
    void deallocate(T* block, size_t n) noexcept { FreePooledBlock(block, n * sizeof(T)); }

    // An object made without arguments starts from zeroed memory and then
    // runs its constructor, as value-initialisation makes it; the zeroing
    // goes through the library's fill routine, much quicker on blocks of a
    // few hundred bytes than the string store the compiler writes in place.
    template <class U>
    void construct(U* place) {
        ZeroPooledObject(place, sizeof(U));
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(static_cast<Args&&>(args)...);
    }

    template <class U>
    bool operator==(const PooledAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace Orvex
