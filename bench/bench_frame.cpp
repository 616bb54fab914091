// The whole game frame: "Play" headless at the city-1 stop, paced at 60 frames a second as the
// game runs (so caches go cold between frames, as they do), with N extra traffic-like physics
// cars driving on the highway ahead. Reports the median and the worst frame of the run, and the
// heap allocations per frame (mean and most). EIGHTWAY_BENCH_FRAMES sets the number of frames
// (fewer for a profiler run; MeasuredStep is the function to collect under one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/render/render_world.h"
#include "support/allocation_counter.h"
#include "support/game_world.h"
#include "support/test_car.h"
#include "traffic/car_controller.h"

namespace {
using namespace ew;
using Clock = std::chrono::steady_clock;

// A 1.2 t car shaped like the traffic cars, driving on at a gentle throttle.
class Cruise : public Behaviour {
public:
    // Held from the start, as the traffic driver holds its car's parts: a component search
    // every step would be the harness's cost, not the game's.
    void Start() override { car_ = GetComponent<CarController>(); }
    void FixedUpdate() override {
        if (car_) car_->Move(0.25f, 0, 0, 0);
    }

private:
    CarController* car_ = nullptr;
};

void AddCar(const Vector3& at) {
    test::AddTestCar(at, "BenchCar")->gameObject()->AddComponent<Cruise>();
}

int FramesToMeasure() {
    const char* env = std::getenv("EIGHTWAY_BENCH_FRAMES");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 5000;
}

[[gnu::noinline]] void MeasuredStep(World& world) {
    world.Step(1.0 / 60);
    // Not a tail call, so a profiler sees the step return here and collects only the frame.
    benchmark::ClobberMemory();
}

void BM_PlayFrame(benchmark::State& state) {
    test::AllocationCounter::Install();
    LogCapture quiet;
    World world;
    test::InstallHeadlessGame(world, EIGHTWAY_BINARY_DIR "/assets");
    RenderWorld renderer(world);
    SceneManager::LoadScene("Play");
    world.RunFrames(240, 1.0 / 60);  // the first chunk loads and the fade ends
    GameObject* player = GameObject::FindWithTag("Player");
    const Vector3 start = player ? player->transform()->Position() : Vector3(0);
    const int cars = static_cast<int>(state.range(0));
    for (int i = 0; i < cars; ++i)  // two lanes each way of the highway east of the stop
        AddCar(start + Vector3(40.0f + static_cast<float>(i / 4) * 14.0f, 1.0f,
                               (static_cast<float>(i % 4) - 1.5f) * 3.5f));
    world.RunFrames(60, 1.0 / 60);

    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(state.max_iterations));
    long allocations = 0, mostAllocations = 0;
    auto next = Clock::now();
    for (auto _ : state) {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        const long a0 = test::AllocationCounter::Count();
        const auto t0 = Clock::now();
        MeasuredStep(world);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        const long a = test::AllocationCounter::Count() - a0;
        allocations += a;
        mostAllocations = std::max(mostAllocations, a);
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["cars"] = cars;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(ms.size());
    state.counters["most_allocs"] = static_cast<double>(mostAllocations);
}
BENCHMARK(BM_PlayFrame)
    ->Arg(0)
    ->Arg(150)
    ->Iterations(FramesToMeasure())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
