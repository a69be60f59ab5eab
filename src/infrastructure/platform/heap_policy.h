#pragma once

namespace pdv {

/// How the C library's allocator keeps memory the program has freed. Called once at the top of main, before
/// any other thread starts; nothing where the allocator has no such setting.
void applyHeapPolicy();

} // namespace pdv
