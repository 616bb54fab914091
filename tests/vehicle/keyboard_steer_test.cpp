// Keyboard steering: a held key winds toward a lock that shrinks with speed, a released key
// comes back to centre, and the touch modes are left as they were.
#include "vehicle/keyboard_steer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/data/player_prefs.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/test_world.h"
#include "vehicle/car_input.h"
#include "vehicle/game_input.h"
#include "vehicle/setir.h"
#include "vehicle/vehicle_controller.h"

namespace ew::test {
namespace {

TEST(KeyboardSteerLogic, LockFallsWithSpeedAndNeverBelowItsFloor) {
    KeyboardSteer k;
    struct Case {
        float kmh, lo, hi;
    } cases[] = {
        {0, 1, 1},          {10, 1, 1},        {-10, 1, 1},       {25, 1, 1},
        {40, 0.35f, 0.45f}, {80, 0.1f, 0.12f}, {200, 0.1f, 0.1f},
    };
    float last = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kmh);
        float lock = k.Lock(c.kmh);
        EXPECT_GE(lock, c.lo);
        EXPECT_LE(lock, c.hi);
        if (c.kmh >= 0) {
            EXPECT_LE(lock, last) << "a faster vehicle never gets more lock";
            last = lock;
        }
    }
}

TEST(KeyboardSteerLogic, CounterSteerAndBadInputStayInRange) {
    KeyboardSteer k;
    for (int i = 0; i < 50; ++i) k.Step(1, 5, 0.02f);
    EXPECT_FLOAT_EQ(k.value, 1);
    k.Step(-1, 5, 0.02f);
    EXPECT_LT(k.value, 1);
    EXPECT_GT(k.value, 0.8f) << "no jump to the other side";
    for (int i = 0; i < 50; ++i) k.Step(-1, 5, 0.02f);
    EXPECT_FLOAT_EQ(k.value, -1);
    k.Step(NAN, 5, 0.02f);
    EXPECT_TRUE(std::isfinite(k.value));
    k.Step(7, 5, 0.0f);
    EXPECT_FALSE(k.value > 1);
    // Speeding up with the key held brings the steer down to the smaller lock.
    for (int i = 0; i < 50; ++i) k.Step(1, 5, 0.02f);
    for (int i = 0; i < 50; ++i) k.Step(1, 80, 0.02f);
    EXPECT_NEAR(k.value, k.Lock(80), 1e-6f);
}

class KeyboardDrive : public TestWorld {
public:
    PhysicsWorld& physics = world->AddService<PhysicsWorld>(*world);
    VehicleController* bus = nullptr;
    CarInput* input = nullptr;

    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::DeleteAll();
        GameInput::ZeroAll();
        KeyboardSteer::request = 0;
        Setir::wheelAngle = 0;
        Setir::maxAngle = 500;
        InputSystem::Install(*world);
        auto* g = Make("Ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
        GameObject* v = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, -800});
        bus = v->GetComponent<VehicleController>();
        input = v->AddComponent<CarInput>();
        Seconds(1, 0.02);  // settle on the springs
    }
    void TearDown() override {
        GameInput::ZeroAll();
        KeyboardSteer::request = 0;
        Setir::wheelAngle = 0;
        PlayerPrefs::DeleteAll();
    }
    // Rolls at `kmh` along +z, topping the speed up each step so the case is at its speed.
    void Hold(float request, float kmh, double seconds) {
        KeyboardSteer::request = request;
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) {
            Rigidbody* b = bus->body();
            Vector3 fwd = bus->transform()->Forward();
            Vector3 v = b->velocity();
            b->SetVelocity(fwd * (kmh / 3.6f) + Vector3{0, v.y, 0});
            world->Step(0.02);
        }
    }
};

// The wheels' angle after the key has been held one second, and back to centre after release.
TEST_F(KeyboardDrive, HeldKeySteersLessAtSpeedAndReturnsToCentreOnRelease) {
    struct Case {
        float kmh;
        float minDeg, maxDeg;
    } cases[] = {
        {10, 30, 35},  // near full lock: a bus turns a street corner
        {40, 8, 14},   // a bend, not a hairpin
        {80, 1, 3},    // a lane change, not a ditch
    };
    for (const char* mode : {"Setir", "Tombol"}) {
        PlayerPrefs::SetString("Setir", mode);
        float previous = 1e9f;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + " at " + std::to_string(c.kmh) + " km/h");
            Hold(0, c.kmh, 1.0);
            ASSERT_NEAR(bus->steerAngle(), 0, 1e-4f);
            Hold(1, c.kmh, 0.1);
            float early = bus->steerAngle();
            Hold(1, c.kmh, 0.9);
            float held = bus->steerAngle();
            EXPECT_GT(early, 0);
            EXPECT_LT(early, held) << "winds on, does not jump to the lock";
            EXPECT_GE(held, c.minDeg);
            EXPECT_LE(held, c.maxDeg);
            EXPECT_LT(held, previous);
            previous = held;
            Hold(0, c.kmh, 0.04);
            float released = bus->steerAngle();
            EXPECT_GT(released, 0) << "eases back rather than snapping";
            EXPECT_LT(released, held);
            Hold(0, c.kmh, 0.5);
            EXPECT_NEAR(bus->steerAngle(), 0, 1e-4f) << "back at centre";
            EXPECT_FALSE(input->keyboard().active());
        }
    }
}

TEST_F(KeyboardDrive, TouchModesAreUntouchedWhileNoKeyIsHeld) {
    // The on-screen wheel steers straight from its angle, buttons ramp to their request, and
    // tilt mode ignores the keyboard request altogether.
    PlayerPrefs::SetString("Setir", "Setir");
    Setir::wheelAngle = 250;
    FixedStep();
    EXPECT_FLOAT_EQ(input->Steer, 0.5f);
    PlayerPrefs::SetString("Setir", "Tombol");
    GameInput::steerAmount = -1;
    FixedStep();
    EXPECT_FLOAT_EQ(input->Steer, 0.4f);
    PlayerPrefs::SetString("Setir", "Tilt");
    Input::SetTilt({0.35f, 0, -0.94f});
    KeyboardSteer::request = -1;
    for (int i = 0; i < 20; ++i) FixedStep();
    EXPECT_FLOAT_EQ(input->Steer, 0.35f);
    Input::ClearTilt();
}

TEST_F(KeyboardDrive, TheOnScreenWheelShowsTheKeyboardSteer) {
    PlayerPrefs::SetString("Setir", "Setir");
    KeyboardSteer::request = -1;
    for (int i = 0; i < 50; ++i) FixedStep();
    EXPECT_FLOAT_EQ(input->Steer, -1.0f);
    EXPECT_NEAR(Setir::wheelAngle, -500, 15) << "within one frame's spring of full lock";
}

}  // namespace
}  // namespace ew::test
