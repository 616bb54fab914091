// The living world's hot paths.
//  - A city chunk's walkers, riders and animals: one frame of their path following, their
//    state choice and their animators, on one core ("Terrain 1" as the game loads it).
//  - The map and mirror passes at quality 0: whole frames of "Play" in the driver view with
//    and without the auxiliary cameras (needs a display: run under xvfb-run; skipped headless).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "camera/camera_controller.h"
#include "platform/anim/animator.h"
#include "platform/app/engine.h"
#include "platform/app/quality_settings.h"
#include "platform/app/window.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/render/graphics.h"
#include "platform/render/render_world.h"
#include "scene/register_scene.h"
#include "scene/waypoint_mover.h"
#include "support/game_world.h"
#include "world/idle_animator.h"
#include "world/path_walker.h"

namespace {
using namespace ew;

// Run from the repository root (or set EIGHTWAY_ASSETS).
std::string Root() {
    const char* e = std::getenv("EIGHTWAY_ASSETS");
    return e ? e : "build/assets";
}

void BM_CityChunkLifePerFrame(benchmark::State& state) {
    World world;
    test::InstallHeadlessGame(world, Root());
    SceneHandle h = SceneManager::LoadScene("Terrain 1", LoadSceneMode::Additive);
    world.RunFrames(3, 1.0 / 60);  // wakes, starts, binds the animators
    GameObject* life = GameObject::Find("Life");
    if (!h.isLoaded || !life) {
        state.SkipWithError("Terrain 1 or its Life group did not load");
        return;
    }
    std::vector<WaypointMover*> movers = life->GetComponentsInChildren<WaypointMover>();
    std::vector<PathWalker*> walkers = life->GetComponentsInChildren<PathWalker>();
    std::vector<IdleAnimator*> idlers = life->GetComponentsInChildren<IdleAnimator>();
    std::vector<Animator*> animators = life->GetComponentsInChildren<Animator>();
    Time::deltaTime = 1.0f / 60;
    for (auto _ : state) {
        Time::time += Time::deltaTime;
        for (WaypointMover* m : movers) m->Update();
        for (PathWalker* w : walkers) w->Update();
        for (IdleAnimator* i : idlers) i->Update();
        for (Animator* a : animators) a->Tick(Time::deltaTime);
        benchmark::ClobberMemory();
    }
    state.counters["movers"] = static_cast<double>(movers.size());
    state.counters["idle"] = static_cast<double>(idlers.size());
    state.counters["animators"] = static_cast<double>(animators.size());
}
BENCHMARK(BM_CityChunkLifePerFrame)->Unit(benchmark::kMicrosecond);

// Whole frames of "Play" at quality 0 in the driver view, drawn and swapped. Argument 1 keeps
// the minimap and mirror cameras, 0 switches them off, 2 keeps only the mirrors, 3 only the map.
void BM_PlayFrameQuality0(benchmark::State& state) {
    Window window;
    if (!window.Open("bench", 1280, 720, false)) {
        state.SkipWithError("no window (run under xvfb-run)");
        return;
    }
    World world;
    EngineOptions o;
    o.assets = Root();
    o.memoryPrefs = true;
    o.sound = false;
    InstallEngine(world, o);
    RegisterGameTypes();
    SceneManager::SetWaitForParse(true);
    RenderWorld renderer(world);
    const int swap = world.AddSystem(
        Stage::Render, [&] { window.Swap(); }, 1000);
    SceneManager::LoadScene("Play");
    for (int i = 0; i < 600 && !SceneManager::GetSceneByName("Terrain 1").isLoaded; ++i) world.Step(1.0 / 60);
    world.RunFrames(240, 1.0 / 60);  // past the start-up fade
    QualitySettings::SetQualityLevel(0);
    if (GameObject* rig = GameObject::Find("MainCamera"))
        if (auto* c = rig->GetComponent<CameraController>()) c->CameraSopir();
    world.RunFrames(30, 1.0 / 60);
    const int keep = static_cast<int>(state.range(0));
    auto off = [](const char* n) {
        if (GameObject* g = GameObject::Find(n)) g->SetActive(false);
    };
    if (keep == 0 || keep == 2) off("Map Camera");
    if (keep == 0 || keep == 3) off("Mirror Camera Spion_Kiri"), off("Mirror Camera Spion_Kanan");
    world.RunFrames(10, 1.0 / 60);
    for (auto _ : state) {
        window.PumpEvents();
        world.Step(1.0 / 60);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cameras"] = Graphics::Stats().cameras;
    world.RemoveSystem(swap);
}
BENCHMARK(BM_PlayFrameQuality0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120)
    ->UseRealTime();

}  // namespace
