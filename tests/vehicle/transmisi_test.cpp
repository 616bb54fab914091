// The gear selector: which pedal set shows in P, R, N and D, the label tints, the warnings, and
// the handbrake value held every frame (0.8 in P, 1 with the parking brake, nothing otherwise).
#include "vehicle/transmisi.h"

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/rect_transform.h"
#include "support/test_world.h"
#include "vehicle/register_vehicle_systems.h"

namespace ew::test {
namespace {

// A Transmisi on a small HUD beside a real bus, whose VehicleController receives the handbrake
// value. Tests press the gear methods directly and read the HUD objects or vc.
class TransmisiTest : public TestWorld {
public:
    VehicleController* vc = nullptr;
    Transmisi* tr = nullptr;
    void SetUp() override {
        RegisterVehicleSystemsTypes();
        world->AddService<PhysicsWorld>(*world);
        auto* ground = Make("Ground");
        // The box is 1 m thick and centred at -0.5, so its top lies at y = 0, just under the bus
        // placed at 0.05.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {500, 1, 500};
        vc = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, 0})->GetComponent<VehicleController>();
        auto* hud = Make("Transmisi");
        tr = hud->AddComponent<Transmisi>();
        tr->persenelengP = Label("P", hud);
        tr->persenelengR = Label("R", hud);
        tr->persenelengN = Label("N", hud);
        tr->persenelengD = Label("D", hud);
        tr->handBrake = Label("HandBrake", hud);
        // The parking indicator is held as an Image, while the gear labels are held as objects and
        // tinted through their Image.
        tr->IndParkir = Label("IndParkir", hud)->GetComponent<Image>();
        tr->Maju = Make("Maju", hud);
        tr->Mundur = Make("Mundur", hud);
        tr->Netral = Make("Netral", hud);
        tr->warningGear = Make("WarningGear", hud);
        tr->warningBrake = Make("WarningBrake", hud);
        Frame(0.02);  // Start finds the player
    }
    // The tint is written to an Image, so each label needs one. TintOf dereferences it and works
    // just for objects made here.
    GameObject* Label(const char* name, GameObject* parent) {
        auto* g = Make(name, parent);
        g->AddComponent<RectTransform>();
        g->AddComponent<Image>();
        return g;
    }
    Color TintOf(GameObject* g) const { return g->GetComponent<Image>()->color; }
};

TEST_F(TransmisiTest, EachPositionShowsItsPedalsTintsItsLabelAndSetsTheWarning) {
    struct Row {
        const char* pos;
        std::function<void(Transmisi*)> press;
        bool maju, mundur, netral, remStatus;
        bool warningHidden;  // false: left as it was
    } rows[] = {
        {"P", [](Transmisi* t) { t->buttonP(); }, false, false, true, true, false},
        {"R", [](Transmisi* t) { t->buttonR(); }, false, true, false, false, true},
        {"N", [](Transmisi* t) { t->buttonN(); }, false, false, true, false, false},
        {"D", [](Transmisi* t) { t->buttonD(); }, true, false, false, false, true},
    };
    // In the same order as the rows, so row i expects label i to be the tinted one.
    GameObject* labels[] = {tr->persenelengP, tr->persenelengR, tr->persenelengN, tr->persenelengD};
    for (int i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.pos);
        // Start from the opposite of what the row expects, with the gear warning shown.
        tr->Maju->SetActive(!r.maju);
        // With the opposite state set first, a button that forgets to switch one of the pedal sets
        // fails the row instead of passing by luck.
        tr->Mundur->SetActive(!r.mundur);
        tr->Netral->SetActive(!r.netral);
        tr->RemStatus = !r.remStatus;
        tr->warningGear->SetActive(true);
        r.press(tr);
        EXPECT_EQ(tr->Maju->activeSelf(), r.maju);
        EXPECT_EQ(tr->Mundur->activeSelf(), r.mundur);
        EXPECT_EQ(tr->Netral->activeSelf(), r.netral);
        EXPECT_EQ(tr->RemStatus, r.remStatus);
        // The warning was shown before the press: R and D must hide it, while P and N must leave
        // it visible.
        EXPECT_EQ(tr->warningGear->activeSelf(), !r.warningHidden);
        // All four labels are checked, so the label of the position before must have gone back to
        // white.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(TintOf(labels[k]), k == i ? Color(0, 148 / 255.0f, 1, 1) : Color::white())
                << "label " << k;
    }
}

