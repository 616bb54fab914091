// The player's vehicle dynamics on flat and sloped ground: acceleration, top speed, braking,
// turning, resting, holding on a slope, reversing, and what it reports back.
#include "vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "support/test_world.h"

namespace ew::test {
namespace {

// Drives demo vehicles over a large flat box in fixed physics steps and compares their motion with
// limits that allow for tuning. The fixture builds the physics on the test's world, then the
// ground, before a vehicle is placed. A test sets the controller's public inputs, lets Seconds,
// FixedStep or RunUntil advance the whole world, then reads speed, pose and wheel state back.
// Inputs keep their values between steps, so a throttle set once goes on pulling until the test
// changes it.
class Driving : public TestWorld {
public:
    std::unique_ptr<PhysicsWorld> physics;
    BoxCollider* ground = nullptr;
    void SetUp() override {
        physics = std::make_unique<PhysicsWorld>(*world);
        auto* g = Make("Ground");
        // The box is 1 m thick and centred at y = -0.5, so its top face lies at y = 0. It reaches
        // 3000 m each way, which leaves a vehicle started at z = -2000 about 5000 m ahead of it.
        g->transform()->SetPosition({0, -0.5f, 0});
        ground = g->AddComponent<BoxCollider>();
        ground->size = {6000, 1, 6000};
    }
    // The physics is built on *world, so it has to go first. The repeat-run test calls this by
    // hand before it replaces the world.
    void TearDown() override { physics.reset(); }
    VehicleController* Vehicle(DemoVehicle kind = DemoVehicle::CityBus, const Vector3& at = {0, 0.05f, -2000},
                               const Quaternion& rot = Quat::identity) {
        return CreateDemoVehicle(kind, at, rot)->GetComponent<VehicleController>();
    }
    // Steps until `done` or the time runs out; returns the seconds taken (or -1).
    double RunUntil(const std::function<bool()>& done, double limit) {
        // The condition is tested after each step, so a success is always above zero and callers
        // can tell it from the -1 of a timeout. With a 0.02 s step, a condition met on the third
        // step returns 0.04 + 0.02 = 0.06. The condition runs once per step, so it may also feed
        // inputs.
        for (double t = 0; t < limit; t += Time::fixedDeltaTime) {
            FixedStep();
            if (done()) return t + Time::fixedDeltaTime;
        }
        return -1;
    }
    void Settle(VehicleController* v) {
        // The handbrake keeps the vehicle in place while it drops the last 5 cm and its springs
        // calm down. It ends at 0 whatever it was before, so a test that needs it held must set it
        // again.
        v->handbrakeInput = 1;
        Seconds(2, 0.02);
        v->handbrakeInput = 0;
    }
};

// At a chunk change the old chunk's road goes away under a vehicle that stays: the wheels'
// last ground hit must not keep pointing at the destroyed road.
TEST_F(Driving, AGroundThatIsDestroyedLeavesNoStaleGroundHit) {
    VehicleController* bus = Vehicle(DemoVehicle::CityBus, {0, 0.05f, 0});
    Settle(bus);
    ASSERT_FALSE(bus->wheels.empty());
    WheelHit hit;
    ASSERT_TRUE(bus->wheels[0].wheelCollider->GetGroundHit(hit));
    ASSERT_EQ(static_cast<Collider*>(hit.collider), ground);
    // The ground object goes at once, with no step in between, so the loop below reads the hits
    // before the physics has had a chance to refresh them.
    World::Get().DestroyImmediate(ground->gameObject());
    for (const VehicleWheel& w : bus->wheels) {
        WheelHit after;
        // The return value is left unchecked on purpose: only the collider matters here, and it
        // must be null either way.
        w.wheelCollider->GetGroundHit(after);
        EXPECT_EQ(static_cast<Collider*>(after.collider), nullptr);
    }
    bus->throttleInput = 1;
    Seconds(1, 0.02);  // the next steps read the hits again, and the bus falls
    EXPECT_LT(bus->transform()->Position().y, -1.0f);
}

TEST_F(Driving, BusAcceleratesLikeAHeavyVehicleAndTopsOutNearOneHundred) {
    VehicleController* bus = Vehicle();
    Settle(bus);
    bus->throttleInput = 1;
    // The factor 3.6 turns m/s into km/h, so 50 km/h is about 13.9 m/s. A timeout gives -1, which
    // fails the lower bound as well.
    double t50 = RunUntil([&] { return bus->speed() * 3.6f >= 50; }, 30);
    EXPECT_GE(t50, 10.0);
    EXPECT_LE(t50, 14.0);
    Seconds(60, 0.02);
    EXPECT_NEAR(bus->speed() * 3.6f, 100.0f, 6.0f);
    EXPECT_NEAR(bus->transform()->Position().x, 0, 1.0f) << "drives straight";
}

TEST_F(Driving, MinibusIsLivelierThanTheBus) {
    // The two start 40 m apart sideways, so they can run side by side without touching.
    VehicleController* bus = Vehicle(DemoVehicle::CityBus, {-20, 0.05f, -2000});
    VehicleController* mini = Vehicle(DemoVehicle::Minibus, {20, 0.05f, -2000});
    Settle(bus);
    // Each Settle steps the whole world, so the bus stands for another two seconds here with its
    // handbrake already released.
    Settle(mini);
    bus->throttleInput = mini->throttleInput = 1;
    Seconds(8, 0.02);
    EXPECT_GT(mini->speed(), bus->speed() * 1.3f);
}

TEST_F(Driving, BothStopFromSixtyWellUnderSixtyMetres) {
    for (DemoVehicle kind : {DemoVehicle::CityBus, DemoVehicle::Minibus}) {
        SCOPED_TRACE(kind == DemoVehicle::CityBus ? "bus" : "minibus");
        VehicleController* v = Vehicle(kind, {kind == DemoVehicle::CityBus ? -20.0f : 20.0f, 0.05f, -2000});
        Settle(v);
        v->throttleInput = 1;
        ASSERT_GT(RunUntil([&] { return v->speed() * 3.6f >= 60; }, 40), 0);
        v->throttleInput = 0;
        v->brakeInput = 1;
        // Taken before the first braked step, so the distance covers the whole stop. From 60 km/h
        // (16.7 m/s), 45 m means a mean deceleration of about 3.1 m/s² and 15 m about 9.3 m/s².
        float z0 = v->transform()->Position().z;
        ASSERT_GT(RunUntil([&] { return v->speed() < 0.05f; }, 20), 0);
        float distance = v->transform()->Position().z - z0;
        EXPECT_LT(distance, 45.0f);
        EXPECT_GT(distance, 15.0f) << "no instant stop";
        Object::DestroyImmediate(v->gameObject());
    }
}

TEST_F(Driving, TurnsLeftAndRightThroughAJunctionWithoutSliding) {
    for (float steer : {-1.0f, 1.0f}) {
        SCOPED_TRACE(steer);
        VehicleController* bus = Vehicle();
        bus->extendedTireData = true;
        Settle(bus);
        bus->throttleInput = 0.5f;
        ASSERT_GT(RunUntil([&] { return bus->speed() * 3.6f >= 20; }, 20), 0);
        bus->throttleInput = 0.15f;
        float yaw0 = bus->transform()->EulerAngles().y;
        float maxSlip = 0;
        // The condition does three jobs after each step: it moves the steering on by 0.02, which
        // takes 50 steps to full lock, keeps the largest slip seen, and tests the turn. A new
        // steer value therefore acts from the next step on.
        double turned = RunUntil(
            [&] {
                // The driver's input ramps the wheel over a second, as the HUD input does.
                bus->steerInput = Mathf::MoveTowards(bus->steerInput, steer, 0.02f);
                for (auto& s : bus->wheelState()) maxSlip = std::max(maxSlip, s.combinedTireSlip);
                // DeltaAngle gives the shortest signed difference, so passing 0/360 does no harm:
                // from yaw 0 to 270 counts as -90, a left turn.
                return std::fabs(Mathf::DeltaAngle(yaw0, bus->transform()->EulerAngles().y)) >= 90;
            },
            20);
        ASSERT_GT(turned, 0) << "turned through 90 degrees";
        float dyaw = Mathf::DeltaAngle(yaw0, bus->transform()->EulerAngles().y);
        EXPECT_EQ(dyaw > 0, steer > 0) << "positive steer turns right";
        EXPECT_LT(maxSlip, 2.0f) << "below the skid sound's threshold";
        EXPECT_EQ(bus->steerAngle() > 0, steer > 0);
        // A rotation rebuilt from the yaw alone is compared with the real one, so what remains is
        // pitch and roll.
        EXPECT_LT(
            Quat::Angle(Quat::Euler(0, bus->transform()->EulerAngles().y, 0), bus->transform()->Rotation()),
            5.0f)
            << "stays upright";
        Object::DestroyImmediate(bus->gameObject());
    }
}

TEST_F(Driving, RestsWithoutCreepingAndHandbrakeHoldsOnATenPercentSlope) {
    // A 10 % slope above the flat ground: rises 1 m per 10 m along z.
    const float angle = std::atan(0.1f) * Mathf::Rad2Deg;
    auto* slope = Make("Slope");
    // The slab's top at its centre is about 0.5 / cos(5.7°) above y = 10, near 10.5, so a bus
    // placed at 10.6 starts just clear of it. Moving 30 m along z changes the height by 3 m, hence
    // the +3 and -3 in the starting positions.
    slope->transform()->SetPositionAndRotation({100, 10, 0}, Quat::Euler(-angle, 0, 0));
    slope->AddComponent<BoxCollider>()->size = {40, 1, 200};
    struct Case {
        const char* name;
        Vector3 at;
        Quaternion rot;
        float handbrake;
        float maxDrift;
    };
    const Case cases[] = {
        {"flat, no brakes", {0, 0.05f, -2000}, Quat::identity, 0.0f, 0.01f},
        {"slope, handbrake 1", {100, 10.6f, 0}, Quat::Euler(-angle, 0, 0), 1.0f, 0.02f},
        {"slope, handbrake 0.8 (P)", {100, 10.6f + 3.0f, 30}, Quat::Euler(-angle, 0, 0), 0.8f, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleController* bus = Vehicle(DemoVehicle::CityBus, c.at, c.rot);
        bus->handbrakeInput = c.handbrake;
        Seconds(3, 0.02);  // settles on its springs
        Vector3 p0 = bus->transform()->Position();
        Seconds(20, 0.02);
        EXPECT_LT(Vec3::Distance(p0, bus->transform()->Position()), c.maxDrift);
        EXPECT_LT(std::fabs(bus->speed()), 0.01f);
        Object::DestroyImmediate(bus->gameObject());
    }
    // Without the handbrake it rolls down.
    VehicleController* bus =
        Vehicle(DemoVehicle::CityBus, {100, 10.6f - 3.0f, -30}, Quat::Euler(-angle, 0, 0));
    Seconds(5, 0.02);
    // Speed is signed: the bus faces uphill, so rolling down reads as negative.
    EXPECT_LT(bus->speed(), -1.0f);
}

TEST_F(Driving, ReversesWithNegativeThrottle) {
    VehicleController* bus = Vehicle();
    Settle(bus);
    bus->throttleInput = -1;
    Seconds(10, 0.02);
    EXPECT_LT(bus->speed(), -3.0f);
    // The band runs from 3 to 6.5 m/s, about 11 to 23 km/h.
    EXPECT_GT(bus->speed(), -6.5f) << "reverse is slow";
    for (auto& s : bus->wheelState()) {
        if (s.driven) {
            EXPECT_LT(s.angularVelocity, 0);
        }
    }
}

TEST_F(Driving, InputsAreClampedAtTheStartOfEachStep) {
    VehicleController* bus = Vehicle();
    struct Case {
        float throttle, brake, handbrake;
        float expThrottle, expBrake, expHandbrake;
    };
    // Throttle is held to -1..1, brake and handbrake to 0..1, and a NaN throttle becomes 0. The
    // results are read from the input fields themselves, because the step writes the clamped
    // values back.
    for (Case c :
         {Case{3, -1, 7, 1, 0, 1}, Case{-2, 2, -0.5f, -1, 1, 0}, Case{NAN, 0.5f, 0.5f, 0, 0.5f, 0.5f}}) {
        bus->throttleInput = c.throttle, bus->brakeInput = c.brake, bus->handbrakeInput = c.handbrake;
        FixedStep();
        EXPECT_EQ(bus->throttleInput, c.expThrottle);
        EXPECT_EQ(bus->brakeInput, c.expBrake);
        EXPECT_EQ(bus->handbrakeInput, c.expHandbrake);
    }
    bus->steerInput = 5;
    FixedStep();
    // Full lock is reached after a single step, so the controller adds no steering ramp of its
    // own; the turning test has to supply one.
    EXPECT_FLOAT_EQ(bus->steerAngle(), bus->maxSteerAngle()) << "steer beyond full lock stays at full lock";
}

TEST_F(Driving, SpeedIsRelativeToTheDeckMostWheelsStandOn) {
    auto* deck = Make("Deck");
    // The deck's top is at y = 1, and the bus starts 5 cm above it.
    deck->transform()->SetPosition({300, 0.5f, 0});
    deck->AddComponent<BoxCollider>()->size = {20, 1, 40};
    auto* deckBody = deck->AddComponent<Rigidbody>();
    deckBody->isKinematic = true;
    VehicleController* bus = Vehicle(DemoVehicle::CityBus, {300, 1.05f, 0});
    bus->handbrakeInput = 1;
    Seconds(2, 0.02);
    for (int i = 0; i < 150; ++i) {
        // The deck is moved before each step, 150 times 0.06 m, or 9 m in all. The handbrake stays
        // on, so the wheels cannot simply roll while the deck slides beneath them.
        deck->transform()->Translate({0, 0, 0.06f}, Space::World);  // 3 m/s
        FixedStep();
    }
    EXPECT_NEAR(bus->body()->velocity().z, 3.0f, 0.2f) << "carried by the deck";
    EXPECT_NEAR(bus->speed(), 0.0f, 0.2f) << "but not moving relative to it";
}

TEST_F(Driving, ImpactsRunTheCallbacksWithTheLocalImpactVelocity) {
    auto* wall = Make("Wall");
    wall->transform()->SetPosition({0, 2, -1960});
    wall->AddComponent<BoxCollider>()->size = {10, 4, 1};
    VehicleController* bus = Vehicle();
    bus->processContacts = true;
    int impacts = 0;
    Vector3 seen{0, 0, 0};
    bus->onImpact.push_back([&] {
        ++impacts;
        seen = bus->localImpactVelocity();
    });
    Settle(bus);
    // Clears whatever contacts were counted while settling, so the wait below ends on a hit made
    // while driving.
    impacts = 0;
    bus->throttleInput = 1;
    ASSERT_GT(RunUntil([&] { return impacts > 0; }, 20), 0);
    EXPECT_LT(seen.z, -3.0f) << "the wall comes at the bus from the front";
    // With contact processing off nothing runs.
    bus->processContacts = false;
    // The throttle is still 1, so the bus heads for the wall again from 10 m further on. The count
    // is cleared after processing is switched off.
    bus->body()->Teleport({0, 0.05f, -1990}, Quat::identity, false);
    impacts = 0;
    Seconds(8, 0.02);
    EXPECT_EQ(impacts, 0);
}

TEST_F(Driving, WheelDataAndOwnColliderIgnoringCasts) {
    VehicleController* bus = Vehicle();
    ground->sharedMaterial = PhysicMaterial::Soft();
    Settle(bus);
    ASSERT_EQ(bus->wheelCount(), 4);
    int driven = 0;
    for (auto& s : bus->wheelState()) {
        EXPECT_TRUE(s.grounded);
        EXPECT_EQ(s.groundKind, GroundKind::Soft);
        driven += s.driven;
    }
    EXPECT_EQ(driven, 2);
    Vector3 inside = bus->transform()->TransformPoint({0, 1.8f, 0});
    Vector3 above = inside + Vector3(0, 30, 0);
    // A cast that meets nothing returns its end point, so equality with it means a clear line.
    EXPECT_EQ(bus->RaycastIgnoringOwn(inside, above, ~0), above) << "its own roof is not in the way";
    Vector3 hit = bus->RaycastIgnoringOwn(inside, inside - Vector3(0, 30, 0), ~0);
    EXPECT_NEAR(hit.y, 0, 1e-3f) << "the ground is";
    // The result is the distance the sphere's centre travels, which stops one radius above the
    // ground: from 1.8 m up, about 1.5 m. With nothing in the way the full range of 30 comes back,
    // as the next check shows.
    EXPECT_NEAR(bus->SphereCastIgnoringOwn(inside, Vec3::down, 0.3f, 30, ~0), inside.y - 0.3f, 0.02f);
    EXPECT_FLOAT_EQ(bus->SphereCastIgnoringOwn(inside, Vec3::up, 0.3f, 30, ~0), 30.0f);
}

TEST_F(Driving, TwoRunsAtAFixedFrameTimeGiveIdenticalPoses) {
    auto run = [&]() {
        // Each run starts from a new world, taken down and built in the fixture's own order, so
        // nothing carries over from the run before. The last world stays for the fixture's normal
        // teardown.
        TearDown();
        world.reset();
        world = std::make_unique<World>();
        SetUp();
        VehicleController* bus = Vehicle();
        std::vector<float> trace;
        for (int i = 0; i < 600; ++i) {
            bus->throttleInput = i < 400 ? 1.0f : 0.0f;
            bus->steerInput = i > 200 && i < 300 ? 0.5f : 0.0f;
            bus->brakeInput = i >= 400 ? 0.7f : 0.0f;
            Frame(1.0 / 60.0);
            Vector3 p = bus->transform()->Position();
            Quaternion q = bus->transform()->Rotation();
            trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return trace;
    };
    auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Compares bits, not values within a tolerance: 600 frames of 7 floats each. The size check
    // above keeps it from reading past the shorter trace.
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

}  // namespace
}  // namespace ew::test
