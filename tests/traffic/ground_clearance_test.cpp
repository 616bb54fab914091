// Cars over triangle-mesh roads and height fields move exactly as they do when the narrow
// phase passes over the body-ground pairs their wheels keep clear, also when a body does meet
// the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "support/test_car.h"
#include "support/test_world.h"

namespace ew::test {
namespace {

class GroundClearanceRun : public TestWorld {
public:
    std::unique_ptr<PhysicsWorld> physics;
    void TearDown() override { physics.reset(); }

    // A bumpy road mesh with a 0.7 m step across it at z = 30, and a height field beside it.
    void Ground() {
        auto* road = Make("Road");
        road->transform()->SetPosition({0, 0.2f, 0});
        road->transform()->SetRotation(Quat::Euler(0, 10, 0));
        std::vector<Vector3> v;
        std::vector<int> tri;
        for (int z = 0; z <= 30; ++z)
            for (int x = 0; x <= 10; ++x) {
                const float zm = z * 3.0f - 40;
                v.push_back(
                    {x * 3.0f - 15, 0.12f * std::sin(x * 1.3f + z * 0.9f) + (zm > 30 ? 0.7f : 0.0f), zm});
            }
        for (int z = 0; z < 30; ++z)
            for (int x = 0; x < 10; ++x) {
                const int i = z * 11 + x;
                tri.insert(tri.end(), {i, i + 11, i + 1, i + 1, i + 11, i + 12});
            }
        road->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(tri));

        auto* field = Make("Terrain");
        field->transform()->SetPosition({15, -0.3f, -40});
        std::vector<float> h(33 * 33);
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x)
                h[static_cast<size_t>(z * 33 + x)] = 0.5f + 0.5f * std::sin(x * 0.7f + z * 0.4f);
        field->AddComponent<TerrainCollider>()->SetHeights(33, {60, 0.6f, 90}, h);
    }

    // Every car's pose after each step, with the shortcut on or off.
    std::vector<float> Run(bool skip, uint64_t* skipped = nullptr, uint64_t* examined = nullptr) {
        physics.reset();
        world = std::make_unique<World>();
        physics = std::make_unique<PhysicsWorld>(*world);
        physics->impl()->dispatcher->skipClearPairs = skip;
        Ground();
        struct Driver {
            CarController* car;
            float accel, steer;
        };
        std::vector<Driver> drivers = {
            {AddTestCar({0, 1.2f, -30}), 1.0f, 0.0f},    // into the step, then off the road's end
            {AddTestCar({-6, 1.2f, -30}), 0.6f, 0.35f},  // over the bumps, turning
            {AddTestCar({30, 1.5f, 0}), 0.8f, -0.2f},    // on the height field
        };
        // One dropped on its side: its body lands on the road.
        CarController* tipped = AddTestCar({6, 2.5f, -10});
        tipped->transform()->SetRotation(Quat::Euler(0, 0, 95));
        std::vector<Transform*> all = {tipped->transform()};
        for (const Driver& d : drivers) all.push_back(d.car->transform());
        std::vector<float> poses;
        for (int i = 0; i < 420; ++i) {
            for (const Driver& d : drivers) d.car->Move(d.accel, 0, 0, d.steer);
            FixedStep();
            for (Transform* t : all) {
                const Vector3 p = t->Position();
                const Quaternion q = t->Rotation();
                poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
            }
        }
        if (skipped) *skipped = physics->impl()->dispatcher->skipped();
        if (examined) *examined = physics->impl()->dispatcher->examined();
        return poses;
    }
};

TEST_F(GroundClearanceRun, CarsMoveBitForBitAsWithoutTheShortcut) {
    uint64_t skipped = 0, examined = 0;
    const std::vector<float> with = Run(true, &skipped, &examined);
    const std::vector<float> without = Run(false);
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); i += 7)
        ASSERT_EQ(0, std::memcmp(&with[i], &without[i], 7 * sizeof(float)))
            << "car " << (i / 7) % 4 << " differs after step " << i / 28 + 1;
    // The run took the shortcut, and also went the library's way where a body met the ground.
    EXPECT_GT(skipped, 0u);
    EXPECT_LT(skipped, examined);
}

}  // namespace
}  // namespace ew::test
