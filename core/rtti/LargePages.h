// Memory on large pages: big blocks that are walked at random places (hashed
// tables) or filled once and read through (a document and its tree) cost a
// page-table walk per 4 KiB otherwise, and a page fault per 4 KiB when new.
// Blocks come aligned to 2 MiB from the C library and are marked for large
// pages where the system offers them (elsewhere they are ordinary memory).
#pragma once

#include <cstddef>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Orvex {

constexpr size_t kLargePageBytes = size_t(2) << 20;

// bytes rounded up to whole large pages.
inline size_t RoundToLargePages(size_t bytes) { return (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1); }

// A block of bytes (a whole number of large pages, see RoundToLargePages)
// aligned to a large page; null when memory ran out. Freed with std::free.
inline void* AllocateLargePages(size_t bytes) {
    void* p = std::aligned_alloc(kLargePageBytes, bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (p)
        madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return p;
}

} // namespace Orvex
