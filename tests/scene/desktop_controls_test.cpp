// Keyboard play feeds the same requests, wheel and HUD buttons as touch.
#include "scene/desktop_controls.h"

#include <map>
#include <string>

#include "game_scene_fixture.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/ui/image.h"
#include "scene/fuel_system.h"
#include "scene/waypoint_mover.h"
#include "vehicle/keyboard_steer.h"
#include "vehicle/setir.h"
#include "vehicle/transmisi.h"
#include "vehicle/vehicle_lamp.h"

namespace ew {
namespace {

// Runs the game scene with DesktopControls on the controller and a rear lamp on the vehicle. The
// tests press keys, run frames and then read the static requests, the game manager's flags or the
// lamp's material.
class Keys : public test::GameScene {
public:
    DesktopControls* keys = nullptr;
    // All three use the same shader; the tests tell them apart by address, so each must be an
    // object of its own.
    std::unique_ptr<Material> mati = std::make_unique<Material>(Shader::Find("Standard")),
                              merah = std::make_unique<Material>(Shader::Find("Standard")),
                              putih = std::make_unique<Material>(Shader::Find("Standard"));
    // Goes through gm->vehicleLamp, which SetUp never assigns itself, so a test should assert that
    // it is set before calling this.
    Material* Rear() { return gm->vehicleLamp->LampuBelakang->sharedMaterial(); }
    void SetUp() override {
        WriteChunk(1);
        Build({100, 200, 300, 400, 500, 600, 700, 800});
        keys = controller->AddComponent<DesktopControls>();
        // The bus's rear lamps: red with the brake, white reversing, dark otherwise.
        GameObject* bus = gm->Vehicle[0].get();
        // The lamp is fitted before Go(), so it is already on the vehicle when the game starts.
        auto* lamp = bus->AddComponent<VehicleLamp>();
        auto* rear = new GameObject("Lampu_Belakang", world->templateScene());
        rear->transform()->SetParent(bus->transform(), false);
        lamp->LampuBelakang = rear->AddComponent<MeshRenderer>();
        lamp->LampuMati = mati.get();
        lamp->LampuMerah = merah.get();
        lamp->LampuPutih = putih.get();
        Go();
        Frame();
        // The requests and the wheel angle are static and outlive a test. They are zeroed after
        // the first frame, so that nothing left by an earlier test or by start-up is taken for a
        // key's effect.
        GameInput::ZeroAll();
        Setir::wheelAngle = 0;
    }
    // Press and release each get a frame of their own, so the key is seen going down exactly once.
    // The toggles on Z and F1 depend on this: a second Tap is a new press.
    void Tap(KeyCode k) {
        Input::PressKey(k);
        Frame();
        Input::ReleaseKey(k);
        Frame();
    }
};

TEST_F(Keys, PedalKeysWriteRequestsOnlyWhenTheyChange) {
    Input::PressKey(KeyCode::W);
    Frame();
    EXPECT_EQ(GameInput::accelAmount, 1);
    Input::ReleaseKey(KeyCode::W);
    Frame();
    EXPECT_EQ(GameInput::accelAmount, 0);
    // A HUD pedal held while the keyboard is idle keeps its request.
    GameInput::brakeAmount = 0.6f;
    // If an idle keyboard wrote its zero every frame, these five frames would wipe out the 0.6.
    Frames(5);
    EXPECT_FLOAT_EQ(GameInput::brakeAmount, 0.6f);
    Input::PressKey(KeyCode::Space);
    Frame();
    EXPECT_EQ(GameInput::handbrakeAmount, 1);
}

TEST_F(Keys, BrakeAndReverseKeysLightTheRearLamps) {
    ASSERT_TRUE(gm->vehicleLamp);
    Input::PressKey(KeyCode::S);
    Frame();
    EXPECT_EQ(Rear(), merah.get()) << "braking";
    // S is still held here, so white has to win over red when braking and reversing come together.
    Input::PressKey(KeyCode::R);
    Frame();
    EXPECT_EQ(GameInput::accelAmount, -1);
    EXPECT_EQ(Rear(), putih.get()) << "reversing";
    Input::ReleaseKey(KeyCode::R);
    Input::ReleaseKey(KeyCode::S);
    Frame();
    EXPECT_EQ(GameInput::accelAmount, 0);
    EXPECT_EQ(Rear(), mati.get());
}

// The keys ask KeyboardSteer for a direction (the vehicle eases toward it by speed); the HUD's
// own requests are left to the HUD.
TEST_F(Keys, SteeringKeysRequestADirectionAndLeaveTheButtonsAlone) {
    GameInput::steerAmount = 0.3f;  // a steering button held on the HUD
    struct Step {
        KeyCode key;
        bool press;
        float request;
    } steps[] = {
        {KeyCode::D, true, 1},          {KeyCode::A, true, 0},  // both: they cancel
        {KeyCode::D, false, -1},        {KeyCode::A, false, 0},
        {KeyCode::RightArrow, true, 1}, {KeyCode::RightArrow, false, 0},
    };
    // The rows are one sequence, not separate cases, because held keys carry over. D gives 1, A on
    // top gives 1 - 1 = 0, letting go of D leaves A's -1, and letting go of A gives 0. Reordering
    // the rows changes the expected values.
    for (const Step& s : steps) {
        if (s.press)
            Input::PressKey(s.key);
        else
            Input::ReleaseKey(s.key);
        Frame();
        EXPECT_EQ(KeyboardSteer::request, s.request);
    }
    EXPECT_FLOAT_EQ(GameInput::steerAmount, 0.3f);
}

TEST_F(Keys, GearAndParkingBrakeKeysWorkTheSelector) {
    auto* trans = controller->AddComponent<Transmisi>();
    keys->transmisi = trans;
    struct Case {
        // P comes first and last, so the selector is also seen returning to it from D, with the
        // parking brake set again and D's tint removed.
        KeyCode key;
        const char* label;
        bool park;
    } cases[] = {{KeyCode::Alpha5, "P", true},
                 {KeyCode::Alpha6, "R", false},
                 {KeyCode::Alpha7, "N", false},
                 {KeyCode::Alpha8, "D", false},
                 {KeyCode::Alpha5, "P", true}};
    std::map<std::string, GameObject*> labels;
    for (const char* n : {"P", "R", "N", "D"}) {
        labels[n] = new GameObject(std::string("Gear") + n, world->templateScene());
        labels[n]->AddComponent<Image>();
    }
    trans->persenelengP = labels["P"];
    trans->persenelengR = labels["R"];
    trans->persenelengN = labels["N"];
    trans->persenelengD = labels["D"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Tap(c.key);
        EXPECT_EQ(trans->RemStatus, c.park);
        // Comparing two bools checks both directions: the chosen label has the tint and the other
        // three don't.
        for (auto& [name, g] : labels)
            EXPECT_EQ(g->GetComponent<Image>()->color == Transmisi::kSelectedTint, name == c.label) << name;
    }
    Tap(KeyCode::Z);
    EXPECT_TRUE(trans->isHandbrake);
    Tap(KeyCode::Z);
    EXPECT_FALSE(trans->isHandbrake);
}

TEST_F(Keys, LampKeysPressTheHudButtonsAndF1ShowsTheLayout) {
    Tap(KeyCode::L);
    EXPECT_TRUE(gm->isShowing);
    Tap(KeyCode::Q);
    EXPECT_TRUE(gm->isKiri);
    Tap(KeyCode::X);
    EXPECT_TRUE(gm->isHazard);
    // The hazard lights replace the signal that Q switched on in the step before.
    EXPECT_FALSE(gm->isKiri);
    Tap(KeyCode::F1);
    // An assert, because the next line would dereference a missing panel.
    ASSERT_TRUE(keys->helpPanel);
    EXPECT_TRUE(keys->helpPanel->activeSelf());
    Tap(KeyCode::F1);
    EXPECT_FALSE(keys->helpPanel->activeSelf());
}

}  // namespace
}  // namespace ew

