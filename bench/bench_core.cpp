// Kernel hot paths: Update dispatch, tag lookup, coroutine resumption.
#include <benchmark/benchmark.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace {
using namespace ew;

// Times three kernel paths: calling Update on many behaviours, finding an object by tag and
// resuming coroutines. Each benchmark fills a fresh World before its timed loop. The update and
// coroutine runs time whole world steps, so their per-item figures also carry a share of the
// step's fixed cost.
struct Counter : Behaviour {
    int n = 0;
    void Update() override { ++n; }
};

void BM_UpdateDispatch(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) (new GameObject("B"))->AddComponent<Counter>();
    world.Step(0.001);  // Start
    for (auto _ : state) world.Step(0.001);
    state.SetItemsProcessed(state.iterations() * count);
    // Inverting the rate gives seconds per update: 1,000,000 updates in 0.02 s come out as 2e-8,
    // which is 20 ns.
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

void BM_FindWithTag(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    // The object searched for is created after all of these, and none of them shares its tag.
    for (int i = 0; i < count; ++i) (new GameObject("Obj"))->SetTag(i % 10 == 0 ? "Car" : "Prop");
    (new GameObject("Ctl"))->SetTag("GameController");
    for (auto _ : state) benchmark::DoNotOptimize(GameObject::FindWithTag("GameController"));
}
BENCHMARK(BM_FindWithTag)->Arg(100)->Arg(10000)->Arg(100000);

struct Host : Behaviour {};

void BM_CoroutineResume(benchmark::State& state) {
    World world;
    auto* host = (new GameObject("Host"))->AddComponent<Host>();
    const int count = static_cast<int>(state.range(0));
    int ticks = 0;
    // The coroutine reaches ticks through this closure object, so the lambda must be a named local
    // that outlives the resumes; a temporary would leave it dangling.
    auto loop = [&]() -> Coroutine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    for (int i = 0; i < count; ++i) host->StartCoroutine(loop());
    for (auto _ : state) world.Step(0.001);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CoroutineResume)->Arg(1000);

}  // namespace
