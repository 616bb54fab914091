// Driver input: ramp rates per physics step, the control mode read every step, and the inputs
// reaching the vehicle dynamics.
#include "vehicle/car_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/data/player_prefs.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "support/test_world.h"
#include "vehicle/game_input.h"
#include "vehicle/setir.h"
#include "vehicle/vehicle_controller.h"

namespace ew::test {
namespace {

// A city bus with a CarInput stands on flat ground; the tests write requests and a control mode,
// run physics steps, and read the result. CarInput moves its four fields toward the requests at a
// fixed amount per step, except that the on-screen wheel sets the steering at once, and the fields
// then reach the VehicleController. The requests, the wheel angle and the stored preferences are
// static and outlive a test, so they are reset both before and after each one.
class DriverInput : public TestWorld {
public:
    // As a member initialiser this runs before SetUp, so the physics service exists by the time
    // the ground collider and the vehicle are created.
    PhysicsWorld& physics = world->AddService<PhysicsWorld>(*world);
    VehicleController* bus = nullptr;
    CarInput* input = nullptr;

    void SetUp() override {
        // Opened in memory, so the tests neither read nor overwrite preferences stored on the
        // machine.
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::DeleteAll();
        GameInput::ZeroAll();
        Setir::wheelAngle = 0;
        // Wheel steering is the angle divided by this maximum, so the 250 used below gives 0.5.
        Setir::maxAngle = 500;
        InputSystem::Install(*world);
        auto* g = Make("Ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {400, 1, 400};
        GameObject* v = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, 0});
        bus = v->GetComponent<VehicleController>();
        input = v->AddComponent<CarInput>();
    }
    void TearDown() override {
        GameInput::ZeroAll();
        Setir::wheelAngle = 0;
        PlayerPrefs::DeleteAll();
    }
};

// From `from` toward `to` in buttons mode: the step at which each input first equals its
// request, and that it never passes it.
TEST_F(DriverInput, EachInputRampsAtItsOwnRateAndStopsExactlyAtTheRequest) {
    struct Case {
        const char* what;
        // A pointer to member lets one loop drive any of the four inputs, paired with the static
        // request it follows.
        float CarInput::*field;
        float* request;
        float from, to;
        int steps;
    };
    // The step count is the distance over the rate, rounded up: steering 2 / 0.1 = 20, throttle 1
    // / 0.05 = 20, brake 1 / 0.2 = 5, handbrake 1 / 0.4 = 2.5 and so 3.
    const Case cases[] = {
        {"steer -1 to +1", &CarInput::Steer, &GameInput::steerAmount, -1, 1, 20},
        {"steer 0 to -1", &CarInput::Steer, &GameInput::steerAmount, 0, -1, 10},
        {"throttle 0 to 1", &CarInput::Accell, &GameInput::accelAmount, 0, 1, 20},
        {"throttle 0 to -1 (reverse)", &CarInput::Accell, &GameInput::accelAmount, 0, -1, 20},
        {"throttle 1 to 0 (released)", &CarInput::Accell, &GameInput::accelAmount, 1, 0, 20},
        {"brake 0 to 1", &CarInput::Brake, &GameInput::brakeAmount, 0, 1, 5},
        {"handbrake 0 to 1 (last step stops at 1)", &CarInput::Handbrake, &GameInput::handbrakeAmount, 0, 1,
         3},
        {"handbrake 0 to 0.3 (less than one step)", &CarInput::Handbrake, &GameInput::handbrakeAmount, 0,
         0.3f, 1},
    };
    // Steering ramps toward steerAmount only in buttons mode; with the wheel, the steer cases
    // would ignore their request.
    PlayerPrefs::SetString("Setir", "Tombol");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameInput::ZeroAll();
        input->Steer = input->Accell = input->Brake = input->Handbrake = 0;
        input->*c.field = c.from;
        *c.request = c.to;
        int reached = -1;
        // The five extra steps show whether a value arrives late, or moves on after reaching its
        // request.
        for (int step = 1; step <= c.steps + 5; ++step) {
            FixedStep();
            float v = input->*c.field;
            EXPECT_LE(std::abs(v - c.from), std::abs(c.to - c.from) + 1e-7f)
                << "passed the request at step " << step;
            // The comparison is exact on purpose: the last step has to land on the request itself,
            // not merely near it.
            if (reached < 0 && v == c.to) reached = step;
        }
        EXPECT_EQ(reached, c.steps);
        EXPECT_EQ(input->*c.field, c.to);
    }
}

