// What ordering a pass's draws costs on the CPU: state order only (the shadow pass) against
// near-to-far instanced groups (the opaque pass), on a Play-sized frame of items.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/render/draw_order.h"

namespace ew {
namespace {

// Items as a stop scene has them: many renderers over few meshes and materials, spread in depth.
std::vector<DrawItem> Frame(int count) {
    std::vector<DrawItem> items(static_cast<size_t>(count));
    uint32_t s = 12345;
    auto next = [&s] { return s = s * 1664525u + 1013904223u; };
    for (DrawItem& d : items) {
        const uintptr_t group = next() % 120;
        d.kind = static_cast<int>(group % 3);
        d.material = reinterpret_cast<Material*>((group % 60 + 1) * 64);
        d.mesh = reinterpret_cast<Mesh*>((group + 1) * 64);
        d.distance = static_cast<float>(next() % 400000) / 10.0f;  // squared, up to 200 m
    }
    return items;
}

void BM_SortByState(benchmark::State& state) {
    const std::vector<DrawItem> frame = Frame(static_cast<int>(state.range(0)));
    std::vector<DrawItem> items;
    for (auto _ : state) {
        items = frame;
        DrawOrder::SortByState(items);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_SortByState)->Arg(400)->Arg(1500)->Unit(benchmark::kMicrosecond);

void BM_SortOpaque(benchmark::State& state) {
    const std::vector<DrawItem> frame = Frame(static_cast<int>(state.range(0)));
    std::vector<DrawItem> items;
    DrawOrder order;
    for (auto _ : state) {
        items = frame;
        order.SortOpaque(items);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_SortOpaque)->Arg(400)->Arg(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ew
