#include "infrastructure/platform/heap_policy.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pdv {

void applyHeapPolicy() {
#if defined(__GLIBC__)
    // Storing, opening or listing sales allocates a few hundred KiB and frees it at the end. With glibc's
    // starting thresholds the free top of the heap beyond 128 KiB goes back to the kernel after each such
    // call: a system call that flushes the TLB of every thread of the process, then page faults on the same
    // pages at the next call. glibc raises both thresholds by itself once it frees a large mapped block
    // (up to 32 MiB and twice that); they are set here from the start at half of that ceiling, so the
    // terminal keeps at most 32 MiB it has already used instead of trading it with the kernel.
    constexpr int kMiB = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, 16 * kMiB);
    mallopt(M_TRIM_THRESHOLD, 32 * kMiB);
#endif
}

void releaseFreedHeap() {
#if defined(__GLIBC__)
    // The trim threshold only returns the top of the heap; this also releases the free pages inside it.
    malloc_trim(0);
#endif
}

} // namespace pdv
