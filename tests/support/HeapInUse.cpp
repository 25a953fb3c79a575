/*
 * Reports live heap bytes: from the sanitizer runtime's allocator when ASan or TSan is compiled
 * in, otherwise from glibc's mallinfo2.
 */
#include "tests/support/HeapInUse.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVELA_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MORVELA_SANITIZED_ALLOCATOR 1
#endif
#endif
#ifdef MORVELA_SANITIZED_ALLOCATOR
// The sanitizer runtimes' allocator statistics (gcc ships no header for them).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

size_t heapInUse() {
#ifdef MORVELA_SANITIZED_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    // Ordinary allocations plus large mmap-backed blocks, which uordblks leaves out.
    return info.uordblks + info.hblkhd;
#endif
}
