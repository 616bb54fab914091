// The gauges: tachometer smoothing toward its target angle, the unsmoothed speed needle, the
// gear and rpm labels; and a headless drive in D and in reverse that the gauges follow.
#include "vehicle/speedo_meter.h"

#include <gtest/gtest.h>

#include "platform/core/text_format.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/rect_transform.h"
#include "support/test_world.h"
#include "vehicle/car_input.h"
#include "vehicle/register_vehicle_systems.h"
#include "vehicle/transmisi.h"

namespace ew::test {
namespace {

class Gauges : public TestWorld {
public:
    SpeedoMeter* sm = nullptr;
    Text* rpmText = nullptr;
    Text* gearText = nullptr;
    void SetUp() override { RegisterVehicleSystemsTypes(); }
    void MakeGauges() {
        auto* hud = Make("Speedo");
        sm = hud->AddComponent<SpeedoMeter>();
        sm->needleRPM = Make("NeedleRPM", hud);
        sm->needleSpeed = Make("NeedleSpeed", hud);
        rpmText = TextObject("RPMText", hud);
        gearText = TextObject("GearText", hud);
        sm->RPMText = rpmText;
        sm->GearText = gearText;
    }
    Text* TextObject(const char* name, GameObject* parent) {
        auto* g = Make(name, parent);
        g->AddComponent<RectTransform>();
        return g->AddComponent<Text>();
    }
    static float NeedleAngleError(GameObject* needle, float degrees) {
        return Quat::Angle(needle->transform()->LocalRotation(), Quat::Euler(0, 0, degrees));
    }
};

TEST_F(Gauges, TachometerEasesTowardItsTargetAndLabelsShowGearAndRpm) {
    // A player with only the sound component: the engine values are set by hand.
    auto* player = Make("Bus");
    player->SetTag("Player");
    auto* va = player->AddComponent<VehicleAudio>();
    MakeGauges();
    Frame();  // Start: angle = startAngle
    struct Step {
        float rpm;
        int gear;
        float angle;  // after the frame
        const char* rpmLabel;
        const char* gearLabel;
    } steps[] = {
        // target 0.2 x (520 + 0.5 x (100 - 520)) = 62 per frame, plus 0.8 x the previous angle
        {5000, 3, 478.0f, "5000", "3"},
        {5000, 3, 444.4f, "5000", "3"},
        {5000, 3, 417.52f, "5000", "3"},
        {-1234.5f, -1, 0.2f * (520 - 0.12345f * 420) + 0.8f * 417.52f, "-1234.5", "-1"},
        {20000, 5, 0.2f * 100 + 0.8f * (0.2f * (520 - 0.12345f * 420) + 0.8f * 417.52f), "20000", "5"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.rpmLabel);
        va->m_engineRpm = s.rpm;
        va->m_gear = s.gear;
        Frame();
        EXPECT_NEAR(sm->angle, s.angle, 0.01f);
        EXPECT_LT(NeedleAngleError(sm->needleRPM, s.angle), 0.05f);
        EXPECT_EQ(rpmText->text, s.rpmLabel);
        EXPECT_EQ(gearText->text, s.gearLabel);
    }
    // Held long enough it rests on the target.
    va->m_engineRpm = 0;
    Frames(120);
    EXPECT_NEAR(sm->angle, 520, 0.01f);
}

class Drive : public Gauges {
public:
    VehicleController* vc = nullptr;
    VehicleAudio* va = nullptr;
    Transmisi* tr = nullptr;
    void SetUp() override {
        Gauges::SetUp();
        world->AddService<PhysicsWorld>(*world);
        auto* ground = Make("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {3000, 1, 3000};
        GameObject* bus = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, -1000});
        vc = bus->GetComponent<VehicleController>();
        va = bus->AddComponent<VehicleAudio>();
        MakeGauges();
        auto* sel = Make("Transmisi");
        tr = sel->AddComponent<Transmisi>();
        tr->Maju = Make("Maju", sel);
        tr->Mundur = Make("Mundur", sel);
        tr->Netral = Make("Netral", sel);
        Seconds(1, 0.02);  // settle on the suspension
    }
};

TEST_F(Drive, AcceleratorInDRaisesSpeedGearAndRpmAndTheGaugesFollow) {
    tr->buttonD();
    EXPECT_EQ(va->simulatedGear(), 0);
    float lastSpeed = 0;
    int maxGear = 0;
    for (int s = 0; s < 10; ++s) {
        vc->throttleInput = 1;
        Seconds(1, 1.0 / 60);
        EXPECT_GT(vc->speed(), lastSpeed) << "second " << s;
        lastSpeed = vc->speed();
        maxGear = std::max(maxGear, va->simulatedGear());
        EXPECT_EQ(gearText->text, std::to_string(va->simulatedGear()));
        EXPECT_GT(va->simulatedEngineRpm(), 600);
    }
    EXPECT_GT(vc->speed() * 3.6f, 30) << "a bus reaches town speed in 10 s";
    EXPECT_GE(maxGear, 1);
    EXPECT_EQ(vc->handbrakeInput, 0) << "D holds no handbrake";
    EXPECT_NEAR(sm->currentSpeed, vc->speed() * 3.6f, 0.5f);
    const float p = sm->currentSpeed / 250;
    EXPECT_NEAR(sm->anglespeed, 505 + p * (100 - 505), 0.01f);
    EXPECT_LT(NeedleAngleError(sm->needleSpeed, sm->anglespeed), 0.05f);
    EXPECT_EQ(rpmText->text, TextFormat::ToText(va->simulatedEngineRpm()));
    // Held on toward top speed the simulated gearbox shifts up (the bus's big wheels turn slowly:
    // second gear from about 60 km/h with the default ratio).
    vc->throttleInput = 1;
    Seconds(40, 1.0 / 60);
    EXPECT_GT(vc->speed() * 3.6f, 80);
    EXPECT_GE(va->simulatedGear(), 2);
    EXPECT_GT(va->simulatedEngineRpm(), 2500);
    EXPECT_LE(va->simulatedEngineRpm(), 6000);
    EXPECT_EQ(gearText->text, std::to_string(va->simulatedGear()));
}

TEST_F(Drive, ReversingShowsGearMinusOneAndTheSpeedNeedleRests) {
    tr->buttonR();
    vc->throttleInput = -1;
    Seconds(3, 1.0 / 60);
    ASSERT_LT(vc->speed(), -1);
    EXPECT_EQ(va->simulatedGear(), -1);
    EXPECT_EQ(gearText->text, "-1");
    EXPECT_GT(va->simulatedEngineRpm(), 600);
    EXPECT_FLOAT_EQ(sm->anglespeed, 505);
    EXPECT_LT(NeedleAngleError(sm->needleSpeed, 505), 0.05f);
}

TEST_F(Drive, ParkedInPTheBusDoesNotRollAway) {
    // On a 10 % grade, with the driver's input component stepping before or after the dynamics
    // (it writes a released handbrake every step), at 60 and 30 frames per second.
    struct Case {
        bool inputFirst;
        double dt;
    } cases[] = {{false, 1.0 / 60}, {true, 1.0 / 60}, {false, 1.0 / 30}, {true, 1.0 / 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.inputFirst ? "input first" : "input last") << ", dt " << c.dt);
        world = std::make_unique<World>();
        world->AddService<PhysicsWorld>(*world);
        const float pitch = std::atan(0.1f) * 57.29578f;  // nose down the slope
        const Quaternion tilt = Quat::Euler(pitch, 0, 0);
        // An input component on an object made before the bus steps first.
        CarInput* input = c.inputFirst ? Make("Driver")->AddComponent<CarInput>() : nullptr;
        auto* ground = Make("Slope");
        ground->transform()->SetPositionAndRotation(tilt * Vector3(0, -0.5f, 0), tilt);
        ground->AddComponent<BoxCollider>()->size = {200, 1, 400};
        GameObject* bus = CreateDemoVehicle(DemoVehicle::CityBus, tilt * Vector3(0, 0.05f, 0), tilt);
        vc = bus->GetComponent<VehicleController>();
        va = bus->AddComponent<VehicleAudio>();
        if (!input) input = bus->AddComponent<CarInput>();
        MakeGauges();
        tr = Make("Transmisi")->AddComponent<Transmisi>();
        tr->buttonP();
        Frame(c.dt);
        input->carController = vc;  // the separate driver object has no dynamics of its own
        Seconds(2, c.dt);           // settle on the suspension
        const Vector3 start = bus->transform()->Position();
        Seconds(20, c.dt);
        EXPECT_LT(Vec3::Distance(bus->transform()->Position(), start), 0.03f);
        EXPECT_NEAR(vc->speed(), 0, 0.02f);
        EXPECT_FLOAT_EQ(vc->handbrakeInput, 0.8f);
        EXPECT_EQ(va->simulatedGear(), 0);
        EXPECT_EQ(gearText->text, "0");
        EXPECT_NEAR(va->simulatedEngineRpm(), 600, 1) << "idling";
        // Released from P on the same slope it does roll: the grade is real.
        tr->buttonN();
        Seconds(3, c.dt);
        EXPECT_GT(Vec3::Distance(bus->transform()->Position(), start), 1.0f);
    }
}

}  // namespace
}  // namespace ew::test