// The rows share one Transmisi and build on each other, so their order matters. The parking brake
// goes on in the fourth row, stays on through P, R and D, and goes off in the last.
TEST_F(TransmisiTest, HandbrakeHeldInPAndByTheParkingBrakeOnly) {
    struct Row {
        const char* what;
        std::function<void(Transmisi*)> act;
        float expected;  // after a frame, with the dynamics' own value 0.3 before it
    } rows[] = {
        {"D: not held", [](Transmisi* t) { t->buttonD(); }, 0.3f},
        {"P: held at 0.8", [](Transmisi* t) { t->buttonP(); }, 0.8f},
        {"P then N: released", [](Transmisi* t) { t->buttonN(); }, 0.3f},
        {"parking brake in N: 1", [](Transmisi* t) { t->tombolHandbrake(); }, 1.0f},
        {"parking brake in P: 1 wins", [](Transmisi* t) { t->buttonP(); }, 1.0f},
        {"parking brake in R: 1", [](Transmisi* t) { t->buttonR(); }, 1.0f},
        {"parking brake in D: 1", [](Transmisi* t) { t->buttonD(); }, 1.0f},
        {"parking brake off in D: not held", [](Transmisi* t) { t->tombolHandbrake(); }, 0.3f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.act(tr);
        // The value 0.3 differs from both held values, 0.8 and 1, so it survives only if Transmisi
        // leaves the input alone. It is written after the press, so a value set just by the button
        // would be lost.
        vc->handbrakeInput = 0.3f;
        Frame(0.001);  // no physics step, just Update
        EXPECT_FLOAT_EQ(vc->handbrakeInput, r.expected);
        // ... and again every frame, whatever was written in between.
        vc->handbrakeInput = 0.3f;
        Frame(0.001);
        // The second round shows that the value is held on later frames too, and not just on the
        // first one after the press.
        EXPECT_FLOAT_EQ(vc->handbrakeInput, r.expected);
    }
}

TEST_F(TransmisiTest, ParkingBrakeTintsAndWarnings) {
    // Made objects start active, so this press has something to hide.
    tr->tombolWarningHandbrake();  // off: the warning just hides
    EXPECT_FALSE(tr->warningBrake->activeSelf());
    tr->tombolHandbrake();
    EXPECT_TRUE(tr->isHandbrake);
    // The indicator and the button label must change together, here to red and below back to
    // white.
    EXPECT_EQ(tr->IndParkir->color, Color(1, 0, 0, 1));
    EXPECT_EQ(TintOf(tr->handBrake), Color(1, 0, 0, 1));
    // The same call hid the warning above; with isHandbrake set it shows it.
    tr->tombolWarningHandbrake();
    EXPECT_TRUE(tr->warningBrake->activeSelf()) << "on: the warning shows";
    tr->tombolHandbrake();
    EXPECT_FALSE(tr->isHandbrake);
    EXPECT_EQ(tr->IndParkir->color, Color::white());
    EXPECT_EQ(TintOf(tr->handBrake), Color::white());
    EXPECT_FALSE(tr->warningBrake->activeSelf()) << "turning it off hides the warning";

    // Hidden first, so that the call has to show it by itself.
    tr->warningGear->SetActive(false);
    tr->showWarningGear();
    EXPECT_TRUE(tr->warningGear->activeSelf());
}

// These methods are reached through strings, so renaming one without its registration still
// compiles and fails only when called.
TEST_F(TransmisiTest, BoundByNameLikeTheHudButtons) {
    for (const char* m : {"buttonP", "buttonR", "buttonN", "buttonD", "tombolHandbrake",
                          "tombolWarningHandbrake", "showWarningGear"})
        EXPECT_TRUE(TypeRegistry::Call(tr, m)) << m;
    // D is the last gear in the list. The handbrake and warning calls after it must leave the
    // pedals as they are.
    EXPECT_TRUE(tr->Maju->activeSelf()) << "the last press was D";
}

}  // namespace
}  // namespace ew::test
