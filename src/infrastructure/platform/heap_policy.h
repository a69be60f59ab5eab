#pragma once

#include <chrono>

namespace pdv {

/// How the C library's allocator keeps memory the program has freed (and, where it gives each thread an
/// arena, how many threads the thread pool runs), and how large the scene graph's shared texture of small
/// pictures grows. Called once at the top of main, before any other thread starts and before
/// the first window; nothing where the allocator has no such setting.
void applyHeapPolicy();

/// Hands the freed memory the allocator keeps, wherever it lies in the heap, back to the system: after
/// work that freed far more than the terminal uses at rest. Returns at once: the release runs on the thread
/// pool. Nothing where the allocator can't.
void releaseFreedHeap();

/// releaseFreedHeap, but at most once every `interval`: a call sooner after the last release does nothing.
/// For work that repeats all day (a sale stored, finished), each time freeing what the next may not fit into.
void releaseFreedHeapAtMostEvery(std::chrono::milliseconds interval);

} // namespace pdv
