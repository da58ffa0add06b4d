// Fetch hints: ask the processor to bring memory into the cache ahead of its
// use. They change nothing else, never fault, and any address may be given
// (null, or past the end of what it points into, included).
#pragma once

namespace Orvex {

// For memory about to be read.
inline void Prefetch(const void* p) {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
    // As an instruction the optimiser keeps: it drops some built-in
    // prefetches it finds no use for.
    asm volatile("prefetcht0 (%0)" : : "r"(p));
#elif defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// For memory about to be written.
inline void PrefetchForWrite(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 1);
#else
    (void)p;
#endif
}

} // namespace Orvex
