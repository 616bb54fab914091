// Wipers, camber and body height, the view record's steering wheel and mirrors, the model
// preparation tools, the input overlay and the driver figure.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/data/player_prefs.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"
#include "support/test_world.h"
#include "vehicle/driver_controller_script.h"
#include "vehicle/generate.h"
#include "vehicle/test_input.h"
#include "vehicle/vehicle_camber.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_view.h"
#include "vehicle/vehicle_wiper.h"
#include "vehicle/wiper.h"

namespace ew::test {
namespace {

// ---------------------------------------------------------------- wipers

class Wipers : public TestWorld {
public:
    // Added in a member initialiser, so the animation system is in the world before SetUp creates
    // the first Animator.
    AnimationSystem& anim = world->AddService<AnimationSystem>(*world);
    GameObject *bus, *left, *right, *sound;
    Animator *animLeft, *animRight;
    void SetUp() override {
        bus = Make("Bus");
        // The bus stays inactive while it is put together. Each test adds its switch and fills in
        // the fields first, then activates the bus, so waking sees complete references.
        bus->SetActive(false);
        left = Make("wiper-kiri", bus);
        right = Make("wiper-kanan", bus);
        sound = Make("wiper_Suara", bus);
        animLeft = left->AddComponent<Animator>();
        animRight = right->AddComponent<Animator>();
    }
};

TEST_F(Wipers, TheButtonStartsAndStopsBothArmsAndTheSound) {
    // The component goes onto an inactive object, which leaves time to set the three references
    // before it wakes.
    auto* w = bus->AddComponent<VehicleWiper>();
    w->WiperKiri = left;
    w->WiperKanan = right;
    w->SuaraWiper = sound;
    // Activation wakes the component. The checks that follow run without a frame in between, so
    // both the animator lookup and the hiding of the sound have to happen on waking, not at the
    // first frame.
    bus->SetActive(true);
    EXPECT_FALSE(sound->activeSelf()) << "the sound is hidden when the vehicle wakes";
    EXPECT_EQ(w->animWiperKiri.get(), animLeft);
    EXPECT_EQ(w->animWiperKanan.get(), animRight);
    struct Row {
        bool on;
    };
    // The switch starts off, so four presses give on, off, on, off. The second pair shows that the
    // arms and the sound can be started again after a stop.
    for (Row r : {Row{true}, Row{false}, Row{true}, Row{false}}) {
        w->TombolWiper();
        EXPECT_EQ(w->isWiper, r.on);
        EXPECT_EQ(animLeft->enabled(), r.on);
        EXPECT_EQ(animRight->enabled(), r.on);
        EXPECT_EQ(sound->activeSelf(), r.on);
    }
}

TEST_F(Wipers, TheOlderSwitchFindsItsArmsAtTheFirstFrameAndLeavesTheSoundAlone) {
    auto* w = bus->AddComponent<wiper>();
    w->Wiper1 = left;
    w->Wiper2 = right;
    w->Suara = sound;
    bus->SetActive(true);
    // This switch looks up its animators at the first frame, so one has to run before the button
    // is pressed. The sound object is still active afterwards, unlike with VehicleWiper, which
    // hides it on waking.
    Frame();
    EXPECT_TRUE(sound->activeSelf());
    EXPECT_EQ(w->sapi1.get(), animLeft);
    w->TombolWiper();
    // The first press leaves all three on together, whatever their state before it; the second
    // press turns all three off.
    EXPECT_TRUE(animLeft->enabled() && animRight->enabled() && sound->activeSelf());
    w->TombolWiper();
    EXPECT_FALSE(animLeft->enabled() || animRight->enabled() || sound->activeSelf());
}

TEST_F(Wipers, AModelWithoutWipersOnlyToggles) {
    GameObject* van = Make("Van");
    auto* w = van->AddComponent<VehicleWiper>();
    auto* old = van->AddComponent<wiper>();
    // Both switches get their first frame with no arms and no sound assigned, so the lookup and
    // the later presses all run on empty references.
    Frame();
    w->TombolWiper();
    old->TombolWiper();
    EXPECT_TRUE(w->isWiper);
    EXPECT_TRUE(old->isWiper);
    // The flags still flip, and the empty references must not put an error in the log.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// ---------------------------------------------------------------- camber

class Camber : public TestWorld {
public:
    void SetUp() override {
        // The preferences are kept in memory for these tests and emptied, so values stored
        // elsewhere cannot reach the expected angles.
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::DeleteAll();
    }
    // The store is reached through static functions and outlives the fixture, so what a test
    // stored is removed here before another test reads it.
    void TearDown() override { PlayerPrefs::DeleteAll(); }
};

TEST_F(Camber, StoredValuesOfTheVehiclesOwnIndexAreAppliedWhenItWakes) {
    // One row holds the stored keys and the result they should give. A key is a setting name
    // followed by the vehicle index: "CamberFL3" is the front left angle of vehicle 3. Keys with
    // index 4 or with no index must have no effect on it.
    struct Case {
        const char* what;
        std::map<std::string, float> keys;
        float fl, fr, rl, rr, height;
    };
    const Case cases[] = {
        {"front camber and raised body",
         {{"CamberFL3", 3}, {"CamberFR3", -3}, {"AirSus3", 0.2f}},
         3,
         -3,
         0,
         0,
         0.2f},
        {"all four and lowered body",
         {{"CamberFL3", 1}, {"CamberFR3", 2}, {"CamberRL3", -4}, {"CamberRR3", 5}, {"AirSus3", -0.1f}},
         1,
         2,
         -4,
         5,
         -0.1f},
        {"nothing stored", {}, 0, 0, 0, 0, 0},
        {"another vehicle's keys", {{"CamberFL4", 7}, {"AirSus4", 0.3f}, {"CamberFL", 9}}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row; otherwise the "nothing stored" row would still read the angles of
        // the row before it.
        PlayerPrefs::DeleteAll();
        for (auto& [k, v] : c.keys) PlayerPrefs::SetFloat(k, v);
        GameObject* bus = Make("Bus");
        // The index, the body and the wheels must be in place before the bus wakes, because the
        // stored values are applied at that moment.
        bus->SetActive(false);
        auto* view = bus->AddComponent<VehicleView>();
        // The index is given to the view alone. That the camber component also ends up with 3
        // shows that it takes the index from the view.
        view->carID = 3;
        auto* camber = bus->AddComponent<VehicleCamber>();
        Transform* body = Make("Body", bus)->transform();
        // A start away from zero shows that the position is replaced. With AirSus3 = 0.2 the body
        // goes from (1, 2, 3) to (0, 0.2, 0), not to (1, 2.2, 3).
        body->SetLocalPosition({1, 2, 3});
        Transform* wheels[4];
        const char* names[] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            wheels[i] = Make(names[i], bus)->transform();
            wheels[i]->SetLocalEulerAngles({10, 20, 30});  // replaced, not added to
        }
        camber->AirSus = body;
        camber->WheelFL = wheels[0];
        camber->WheelFR = wheels[1];
        camber->WheelRL = wheels[2];
        camber->WheelRR = wheels[3];
        bus->SetActive(true);
        EXPECT_EQ(camber->carID, 3);
        const float expected[] = {c.fl, c.fr, c.rl, c.rr};
        // Each wheel is compared with a pure turn about the forward axis. In the second row the
        // rear left wheel must be at -4 degrees about z, with nothing left of its 10, 20, 30
        // start.
        for (int i = 0; i < 4; ++i)
            EXPECT_LT(Quat::Angle(wheels[i]->LocalRotation(), Quat::AngleAxis(expected[i], Vec3::forward)),
                      1e-3f)
                << names[i];
        EXPECT_FLOAT_EQ(camber->CamberFL, c.fl);
        EXPECT_EQ(body->LocalPosition(), Vector3(0, c.height, 0));
        // Destroyed at once, so the next row begins without this bus.
        Object::DestroyImmediate(bus);
    }
}

TEST_F(Camber, MissingObjectsAreSkippedAndAMissingViewIsReported) {
    PlayerPrefs::SetFloat("CamberFL5", 2);
    GameObject* bus = Make("Bus");
    bus->SetActive(false);
    auto* camber = bus->AddComponent<VehicleCamber>();
    // There is no view to take an index from, so the component's own 5 has to pick the key
    // "CamberFL5", which holds 2 degrees.
    camber->carID = 5;
    Transform* fl = Make("FL", bus)->transform();
    // One wheel is assigned; the other three and the body stay empty and have to be passed over
    // without stopping the one that is there.
    camber->WheelFL = fl;
    bus->SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no VehicleView"));
    EXPECT_LT(Quat::Angle(fl->LocalRotation(), Quat::AngleAxis(2, Vec3::forward)), 1e-3f)
        << "its own carID is used";
}

// ---------------------------------------------------------------- view

class View : public TestWorld {
public:
    // Added before SetUp runs, so the ground collider and the demo vehicles are created in a world
    // that already has physics.
    PhysicsWorld& physics = world->AddService<PhysicsWorld>(*world);
    void SetUp() override {
        auto* g = Make("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0. The demo vehicles
        // are created at 0.05, just above it.
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {400, 1, 400};
    }
};

TEST_F(View, SteeringWheelModelTurnsWithTheFrontWheelsKeepingItsTilt) {
    GameObject* bus = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, 0});
    auto* car = bus->GetComponent<VehicleController>();
    Transform* wheel = Make("Setir", bus)->transform();
    // The 25 degrees about x are the tilt of the steering column. Steering may change z alone, so
    // every expected rotation below starts with this 25.
    wheel->SetLocalEulerAngles({25, 0, 0});
    auto* view = bus->AddComponent<VehicleView>();
    view->steeringWheel = wheel;
    struct Case {
        float steer;
        float degreesOfRotation;
    };
    // The last row repeats full right with a larger range: 900 degrees from lock to lock gives 900
    // x -0.5 x 1 = -450 about z.
    const Case cases[] = {{1, 420}, {-1, 420}, {0.5f, 420}, {0, 420}, {1, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steer);
        view->degreesOfRotation = c.degreesOfRotation;
        car->steerInput = c.steer;
        // A second of frames gives the front wheels time to reach the angle asked for before the
        // ratio is read.
        Seconds(1, 0.02);
        // The share of full lock actually reached, from -1 to 1. The expected rotation is worked
        // out from this measured value, so the model can be held to 0.05 degrees although the
        // wheels may miss the input by 0.02.
        float ratio = car->steerAngle() / car->maxSteerAngle();
        EXPECT_NEAR(ratio, c.steer, 0.02f) << "at rest the front wheels follow the input";
        // Half the range lies on each side of straight ahead, and a right turn is negative about
        // z. Half right with 420 gives 420 x -0.5 x 0.5 = -105 degrees.
        Quaternion expected = Quat::Euler(25, 0, c.degreesOfRotation * -0.5f * ratio);
        EXPECT_LT(Quat::Angle(wheel->LocalRotation(), expected), 0.05f);
    }
    // Full right with the default: the model is turned 210° clockwise (z = -210).
    view->degreesOfRotation = 420;
    car->steerInput = 1;
    Seconds(1, 0.02);
    EXPECT_LT(Quat::Angle(wheel->LocalRotation(), Quat::Euler(25, 0, -210)), 0.2f);
}

TEST_F(View, NoSteerRangeOrNoDynamicsLeavesTheModelStraight) {
    GameObject* bus = CreateDemoVehicle(DemoVehicle::Minibus, {0, 0.05f, 0});
    auto* car = bus->GetComponent<VehicleController>();
    // With no steer range the ratio would be 0 / 0. The model is expected straight at z = 0
    // instead, in place of the 40 it starts with.
    car->settings.maxSteerAngle = 0;
    Transform* wheel = Make("Setir", bus)->transform();
    wheel->SetLocalEulerAngles({0, 0, 40});
    auto* view = bus->AddComponent<VehicleView>();
    view->steeringWheel = wheel;
    car->steerInput = 1;
    Frames(5);
    EXPECT_LT(Quat::Angle(wheel->LocalRotation(), Quat::identity), 1e-3f);

    // A showroom copy without dynamics: the model keeps its pose.
    GameObject* show = Make("Showroom");
    Transform* w2 = Make("Setir", show)->transform();
    w2->SetLocalEulerAngles({0, 0, 40});
    auto* v2 = show->AddComponent<VehicleView>();
    v2->steeringWheel = w2;
    Frames(3);
    // Here the 40 degrees stay, in contrast to the bus above. Without a vehicle controller the
    // model is left alone, while a controller with no range sets it straight.
    EXPECT_LT(Quat::Angle(w2->LocalRotation(), Quat::Euler(0, 0, 40)), 1e-3f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(View, MirrorsAreHiddenWhenTheViewWakesAndAbsentMirrorsAreSkipped) {
    GameObject* bus = Make("Bus");
    bus->SetActive(false);
    GameObject* mirrors = Make("SpionSet", bus);
    auto* view = bus->AddComponent<VehicleView>();
    // Assigned while the bus is inactive, because the mirrors are hidden at the moment the view
    // wakes.
    view->Spion = mirrors;
    bus->SetActive(true);
    EXPECT_FALSE(mirrors->activeSelf());
    GameObject* van = Make("Van");
    // This view wakes with no mirror object set; the log must stay free of errors.
    van->AddComponent<VehicleView>();
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// ---------------------------------------------------------------- preparation

TEST(Generate, FindsPartsByNameInTheModelWithTheDummyStandIn) {
    // This is a plain TEST without a fixture, so the world is built here, before the first object
    // is made.
    World world;
    GameObject* model = new GameObject("Bus");
    model->SetActive(false);  // templates are prepared inactive
    // Makes a named object under a parent and returns it, so calls can be nested to build deeper
    // levels. The false argument keeps the child's local pose instead of its world pose.
    auto child = [](GameObject* parent, const char* name) {
        auto* g = new GameObject(name);
        g->transform()->SetParent(parent->transform(), false);
        return g;
    };
    // The parts lie at different depths: "SpionSet" directly under the model, "Setir" below Body
    // and Interior. The search therefore has to go through the whole tree, not just the direct
    // children.
    GameObject* body = child(model, "Body");
    GameObject* pintuKiri = child(body, "Pintu_Kiri");
    GameObject* mesin = child(body, "Pintu_Mesin");
    GameObject* dummy = child(model, "Dummy");
    GameObject* wiperKiri = child(body, "wiper-kiri");
    GameObject* setir = child(child(body, "Interior"), "Setir");
    GameObject* spion = child(model, "SpionSet");
    GameObject* sopir = child(body, "CameraSopir");
    GameObject* handSet = child(model, "HandSetWiper");
    GameObject* leaf = child(model, "Leaf");
    // Another model open at the same time has the parts this one lacks: they are not taken.
    GameObject* other = new GameObject("OtherBus");
    child(other, "Pintu_Kanan");
    child(other, "wiper_Suara");

    auto* doors = model->AddComponent<VehicleDoors>();
    auto* wipers = model->AddComponent<VehicleWiper>();
    auto* view = model->AddComponent<VehicleView>();
    // Set by hand before the tool runs, and expected to be the same afterwards.
    doors->PintuDouble1 = leaf->transform();
    wipers->WiperKanan = handSet;  // no "wiper-kanan": left as it was
    // One call on the root fills in the doors, the wipers and the view beside each other on the
    // model.
    GenerateVehicleParts(model);

    EXPECT_EQ(doors->PintuKiri.get(), pintuKiri->transform());
    // The model has no "Pintu_Kanan", so the field gets the model's Dummy and not the part of that
    // name in OtherBus.
    EXPECT_EQ(doors->PintuKanan.get(), dummy->transform());
    EXPECT_EQ(doors->PintuAtas.get(), mesin->transform());
    EXPECT_EQ(doors->PintuBawah.get(), dummy->transform());
    EXPECT_EQ(doors->PintuDouble1.get(), leaf->transform()) << "double leaves are set by hand";
    EXPECT_EQ(doors->PintuDouble2.get(), nullptr);
    EXPECT_EQ(wipers->WiperKiri.get(), wiperKiri);
    EXPECT_EQ(wipers->WiperKanan.get(), handSet);
    EXPECT_EQ(wipers->SuaraWiper.get(), nullptr);
    EXPECT_EQ(view->steeringWheel.get(), setir->transform());
    EXPECT_EQ(view->Spion.get(), spion);
    EXPECT_EQ(view->driverView.get(), sopir->transform());

    // Without a "Dummy" either, the door fields stay as they were.
    Object::DestroyImmediate(dummy);
    // Until now this field pointed to the dummy. It gets a live object, so a Generate that cleared
    // or replaced it would show.
    doors->PintuKanan = leaf->transform();
    doors->Generate();
    EXPECT_EQ(doors->PintuKanan.get(), leaf->transform());
}

// ---------------------------------------------------------------- overlay and driver figure

class Overlay : public UiFixture {
public:
    PhysicsWorld& physics = world->AddService<PhysicsWorld>(*world);
};

TEST_F(Overlay, ShowsTheFourInputsOfThePlayersVehicle) {
    GameObject* bus = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, 0});
    // The overlay finds its vehicle by this tag, as the warning in the next test shows, so it is
    // set before the overlay gets its first frame.
    bus->SetTag("Player");
    auto* car = bus->GetComponent<VehicleController>();
    Canvas* canvas = MakeCanvas();
    auto* overlay = Make("Debug")->AddComponent<TestInput>();
    overlay->Setir = MakeElement<Text>("Setir", canvas, {0, 0}, {100, 30});
    overlay->Gas = MakeElement<Text>("Gas", canvas, {0, 40}, {100, 30});
    overlay->rem = MakeElement<Text>("rem", canvas, {0, 80}, {100, 30});
    overlay->Handrem = MakeElement<Text>("Handrem", canvas, {0, 120}, {100, 30});
    // The four inputs have four different values, so two texts that were swapped would be noticed.
    car->steerInput = -0.25f;
    car->throttleInput = 1;
    car->brakeInput = 0.5f;
    car->handbrakeInput = 0;
    Frame();
    EXPECT_EQ(overlay->Setir->text, "-0.25");
    // Whole numbers are shown without decimals: 1 becomes "1", not "1.00".
    EXPECT_EQ(overlay->Gas->text, "1");
    EXPECT_EQ(overlay->rem->text, "0.5");
    EXPECT_EQ(overlay->Handrem->text, "0");
}

TEST_F(Overlay, WithoutAPlayerItSaysSoAndShowsNothing) {
    Canvas* canvas = MakeCanvas();
    auto* overlay = Make("Debug")->AddComponent<TestInput>();
    overlay->Gas = MakeElement<Text>("Gas", canvas, {0, 40}, {100, 30});
    // A mark that the overlay would not write by itself, so any change to the text can be seen.
    overlay->Gas->text = "-";
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "tagged \"Player\""));
    EXPECT_EQ(overlay->Gas->text, "-");
}

class DriverFigure : public TestWorld {
public:
    AnimationSystem& anim = world->AddService<AnimationSystem>(*world);
    // The fixture owns the controller; the animator in the test is handed a plain pointer to it.
    std::unique_ptr<AnimatorController> controller = std::make_unique<AnimatorController>();
};

TEST_F(DriverFigure, SteerParameterFollowsTheHorizontalAxis) {
    InputSystem& input = InputSystem::Install(*world);
    // The controller has the one parameter the script writes and no states, which is enough to
    // read the value back.
    controller->parameters = {{"Steer", 0.0f}};
    controller->Link("test");
    GameObject* driver = Make("Sopir");
    auto* animator = driver->AddComponent<Animator>();
    animator->controller = controller.get();
    driver->AddComponent<DriverControllerScript>();
    // A pad stick gives an exact axis value (its dead zone is rescaled away).
    const std::pair<float, float> cases[] = {{0, 0.5f}, {1, 1}, {-1, 0}, {0.595f, 0.75f}};
    // The axis from -1 to 1 is mapped to 0 to 1 as (axis + 1) / 2, so a centred stick gives 0.5. A
    // stick at 0.595 should give 0.75, which is an axis of 0.5: with a dead zone of 0.19, (0.595 -
    // 0.19) / 0.81 = 0.5.
    for (auto [stick, steer] : cases) {
        input.SetPadAxis(1, 0, stick);
        Frame();
        EXPECT_NEAR(animator->GetFloat("Steer"), steer, 1e-5f) << stick;
    }
}

TEST_F(DriverFigure, AFigureWithoutAnAnimatorIsReportedOnce) {
    Make("Sopir")->AddComponent<DriverControllerScript>();
    Frames(3);
    // Three frames ran, so a count of one means the missing animator is not reported again on
    // every frame.
    EXPECT_EQ(log.Count("no Animator"), 1);
}

}  // namespace
}  // namespace ew::test
