// StartCreation of the default 3000 m terrain (1025 x 1025 heights, 513 x 513 texture weights).
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "world/perlin_noise.h"
#include "world/terrain_generator.h"

namespace ew {

// Each pass builds a new generator and its terrain from nothing, and tears both down with the
// clock paused.
static void BM_TerrainStartCreation(benchmark::State& state) {
    World world;
    LogCapture quiet(true);
    for (auto _ : state) {
        auto* go = new GameObject("Generator");
        auto* g = go->AddComponent<TerrainGenerator>();
        g->heightMapSize = 513;
        g->textures.resize(4);
        g->ground = {3, 3, 1200, 0.1f};
        g->mountain = {5, 3, 1200, 0.4f};
        g->StartCreation();
        benchmark::DoNotOptimize(g->terrainData()->heights.data());
        state.PauseTiming();
        // The terrain goes first: its pointer is read through g, a component of go that mustn't be
        // used once go is destroyed.
        world.DestroyImmediate(g->terrains.get());
        world.DestroyImmediate(go);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TerrainStartCreation)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FractalNoise2D(benchmark::State& state) {
    PerlinNoise n(3);
    float x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(n.FractalNoise2D(x, x * 0.7f, 3, 1200, 0.3f));
        // Moves the sample point after each call, from (0, 0) to (1.37, 0.959) and on, so the
        // timing isn't of one repeated point.
        x += 1.37f;
    }
}
BENCHMARK(BM_FractalNoise2D);

}  // namespace ew
