// Physics hot paths: one fixed step of the player bus and 200 traffic cars on a road lined with
// 2,000 static colliders; a look-ahead raycast, a traffic car's three front rays (one by one or
// as a bundle) and a spawn-spot overlap among them.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_bundle.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "support/test_car.h"
#include "traffic/car_controller.h"
#include "traffic/wheel_set.h"
#include "vehicle/vehicle_controller.h"

namespace {
using namespace ew;

struct Road {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::unique_ptr<PhysicsWorld> physics = std::make_unique<PhysicsWorld>(*world);
    VehicleController* bus = nullptr;
    std::vector<CarController*> cars;

    Road() {
        auto* ground = new GameObject("Road");
        ground->transform()->SetPosition({0, -0.5f, 2000});
        ground->AddComponent<BoxCollider>()->size = {60, 1, 4400};
        // Kerbs, posts and buildings: 2,000 static boxes on both sides of a 4 km road.
        for (int i = 0; i < 2000; ++i) {
            auto* g = new GameObject("Prop");
            float side = i % 2 ? 14.0f : -14.0f;
            g->transform()->SetPosition(
                {side + static_cast<float>(i % 7) * 0.3f, 1.5f, static_cast<float>(i) * 2.0f});
            g->AddComponent<BoxCollider>()->size = {1.5f, 3, 1.5f};
        }
        bus = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, 30})->GetComponent<VehicleController>();
        bus->throttleInput = 0.6f;
        for (int i = 0; i < 200; ++i) {
            float lane = (i % 4 - 1.5f) * 3.5f;
            const int row = i / 4;  // four lanes a row
            cars.push_back(test::AddTestCar({lane, 0.05f, 60.0f + static_cast<float>(row) * 12.0f}, "Car"));
        }
        Drive(50);  // settle and get moving
    }
    ~Road() {
        physics.reset();
        world.reset();
    }
    void Drive(int steps) {
        for (int s = 0; s < steps; ++s) {
            for (CarController* c : cars) c->Move(0.5f, 0, 0, 0);
            world->Step(0.02);
        }
    }
};

void BM_FixedStepBusAnd200Cars(benchmark::State& state) {
    LogCapture quiet(true);
    Road road;
    for (auto _ : state) road.Drive(1);
    state.counters["bodies"] = road.physics->bodyCount();
    state.counters["colliders"] = road.physics->colliderCount();
}
BENCHMARK(BM_FixedStepBusAnd200Cars)->Unit(benchmark::kMillisecond);

void BM_RaycastLookAhead(benchmark::State& state) {
    LogCapture quiet(true);
    Road road;
    RaycastHit hit;
    float z = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics::Raycast({1.75f, 1.0f, z}, {0, 0, 1}, hit, 15.0f));
        z = z > 2000 ? 100 : z + 7.3f;
    }
}
BENCHMARK(BM_RaycastLookAhead);

// Arg 0: three separate rays; 1: the same rays through one bundle, read once per car as a driver
// does each frame.
void BM_ThreeFrontRays(benchmark::State& state) {
    LogCapture quiet(true);
    Road road;
    const bool bundled = state.range(0) != 0;
    RayBundle bundle;
    RaycastHit hit;
    const Vector3 fwd{0, 0, 1};
    float z = 100;
    for (auto _ : state) {
        const Vector3 origins[] = {{1.75f, 1.0f, z}, {0.75f, 1.0f, z}, {2.75f, 1.0f, z}};
        bundle.Reset();
        for (const Vector3& o : origins) bundle.Cover(o, fwd, 15.0f);
        for (const Vector3& o : origins)
            benchmark::DoNotOptimize(bundled ? road.physics->Raycast(bundle, o, fwd, hit, 15.0f,
                                                                     Physics::AllLayers,
                                                                     QueryTriggerInteraction::UseGlobal)
                                             : road.physics->Raycast(o, fwd, hit, 15.0f, Physics::AllLayers,
                                                                     QueryTriggerInteraction::UseGlobal));
        z = z > 2000 ? 100 : z + 7.3f;
    }
}
BENCHMARK(BM_ThreeFrontRays)->Arg(0)->Arg(1);

void BM_OverlapSphereSpawnSpot(benchmark::State& state) {
    LogCapture quiet(true);
    Road road;
    std::vector<Collider*> found;
    float z = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(road.physics->OverlapSphereNonAlloc(
            {5.25f, 1.0f, z}, 4.0f, found, Physics::AllLayers, QueryTriggerInteraction::Ignore));
        z = z > 2000 ? 100 : z + 7.3f;
    }
}
BENCHMARK(BM_OverlapSphereSpawnSpot);

}  // namespace
