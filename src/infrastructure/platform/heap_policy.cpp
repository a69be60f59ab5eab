#include "infrastructure/platform/heap_policy.h"

#include "shared/async/background.h"

#include <QByteArray>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pdv {

namespace {

#if defined(__GLIBC__)
constexpr int kPoolThreads = 2;
#endif

} // namespace

void applyHeapPolicy() {
    // Qt Quick packs small pictures into one texture sized to the next powers of two of the window: 2048×1024
    // (8 MiB) for the terminal's 1280×800, though its screens' pictures fill a fraction of it. Drawn without a
    // GPU that texture is heap memory kept for the life of the window; 512×512 still holds the icons and
    // small pictures, and a larger picture gets a texture of its own size.
    for (const char *side : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(side)) qputenv(side, QByteArrayLiteral("512"));
    }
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
    // glibc gives each thread that allocates an arena of its own, up to eight per core, and Qt's pool has a
    // thread per core. The trim threshold above holds for every arena: a thread's heap keeps the most it
    // has used, up to 32 MiB, and malloc_trim hands back the free blocks inside an arena but never the top
    // of another thread's heap. Spread over fifteen workers, each keeping what its largest task once needed
    // (a page cache filled by a read aside, a parse), the pages held grew some 60 MiB over a night's sales
    // while the heap in use stayed flat, and handing the free pages back did not bring it down. Bounding
    // the arenas instead made the threads wait on each other's (a first sync took twice as long). The
    // pool's work during a service is a few tasks at a time, most of them waiting on SQLite or the network:
    // two threads give each its arena and what the terminal keeps no longer depends on the machine's cores
    // (four threads still held half as much again as two, after 500 sales). A first sync reads its lines
    // on threads of its own, one per line read ahead, that end with it (sync_client.cpp).
    QThreadPool::globalInstance()->setMaxThreadCount(std::min(kPoolThreads, QThread::idealThreadCount()));
#endif
}

void releaseFreedHeapAtMostEvery(std::chrono::milliseconds interval) {
    static std::atomic<qint64> last{std::numeric_limits<qint64>::min() / 2};
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch()).count();
    qint64 before = last.load(std::memory_order_relaxed);
    do {
        if (now - before < interval.count()) return;
    } while (!last.compare_exchange_weak(before, now, std::memory_order_relaxed));
    releaseFreedHeap();
}

void releaseFreedHeap() {
    // Under the address sanitizer the heap is the sanitizer's own, not glibc's: there is nothing of glibc's to
    // hand back, and its trim, run beside the sanitizer's threads, walks arenas nobody set up.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // The trim threshold only returns the top of the heap; this also releases the free pages inside it. After
    // a big first sync that is thousands of ranges handed back one system call at a time, each flushing the
    // TLB of every thread: some 100 ms that, on the UI thread, held the window just as the home page came.
    // Each arena is locked only while it is trimmed, and the UI thread's small allocations come from its own
    // cache meanwhile.
    (void)runInBackground([] { malloc_trim(0); });
#endif
}

} // namespace pdv
