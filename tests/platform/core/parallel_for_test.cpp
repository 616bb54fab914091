// The thread fan-out: every index once, in ranges of the grain (the last one short), on no more
// threads than asked for, and all done when it returns.
#include "platform/core/parallel_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace ew {
namespace {

TEST(ParallelFor, VisitsEveryIndexOnceInRangesOfTheGrain) {
    struct Case {
        size_t count;
        int threads;
        size_t grain;
    } cases[] = {
        {0, 4, 1},    {1, 4, 1},   {7, 1, 1}, {100, 4, 1}, {100, 4, 25},
        {101, 4, 26}, {10, 16, 3}, {5, 0, 2}, {5, -3, 0},  {1000, 8, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " items, " << c.threads << " threads, grain " << c.grain);
        std::vector<int> seen(c.count, 0);
        std::vector<std::pair<size_t, size_t>> ranges;
        std::set<std::thread::id> ids;
        std::mutex m;
        ParallelFor(c.count, c.threads, c.grain, [&](size_t b, size_t e) {
            // The callback runs on several threads at once, so the lock guards ranges, ids and
            // seen. Ranges arrive in any order, which is why each is checked by itself below.
            std::lock_guard<std::mutex> g(m);
            ranges.push_back({b, e});
            ids.insert(std::this_thread::get_id());
            for (size_t i = b; i < e; ++i) ++seen[i];
        });
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
        // A grain of 0 counts as 1. The number of ranges is rounded up: 101 items with grain 26
        // give 4 ranges, the last one from 78 to 101.
        const size_t grain = std::max<size_t>(1, c.grain);
        EXPECT_EQ(ranges.size(), (c.count + grain - 1) / grain);
        for (auto [b, e] : ranges) {
            EXPECT_EQ(b % grain, 0u);
            EXPECT_EQ(e, std::min(c.count, b + grain));
        }
        // Zero or negative thread counts still allow one thread.
        EXPECT_LE(ids.size(), static_cast<size_t>(std::max(1, c.threads)));
    }
}

TEST(ParallelFor, SpreadsSlowWorkOverTheThreadsAndTheCallerTakesPart) {
    std::set<std::thread::id> ids;
    std::mutex m;
    ParallelFor(8, 4, 1, [&](size_t, size_t) {
        // Sleeping before taking the lock lets the ranges overlap in time. With instant work one
        // thread could finish all eight before another starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard<std::mutex> g(m);
        ids.insert(std::this_thread::get_id());
    });
    EXPECT_GT(ids.size(), 1u);
    // The calling thread must run at least one range itself and not merely wait.
    EXPECT_TRUE(ids.count(std::this_thread::get_id()));
    EXPECT_GE(HardwareThreads(), 1);
}

}  // namespace
}  // namespace ew
