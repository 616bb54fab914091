// One frame of the simulated gearbox with its engine and skid loops: runs every frame on the
// player's vehicle, so it must stay a handful of arithmetic with no allocation.
#include <benchmark/benchmark.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/world.h"
#include "vehicle/register_vehicle_systems.h"
#include "vehicle/vehicle_audio.h"

namespace {

using namespace ew;

void BM_VehicleAudioSimulate(benchmark::State& state) {
    RegisterVehicleSystemsTypes();
    World world;
    AudioSystemOptions o;
    o.output = AudioSystemOptions::Output::Null;
    AudioSystem audio(world, o);
    auto* g = new GameObject("Bus");
    auto* engine = (new GameObject("Engine"))->AddComponent<AudioSource>();
    auto* skid = (new GameObject("Skid"))->AddComponent<AudioSource>();
    auto* va = g->AddComponent<VehicleAudio>();
    va->engine.audioSource = engine;
    va->wheels.skidAudioSource = skid;
    std::vector<VehicleWheelState> wheels(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < wheels.size(); ++i) {
        wheels[i].driven = i >= 2;
        wheels[i].combinedTireSlip = 3.0f;
        wheels[i].grounded = true;
    }
    float w = 0;
    for (auto _ : state) {
        // Sweep through the gears so every branch of the shift logic is taken.
        w = w > 120 ? 0 : w + 0.05f;
        for (size_t i = 2; i < wheels.size(); ++i) wheels[i].angularVelocity = w;
        va->Simulate(wheels, 0.7f, 1.0f / 60);
        benchmark::DoNotOptimize(va->m_engineRpm);
    }
}
BENCHMARK(BM_VehicleAudioSimulate)->Arg(4)->Arg(10);

}  // namespace
