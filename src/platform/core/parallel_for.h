#pragma once
// The one thread fan-out: work over [0, count) in ranges of `grain` items, taken in turn by up to
// `threads` threads (the caller's among them) until none is left; returns when all are done.
// Ranges of one item balance jobs of uneven size; count / threads items per range gives each
// thread one contiguous block. fn must not throw (a thrown exception ends the program).
#include <cstddef>
#include <functional>

namespace ew {

// The machine's hardware threads, at least 1.
int HardwareThreads();

void ParallelFor(size_t count, int threads, size_t grain,
                 const std::function<void(size_t begin, size_t end)>& fn);

}  // namespace ew
