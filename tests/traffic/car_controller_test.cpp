// The traffic car motor and its wheel set, as the traffic driver uses them.
#include "traffic/car_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"
#include "support/test_car.h"
#include "support/test_world.h"
#include "traffic/wheel_set.h"

namespace ew::test {
namespace {

// Drives a test car through CarController::Move and fixed physics steps, then checks its speed,
// steering, braking, sleeping and wheel contacts. Each test places a car just above the ground,
// gives it time to settle, and calls Move before each step it wants driven. SetUp creates the
// physics world on the fixture's world before adding the ground collider, and TearDown releases it
// while that world still exists. The wheels are read through the car's WheelSet, and the Rigidbody
// tells whether the car sleeps. Tests that need another surface switch the shared ground off.
class TrafficMotor : public TestWorld {
public:
    std::unique_ptr<PhysicsWorld> physics;
    void SetUp() override {
        physics = std::make_unique<PhysicsWorld>(*world);
        ground = Make("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        // The box is 1 high and centred at y = -0.5, so its top face lies at y = 0 and cars placed
        // at y = 0.05 drop only 5 cm.
        ground->AddComponent<BoxCollider>()->size = {4000, 1, 4000};
    }
    GameObject* ground = nullptr;
    void TearDown() override { physics.reset(); }
    CarController* Car(const Vector3& at) { return AddTestCar(at); }
};

TEST_F(TrafficMotor, WheelSetListsTheCarsWheelsAndWhichTouchTheGround) {
    CarController* car = Car({0, 0.05f, 0});
    auto* set = car->GetComponent<WheelSet>();
    auto wheels = set->WheelColliders();
    ASSERT_EQ(wheels.size(), 4u);
    // The car starts slightly above the ground, so the wheels get a second to settle before they
    // are counted.
    Seconds(1, 0.02);
    EXPECT_EQ(set->GroundedCount(), 4);
    int front = 0;
    // Adds the comparison as 0 or 1. Wheels with positive local z are the front ones, a test the
    // steering cases use too.
    for (WheelCollider* w : wheels) front += w->transform()->LocalPosition().z > 0;
    EXPECT_EQ(front, 2);
    // Lifted into the air: nothing touches.
    car->GetComponent<Rigidbody>()->Teleport({0, 20, 0}, Quat::identity, false);
    // One step must be enough for the wheels to give up their old contacts after the teleport.
    FixedStep();
    EXPECT_EQ(set->GroundedCount(), 0);
}

TEST_F(TrafficMotor, AccelIsAThrottleFromZeroToOne) {
    struct Case {
        float accel;
        const char* name;
    };
    // Filled in case order, so speeds[0] is no throttle, speeds[2] half, speeds[3] full and
    // speeds[4] the command of 26.
    std::vector<float> speeds;
    for (Case c : {Case{0, "none"}, Case{-3, "negative counts as none"}, Case{0.5f, "half"}, Case{1, "full"},
                   Case{26, "a speed command of 26 is full throttle"}}) {
        CarController* car = Car({0, 0.05f, 0});
        Seconds(0.5, 0.02);
        // 150 steps of 0.02 s are three seconds of driving, with Move repeated before each step.
        for (int i = 0; i < 150; ++i) {
            car->Move(c.accel, 0, 0, 0);
            FixedStep();
        }
        speeds.push_back(car->currentSpeed());
        SCOPED_TRACE(c.name);
        EXPECT_GE(car->currentSpeed(), -0.01f);
        // The next car starts at the same spot, so this one has to be gone at once or the two
        // would overlap.
        Object::DestroyImmediate(car->gameObject());
    }
    EXPECT_NEAR(speeds[0], 0, 0.01f);
    EXPECT_NEAR(speeds[1], 0, 0.01f);
    EXPECT_GT(speeds[2], 3.0f);
    EXPECT_GT(speeds[3], speeds[2] * 1.5f);
    EXPECT_NEAR(speeds[4], speeds[3], 0.05f) << "same as full throttle";
}

TEST_F(TrafficMotor, SteeringSetsTheFrontWheelsAndTheDriverCanOverrideThem) {
    CarController* car = Car({0, 0.05f, 0});
    car->Move(0, 0, 0, 0.5f);
    // Read without a step in between, so Move itself must have written the angles. The steer input
    // is a fraction of maxSteerAngle: 0.5 gives half of it in front and 0 at the rear.
    for (WheelCollider* w : car->GetComponent<WheelSet>()->WheelColliders())
        EXPECT_FLOAT_EQ(w->steerAngle,
                        w->transform()->LocalPosition().z > 0 ? 0.5f * car->maxSteerAngle : 0.0f);
    // The driver writes the front wheels' angle each physics step; the car turns that way.
    Seconds(0.5, 0.02);
    for (int i = 0; i < 200; ++i) {
        car->Move(1, 0, 0, 0);
        // Move sets the steer angles as well, so the override has to come after Move and before
        // the step that uses it.
        for (WheelCollider* w : car->GetComponent<WheelSet>()->WheelColliders())
            if (w->transform()->LocalPosition().z > 0) w->steerAngle = -20;
        FixedStep();
    }
    EXPECT_LT(car->transform()->Position().x, -3.0f) << "turned left";
}

TEST_F(TrafficMotor, FootbrakeStopsTheCar) {
    CarController* car = Car({0, 0.05f, 0});
    Seconds(0.5, 0.02);
    for (int i = 0; i < 200; ++i) car->Move(1, 0, 0, 0), FixedStep();
    // Makes sure there is real speed to lose. Otherwise a car that never moved would pass the
    // braking check.
    ASSERT_GT(car->currentSpeed(), 8.0f);
    for (int i = 0; i < 250; ++i) car->Move(0, 1, 0, 0), FixedStep();
    EXPECT_NEAR(car->currentSpeed(), 0.0f, 0.05f);
}

TEST_F(TrafficMotor, ACarAtRestSleepsUntilHitDrivenLetOffOrLeftWithoutGround) {
    struct Case {
        const char* name;
        // Passed as Move's handbrake input while parked. Only the let-off case parks with 1, so
        // that its wake action is a change from 1 to 0.
        float handbrakeWhileParked;
        std::function<void(TrafficMotor&, CarController*)> wake;
    };
    const Case cases[] = {
        {"driven", 0, [](TrafficMotor&, CarController* car) { car->Move(0.5f, 0, 0, 0); }},
        {"hit by a falling crate", 0,
         [](TrafficMotor& t, CarController* car) {
             auto* crate = t.Make("Crate");
             // Starts 3 m above the car's resting position, so the car is woken by an impact and
             // not by a body created inside it.
             crate->transform()->SetPosition(car->transform()->Position() + Vector3(0, 3, 0));
             crate->AddComponent<BoxCollider>();
             crate->AddComponent<Rigidbody>()->mass = 200;
         }},
        {"handbrake let off", 1, [](TrafficMotor&, CarController* car) { car->Move(0, 0, 0, 0); }},
        {"ground taken away", 0, [](TrafficMotor& t, CarController*) { t.ground->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case switches the ground off, so each round turns it on again and does not
        // depend on the order of the cases.
        ground->SetActive(true);
        CarController* car = Car({0, 0.05f, 0});
        auto* rb = car->GetComponent<Rigidbody>();
        for (int i = 0; i < 200; ++i) {
            // Keeps sending a zero throttle, as a driver would. Repeating an unchanged idle
            // command must not keep the body awake.
            car->Move(0, 0, c.handbrakeWhileParked, 0);
            FixedStep();
        }
        ASSERT_TRUE(rb->IsSleeping()) << "four seconds at rest";
        const Vector3 rest = car->transform()->Position();
        const float y = rest.y;
        for (int i = 0; i < 50; ++i) {
            car->Move(0, 0, c.handbrakeWhileParked, 0);
            FixedStep();
        }
        EXPECT_TRUE(rb->IsSleeping());
        // An exact comparison with no tolerance: a sleeping car may not creep at all during the
        // extra second.
        EXPECT_EQ(car->transform()->Position(), rest);
        EXPECT_EQ(car->GetComponent<WheelSet>()->GroundedCount(), 4) << "the wheels keep their ground";
        // Runs once, and the loop below never calls Move, so this single action has to wake the
        // car within 25 steps, or half a second.
        c.wake(*this, car);
        bool woke = false;
        for (int i = 0; i < 25 && !woke; ++i) {
            FixedStep();
            woke = !rb->IsSleeping();
        }
        EXPECT_TRUE(woke);
        // Gives a car that lost its ground time to drop. Free fall for half a second is about 1.2
        // m, well past the 0.5 m asked for below.
        Seconds(0.5, 0.02);
        if (std::string(c.name) == "ground taken away") {
            EXPECT_LT(car->transform()->Position().y, y - 0.5f) << "falls once awake";
        }
        Object::DestroyImmediate(car->gameObject());
    }
}

TEST_F(TrafficMotor, WheelsMeetTerrainAndMeshesWhereARayDoesAndFollowThemWhenMovedOrReplaced) {
    struct Case {
        const char* name;
        std::function<Collider*(TrafficMotor&, float lift)> make;  // a bumpy ground 0.3 m up
    };
    const Case cases[] = {
        {"height field",
         [](TrafficMotor& t, float lift) -> Collider* {
             auto* g = t.Make("Terrain");
             // Samples run from 0 to 1 and are scaled by 0.4, so the surface spans y = 0.1 to 0.5
             // with its middle at 0.3. The offset of -40 centres the 80 m field on the car's
             // start.
             g->transform()->SetPosition({-40, 0.1f + lift, -40});
             auto* tc = g->AddComponent<TerrainCollider>();
             std::vector<float> h(33 * 33);
             for (int z = 0; z < 33; ++z)
                 for (int x = 0; x < 33; ++x)
                     h[static_cast<size_t>(z * 33 + x)] = 0.5f + 0.5f * std::sin(x * 0.7f + z * 0.4f);
             tc->SetHeights(33, {80, 0.4f, 80}, h);
             return tc;
         }},
        {"triangle mesh",
         [](TrafficMotor& t, float lift) -> Collider* {
             auto* g = t.Make("Road");
             g->transform()->SetPosition({0, 0.3f + lift, 0});
             // The turn means that contacts are only right if the mesh's rotation is applied to
             // both points and normals.
             g->transform()->SetRotation(Quat::Euler(0, 30, 0));
             std::vector<Vector3> v;
             std::vector<int> tri;
             for (int z = 0; z <= 20; ++z)
                 for (int x = 0; x <= 20; ++x)
                     v.push_back({x * 4.0f - 40, 0.15f * std::sin(x * 1.3f + z * 0.9f), z * 4.0f - 40});
             for (int z = 0; z < 20; ++z)
                 for (int x = 0; x < 20; ++x) {
                     // Index of the cell's corner in rows of 21 vertices, so i + 1 is the
                     // neighbour in x and i + 21 the one in z.
                     int i = z * 21 + x;
                     // Two triangles per cell, both wound so that their normals point up. Cell 0
                     // gives 0, 21, 1 and 1, 21, 22.
                     tri.insert(tri.end(), {i, i + 21, i + 1, i + 1, i + 21, i + 22});
                 }
             auto* mc = g->AddComponent<MeshCollider>();
             mc->SetMesh(std::move(v), std::move(tri));
             return mc;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ground->SetActive(false);  // the surface alone carries the car
        Collider* surface = c.make(*this, 0);
        CarController* car = Car({0, 1.0f, 0});
        auto* rb = car->GetComponent<Rigidbody>();
        auto wheels = car->GetComponent<WheelSet>()->WheelColliders();
        // Each wheel's contact is the first thing a ray from its hub straight down meets.
        auto check = [&](Collider* expected, const char* when) {
            SCOPED_TRACE(when);
            for (WheelCollider* w : wheels) {
                WheelHit hit;
                // A failed ASSERT returns from this lambda only, so the test goes on with its next
                // stage.
                ASSERT_TRUE(w->GetGroundHit(hit));
                EXPECT_EQ(hit.collider.get(), expected);
                // The wheel's center is in local space and must be transformed before it can serve
                // as the ray's origin.
                const Vector3 hub = w->transform()->TransformPoint(w->center);
                RaycastHit ray;
                ASSERT_TRUE(physics->Raycast(hub, -car->transform()->Up(), ray,
                                             w->suspensionDistance + w->radius, Physics::DefaultRaycastLayers,
                                             QueryTriggerInteraction::Ignore, rb));
                EXPECT_LT(Vec3::Distance(ray.point, hit.point), 0.002f);
                // A dot product of 0.999 allows the two normals to differ by about 2.5 degrees.
                EXPECT_GT(glm::dot(ray.normal, hit.normal), 0.999f);
            }
        };
        // Driven across it (the wheels read it again as they go), then held still to compare.
        auto stop = [&] {
            // Footbrake and handbrake for four seconds, long enough for the car to come to rest
            // and fall asleep.
            for (int i = 0; i < 200; ++i) {
                car->Move(0, 1, 1, 0);
                FixedStep();
            }
        };
        for (int i = 0; i < 150; ++i) {
            car->Move(1, 0, 0, 0.3f);
            FixedStep();
        }
        const Vector3 p = car->transform()->Position();
        // Four metres is a full mesh cell and more than one 2.5 m height field cell, so the wheels
        // have left the triangles they started on.
        EXPECT_GT(std::hypot(p.x, p.z), 4.0f);
        stop();
        check(surface, "driven over it");
        // The next stage is about moving the ground under a sleeping car, so it means nothing
        // unless the car sleeps here.
        ASSERT_TRUE(rb->IsSleeping());
        // Lowered under the sleeping car: it wakes and settles on it again.
        surface->transform()->SetPosition(surface->transform()->Position() - Vector3(0, 0.2f, 0));
        stop();
        check(surface, "lowered under the car");
        Object::DestroyImmediate(surface->gameObject());
        // The old surface was lowered by 0.2 and this one is built 0.1 above the first, so the
        // ground rises 0.3 m under the car.
        Collider* rebuilt = c.make(*this, 0.1f);
        stop();
        check(rebuilt, "replaced by a higher one");
        Object::DestroyImmediate(rebuilt->gameObject());
        Object::DestroyImmediate(car->gameObject());
    }
}

}  // namespace
}  // namespace ew::test
