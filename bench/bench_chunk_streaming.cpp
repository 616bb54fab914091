// A chunk change's frames: "Terrain 2" loaded beside "Terrain 1" and "Terrain 1" unloaded, as
// the game does it, every frame timed. Argument 0 does each stage in one frame (no limit),
// 1 spreads the work as normal play does. Counters: the longest frame of the load and of the
// unload, and how many frames each took. Run from the repository root (or set
// EIGHTWAY_ASSETS).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "support/game_world.h"

namespace {
using namespace ew;

std::string Root() {
    const char* e = std::getenv("EIGHTWAY_ASSETS");
    return e ? e : "build/assets";
}

// Frames until the operation is done; the longest frame in ms and the frame count.
std::pair<double, int> TimedFrames(World& world, const std::shared_ptr<SceneOperation>& op) {
    double longest = 0;
    int frames = 0;
    while (!op->isDone && frames < 10000) {
        const auto t0 = std::chrono::steady_clock::now();
        world.Step(1.0 / 60);
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++frames;
    }
    return {longest, frames};
}

void BM_ChunkChangeFrames(benchmark::State& state) {
    World world;
    test::InstallHeadlessGame(world, Root());
    const bool spread = state.range(0) != 0;
    SceneManager::SetAsyncBudget(spread ? 0 : SIZE_MAX);
    SceneManager::SetAsyncTimeBudget(spread ? 4.0 : 0.0);
    if (!SceneManager::LoadScene("Terrain 1", LoadSceneMode::Additive).isLoaded) {
        state.SkipWithError("Terrain 1 did not load");
        return;
    }
    world.RunFrames(3, 1.0 / 60);
    double loadMs = 0, unloadMs = 0;
    int loadFrames = 0, unloadFrames = 0;
    const char* names[] = {"Terrain 1", "Terrain 2"};
    int from = 0;
    for (auto _ : state) {
        auto load = SceneManager::LoadSceneAsync(names[1 - from], LoadSceneMode::Additive);
        auto [lm, lf] = TimedFrames(world, load);
        auto unload = SceneManager::UnloadSceneAsync(names[from]);
        auto [um, uf] = TimedFrames(world, unload);
        loadMs = std::max(loadMs, lm), unloadMs = std::max(unloadMs, um);
        loadFrames = lf, unloadFrames = uf;
        from = 1 - from;
    }
    state.counters["longestLoadFrameMs"] = loadMs;
    state.counters["longestUnloadFrameMs"] = unloadMs;
    state.counters["loadFrames"] = loadFrames;
    state.counters["unloadFrames"] = unloadFrames;
    SceneManager::SetAsyncBudget(0);
    SceneManager::SetAsyncTimeBudget(4.0);
}
BENCHMARK(BM_ChunkChangeFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
