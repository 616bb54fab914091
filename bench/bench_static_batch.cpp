// Merging the static props of the first chunk: the whole merge at once (what it costs in all),
// and spread over the world's frames at the batcher's own budget (the longest frame is what a
// player could notice).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/render/static_batcher.h"
#include "support/game_world.h"

namespace {
using namespace ew;
using Clock = std::chrono::steady_clock;

void BM_MergeChunk(benchmark::State& state) {
    const bool spread = state.range(0) != 0;
    LogCapture quiet;
    World world;
    test::InstallHeadlessGame(world, EIGHTWAY_BINARY_DIR "/assets");
    StaticBatcher& batcher = StaticBatcher::Get();
    double longest = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Spread: the world's own step at its budget. At once: the world's step does one small
        // piece a frame, and Flush the rest.
        batcher.frameBudgetMs = spread ? StaticBatcher::kFrameBudgetMs : 0;
        SceneManager::LoadScene("Terrain 1", LoadSceneMode::Additive);
        world.Step(1.0 / 60);  // the props start and are queued; the same frame merges nothing
        const long before = batcher.stats().vertices;
        state.ResumeTiming();
        if (spread) {
            // Whole frames of a chunk with nothing else going on: the longest is what the merge adds.
            while (!batcher.Idle()) {
                const auto t0 = Clock::now();
                world.Step(1.0 / 60);
                longest =
                    std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                ++frames;
            }
        } else {
            batcher.Flush();
        }
        state.PauseTiming();
        state.counters["vertices"] = static_cast<double>(batcher.stats().vertices - before);
        SceneManager::UnloadSceneAsync("Terrain 1");
        world.RunFrames(2, 1.0 / 60);
        state.ResumeTiming();
    }
    if (spread) {
        state.counters["longest_frame_ms"] = longest;
        state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_MergeChunk)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
