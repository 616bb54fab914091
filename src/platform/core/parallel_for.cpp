/*
 * Cuts a count into ranges and lets threads claim them through one shared atomic counter, joining
 * the started threads before returning.
 */
#include "platform/core/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace ew {

int HardwareThreads() {
    // hardware_concurrency returns 0 when the number is unknown.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void ParallelFor(size_t count, int threads, size_t grain,
                 const std::function<void(size_t begin, size_t end)>& fn) {
    if (count == 0) return;
    grain = std::max<size_t>(1, grain);
    // Rounds up, so 10 items at grain 4 give 3 ranges, the last one [8, 10).
    const size_t ranges = (count + grain - 1) / grain;
    const size_t workers = std::min(ranges, static_cast<size_t>(std::max(1, threads)));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t r; (r = next++) < ranges;) fn(r * grain, std::min(count, (r + 1) * grain));
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    for (size_t t = 1; t < workers; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

}  // namespace ew