TEST_F(DriverInput, RampAdvancesByTheFixedAmountEachStep) {
    PlayerPrefs::SetString("Setir", "Tombol");
    GameInput::steerAmount = 1;
    GameInput::accelAmount = 1;
    GameInput::brakeAmount = 1;
    GameInput::handbrakeAmount = 1;
    FixedStep();
    EXPECT_FLOAT_EQ(input->Steer, 0.1f);
    EXPECT_FLOAT_EQ(input->Accell, 0.05f);
    EXPECT_FLOAT_EQ(input->Brake, 0.2f);
    EXPECT_FLOAT_EQ(input->Handbrake, 0.4f);
    // A second step tells a fixed amount from easing by a share of what is left, which would put
    // steering at 0.19 and not 0.2.
    FixedStep();
    EXPECT_FLOAT_EQ(input->Steer, 0.2f);
    EXPECT_FLOAT_EQ(input->Accell, 0.1f);
    EXPECT_FLOAT_EQ(input->Brake, 0.4f);
    EXPECT_FLOAT_EQ(input->Handbrake, 0.8f);
}

// Where steering comes from, by the stored word; one step from Steer = 0 with a button request
// of 1, a tilt of 0.35 g and the wheel at 250 of 500 degrees.
TEST_F(DriverInput, ControlModeChoosesTheSteeringSource) {
    struct Case {
        std::optional<std::string> mode;
        float steerAfterOneStep;
    };
    const Case cases[] = {
        {std::nullopt, 0.5f},  // absent: the on-screen wheel, unramped
        {"", 0.5f},            // empty word: the wheel
        {"Setir", 0.5f},       // the wheel
        {"tombol", 0.5f},      // any other word, case included: the wheel
        {"Tombol", 0.1f},      // buttons: toward steerAmount, 0.1 per step
        {"Tilt", 0.1f},        // tilt: toward the tilt, 0.1 per step
    };
    // The sources ask for different values: 0.35 from the tilt's x, 1 from the buttons and 0.5
    // from the wheel. After one step tilt and buttons both read 0.1, which is why they are run on
    // to their ends after the loop.
    Input::SetTilt({0.35f, 0, -0.94f});
    GameInput::steerAmount = 1;
    Setir::wheelAngle = 250;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode ? "\"" + *c.mode + "\"" : "absent");
        // An empty word is still a stored value, so the absent case has to delete the key.
        if (c.mode)
            PlayerPrefs::SetString("Setir", *c.mode);
        else
            PlayerPrefs::DeleteKey("Setir");
        // Steer carries over between cases, and a ramped mode would otherwise start from the 0.5
        // left by the wheel.
        input->Steer = 0;
        FixedStep();
        EXPECT_FLOAT_EQ(input->Steer, c.steerAfterOneStep);
    }
    // Tilt settles on the tilt itself, buttons on the request: the sources really differ.
    PlayerPrefs::SetString("Setir", "Tilt");
    // Ten steps are enough for both: from 0.1 to 0.35 takes three, and from 0.35 to 1 takes seven.
    for (int i = 0; i < 10; ++i) FixedStep();
    EXPECT_FLOAT_EQ(input->Steer, 0.35f);
    PlayerPrefs::SetString("Setir", "Tombol");
    for (int i = 0; i < 10; ++i) FixedStep();
    EXPECT_FLOAT_EQ(input->Steer, 1.0f);
}

