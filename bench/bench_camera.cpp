// Driving camera per-frame cost: one late frame of the controller in each view, the orbit
// view with its lens sphere cast against a ground, a wall and the vehicle's own body.
#include <benchmark/benchmark.h>

#include "camera/camera_controller.h"
#include "camera/register_camera.h"
#include "platform/core/reflect.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/register_render.h"
#include "vehicle/vehicle_controller.h"

namespace ew {
namespace {

struct Drive {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::unique_ptr<PhysicsWorld> physics = std::make_unique<PhysicsWorld>(*world);
    CameraController* cam = nullptr;
    GameObject* bus = nullptr;
    explicit Drive(CameraController::Mode mode) {
        RegisterCameraTypes();
        InputSystem::Install(*world);
        auto* ground = new GameObject("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
        auto* wall = new GameObject("Wall");
        wall->transform()->SetPosition({0, 5, -14});
        wall->AddComponent<BoxCollider>()->size = {40, 10, 1};
        bus = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, 0});
        bus->SetTag("Player");
        auto* rig = new GameObject("MainCamera");
        // The lens by name: this file sees the physics headers, whose Bounds clash with the renderer's.
        RegisterRenderTypes();
        auto* lens = new GameObject("Lens");
        lens->transform()->SetParent(rig->transform(), false);
        TypeRegistry::AddComponentByName(lens, "Camera");
        cam = rig->AddComponent<CameraController>();
        cam->player = bus->transform();
        cam->mode = mode;
        world->Step(1.0 / 60);
    }
};

void BM_CameraLateFrame(benchmark::State& state) {
    Drive d(static_cast<CameraController::Mode>(state.range(0)));
    float x = 0;
    for (auto _ : state) {
        x += 0.2f;
        d.bus->transform()->SetPosition({x * 0.01f, 0.05f, x});
        d.cam->LateUpdate();
    }
}
BENCHMARK(BM_CameraLateFrame)->ArgName("mode")->DenseRange(0, 3);

}  // namespace
}  // namespace ew