namespace ew {
namespace {

// F, G and Enter press the refuel, ramp and departure buttons, and only while they are shown;
// R, the reverse key, refuels nothing.
TEST_F(Keys, FuelAndFerryKeysPressTheirButtonsOnlyWhileShown) {
    Scene* play = world->FindScene("Play");
    auto* fuel = (new GameObject("Fuel", play))->AddComponent<FuelSystem>();
    gm->fuelSystem = fuel;
    auto* ferry = new GameObject("Ferry", play);
    auto* mover = ferry->AddComponent<WaypointMover>();
    // Switched off first, so that finding it enabled later can only come from the departure
    // button.
    mover->SetEnabled(false);
    auto* rampZone = new GameObject("RampZone", play);
    Frame();
    struct Case {
        KeyCode key;
        // Points at the game manager's own field, so the loop can put a fresh button in it.
        Ref<GameObject>* button;
        // Looks for the button's effect on the world: a full tank, the zone sunk from 0 to below
        // -5, or the mover running.
        std::function<bool()> pressed;
    } cases[] = {
        {KeyCode::F, &gm->ButtonFuel, [&] { return fuel->current == fuel->kapasitas; }},
        {KeyCode::G, &gm->ButtonPintuKapal, [&] { return rampZone->transform()->Position().y < -5; }},
        {KeyCode::Return, &gm->ButtonKapal, [&] { return mover->enabled(); }},
    };
    for (Case& c : cases) {
        // Each effect has to be undone before the key is tried; a tank that was still full would
        // pass for a press.
        fuel->current = 40;
        rampZone->transform()->SetPosition({0, 0, 0});
        gm->Tanda = rampZone;
        gm->waypointMover = mover;
        *c.button = new GameObject("Button", play);
        (*c.button)->SetActive(false);
        Tap(c.key);
        gm->Tanda = rampZone;
        EXPECT_FALSE(c.pressed()) << "a hidden button's key does nothing";
        (*c.button)->SetActive(true);
        // Not done with Tap, so that the two references can be set again between the press and the
        // single frame that handles it.
        Input::PressKey(c.key);
        gm->Tanda = rampZone;  // the HUD loop would keep it while the zone is in reach
        gm->waypointMover = mover;
        Frame();
        Input::ReleaseKey(c.key);
        EXPECT_TRUE(c.pressed());
        (*c.button)->SetActive(false);
        mover->SetEnabled(false);
    }
    fuel->current = 40;
    // The button from the first case is still in this field. Showing it means that only the choice
    // of key can keep the tank at 40.
    gm->ButtonFuel->SetActive(true);
    Tap(KeyCode::R);
    EXPECT_EQ(fuel->current, 40) << "R is the reverse key";
}

}  // namespace
}  // namespace ew