TEST_F(DriverInput, ThrottleBrakeAndHandbrakeComeFromTheRequestsInEveryMode) {
    for (const char* mode : {"Tombol", "Tilt", "Setir"}) {
        SCOPED_TRACE(mode);
        PlayerPrefs::SetString("Setir", mode);
        input->Accell = input->Brake = input->Handbrake = 0;
        GameInput::accelAmount = -1;
        // Half a brake request still moves by the full 0.2 in the first step, so the size of a
        // request does not scale its rate.
        GameInput::brakeAmount = 0.5f;
        GameInput::handbrakeAmount = 1;
        FixedStep();
        EXPECT_FLOAT_EQ(input->Accell, -0.05f);
        EXPECT_FLOAT_EQ(input->Brake, 0.2f);
        EXPECT_FLOAT_EQ(input->Handbrake, 0.4f);
    }
}

TEST_F(DriverInput, WheelSteersUnrampedAndAChangedKeyAppliesAtTheNextStep) {
    PlayerPrefs::SetString("Setir", "Setir");
    Setir::wheelAngle = -500;
    FixedStep();
    EXPECT_FLOAT_EQ(input->Steer, -1.0f) << "the whole way in one step";
    PlayerPrefs::SetString("Setir", "Tombol");
    // Steer is one value shared by all modes. A request of zero moves it by 0.1 from -1 to -0.9;
    // it does not jump to the centre.
    GameInput::steerAmount = 0;
    FixedStep();
    EXPECT_FLOAT_EQ(input->Steer, -0.9f) << "buttons mode ramps from where the wheel left it";
}

TEST_F(DriverInput, AppliedInputsReachTheVehicleAndDriveIt) {
    PlayerPrefs::SetString("Setir", "Tombol");
    GameInput::accelAmount = 1;
    GameInput::steerAmount = 0.5f;
    // After three steps throttle is at 0.15 and steering at 0.3, both still ramping, so the
    // comparisons below cannot pass on values that merely rest at their requests.
    for (int i = 0; i < 3; ++i) FixedStep();
    // The controller's own step may run before or after ours: compare after a whole frame.
    EXPECT_FLOAT_EQ(bus->throttleInput, input->Accell);
    EXPECT_FLOAT_EQ(bus->steerInput, input->Steer);
    EXPECT_FLOAT_EQ(bus->brakeInput, 0.0f);
    EXPECT_FLOAT_EQ(bus->handbrakeInput, 0.0f);
    Seconds(4, 0.02);
    EXPECT_GT(bus->speed(), 2.0f);
    // Brake and handbrake requests bring it to rest.
    GameInput::accelAmount = 0;
    // The brake is full after 5 steps while the throttle needs 20 to fall to zero, so the two
    // overlap briefly before the bus slows freely.
    GameInput::brakeAmount = 1;
    GameInput::handbrakeAmount = 1;
    Seconds(6, 0.02);
    EXPECT_FLOAT_EQ(bus->brakeInput, 1.0f);
    EXPECT_FLOAT_EQ(bus->handbrakeInput, 1.0f);
    EXPECT_NEAR(bus->speed(), 0.0f, 0.1f);
}

TEST_F(DriverInput, WithoutDynamicsItSaysSoOnceAndKeepsRunning) {
    GameObject* bare = Make("NoDynamics");
    CarInput* lone = bare->AddComponent<CarInput>();
    PlayerPrefs::SetString("Setir", "Tombol");
    GameInput::accelAmount = 1;
    for (int i = 0; i < 5; ++i) FixedStep();
    // The bus's CarInput runs in these steps too but has its controller, so the single message
    // comes from the lone one, once in five steps.
    EXPECT_EQ(log.Count("no VehicleController"), 1);
    // Five steps of 0.05.
    EXPECT_FLOAT_EQ(lone->Accell, 0.25f) << "it still follows the requests";
}

}  // namespace
}  // namespace ew::test
