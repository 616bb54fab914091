// The HUD loop: watcher mirrors in their order, the finish, blinking, hiding the controls.
#include "game_scene_fixture.h"
#include "platform/ui/canvas_group.h"
#include "scene/fuel_manager.h"
#include "scene/kapal_manager.h"
#include "scene/keuangan.h"
#include "scene/pickup_manager.h"
#include "vehicle/vehicle_audio.h"

namespace ew {
namespace {

// A game scene with the HUD objects the manager writes to and all three watchers on the vehicle.
// The watchers are added to Vehicle[0] before Go(), because the placed player gets its components
// from there; tests then reach them through Player().
class Hud : public test::GameScene {
public:
    void SetUp() override {
        WriteChunk(1);
        Build({100, 200, 300, 400, 500, 600, 700, 800});
        Scene* play = world->FindScene("Play");
        auto button = [&](const char* name) {
            auto* g = new GameObject(name, play);
            g->SetActive(false);
            return g;
        };
        gm->ButtonFuel = button("ButtonFuel");
        gm->ButtonPickup = button("ButtonPickup");
        gm->ButtonKapal = button("ButtonKapal");
        gm->ButtonPintuKapal = button("ButtonPintuKapal");
        gm->PanelKontrol = new GameObject("PanelKontrol", play);
        gm->PanelTopMenu = new GameObject("PanelTopMenu", play);
        gm->PanelFinish = button("PanelFinish");
        gm->IndRetingKiri = (new GameObject("IndKiri", play))->AddComponent<Image>();
        gm->IndRetingKanan = (new GameObject("IndKanan", play))->AddComponent<Image>();
        // Grey is the unlit colour that the signal tests expect the icons to return to, so it must
        // be set before the scene starts.
        gm->IndRetingKiri->color = gm->IndRetingKanan->color = Color(0.3f, 0.3f, 0.3f, 1);
        gm->PanelSembunyi = (new GameObject("PanelSembunyi", play))->AddComponent<CanvasGroup>();
        gm->Uang = (new GameObject("Uang", play))->AddComponent<Text>();
        GameObject* bus = gm->Vehicle[0];
        bus->AddComponent<FuelManager>();
        bus->AddComponent<PickupManager>();
        bus->AddComponent<KapalManager>();
        Go();
        Frame();
    }
    GameObject* Marker(const char* name) { return new GameObject(name, world->FindScene("Play")); }
};

// The manager copies from the watchers in the order fuel, pickup, ferry, and each active one
// overwrites gm->Tanda. With all three active the station is replaced by the cargo and then by the
// ramp. Fuel alone leaves Barang null, as that watcher brings no object with it.
TEST_F(Hud, LaterWatchersWinTheSharedMarkerAndTheirButtonsShow) {
    auto* fuel = Player()->GetComponent<FuelManager>();
    auto* pick = Player()->GetComponent<PickupManager>();
    auto* ferry = Player()->GetComponent<KapalManager>();
    GameObject *station = Marker("Station"), *cargo = Marker("Cargo"), *ramp = Marker("Ramp");
    GameObject *crate = Marker("Crate"), *ship = Marker("Ship");
    struct Case {
        bool f, p, k;
        GameObject* tanda;
        GameObject* barang;
    } cases[] = {
        {true, false, false, station, nullptr},
        {true, true, false, cargo, crate},
        {true, true, true, ramp, ship},
        {false, true, true, ramp, ship},
    };
    for (auto& c : cases) {
        // Cleared for each case, so a marker left from the previous one cannot pass for a fresh
        // copy.
        gm->Tanda = nullptr;
        gm->Barang = nullptr;
        fuel->FuelPump = c.f;
        fuel->Tanda = station;
        pick->Pickup = c.p;
        pick->Tanda = cargo;
        pick->Barang = crate;
        ferry->KapalBuka = c.k;
        ferry->Tanda = ramp;
        ferry->Barang = ship;
        Frame();
        EXPECT_EQ(gm->Tanda.get(), c.tanda);
        EXPECT_EQ(gm->Barang.get(), c.barang);
        EXPECT_EQ(gm->ButtonFuel->activeSelf(), c.f);
        EXPECT_EQ(gm->ButtonPickup->activeSelf(), c.p);
        EXPECT_EQ(gm->ButtonPintuKapal->activeSelf(), c.k);
    }
    // The last case left the ferry button shown, so this checks that it is also taken away again.
    ferry->KapalBuka = false;
    Frame();
    EXPECT_FALSE(gm->ButtonPintuKapal->activeSelf());
    EXPECT_FALSE(gm->ButtonKapal->activeSelf());
}

TEST_F(Hud, MoneyLabelFollowsTheStoreWithinAFrame) {
    PlayerPrefs::SetInt("Currency", 1234567);
    Frame();
    EXPECT_EQ(gm->Uang->text, "1,234,567");
}

TEST_F(Hud, LeftThenRightSignalHandsOverWithinOnePeriod) {
    Color grey(0.3f, 0.3f, 0.3f, 1);
    gm->TombolLampuKiri();
    // The icon is lit for 0.2 s and unlit for 0.2 s: 0.1 s falls in the first lit half, and 0.3 s
    // in the unlit one.
    Seconds(0.1);
    EXPECT_EQ(gm->IndRetingKiri->color, gm->yellowColor);
    Seconds(0.2);
    EXPECT_EQ(gm->IndRetingKiri->color, grey);
    gm->TombolLampuKanan();
    EXPECT_FALSE(gm->isKiri);
    // The left routine finishes its half period and ends at its next test.
    Seconds(0.45);
    EXPECT_EQ(gm->IndRetingKiri->color, grey);
    int changes = 0;
    Color last = gm->IndRetingKiri->color, lastRight = gm->IndRetingKanan->color;
    int rightChanges = 0;
    // Sixty frames are one second, five halves of 0.2 s. The right icon therefore flips four or
    // five times depending on the phase, while the left one must not change at all.
    for (int i = 0; i < 60; ++i) {
        Frame();
        changes += !(gm->IndRetingKiri->color == last);
        rightChanges += !(gm->IndRetingKanan->color == lastRight);
        last = gm->IndRetingKiri->color;
        lastRight = gm->IndRetingKanan->color;
    }
    EXPECT_EQ(changes, 0);
    EXPECT_GE(rightChanges, 4) << "the right icon blinks every 0.2 s";
}

TEST_F(Hud, HazardOverALeftSignalBlinksBothIcons) {
    gm->TombolLampuKiri();
    // Half a second in, the left routine is in its second lit half, so the hazard press meets a
    // routine that is still running and has to end by itself.
    Seconds(0.5);
    gm->TombolLampuHazard();
    EXPECT_FALSE(gm->isKiri);
    Seconds(0.45);  // the left routine is gone; both icons follow the hazard routine
    const Color grey(0.3f, 0.3f, 0.3f, 1);
    int yellowFrames = 0, greyFrames = 0, changes = 0;
    Color last = gm->IndRetingKiri->color;
    for (int i = 0; i < 60; ++i) {  // one second: two and a half periods
        Frame();
        // Compared in each frame, not just at the end: a left routine still alive would pull the
        // icons apart for some frames only.
        EXPECT_EQ(gm->IndRetingKiri->color, gm->IndRetingKanan->color);
        yellowFrames += gm->IndRetingKiri->color == gm->yellowColor;
        greyFrames += gm->IndRetingKiri->color == grey;
        changes += !(gm->IndRetingKiri->color == last);
        last = gm->IndRetingKiri->color;
    }
    // Rules out a third colour: each frame is either fully lit or the original grey.
    EXPECT_EQ(yellowFrames + greyFrames, 60);
    // The window holds five halves of 12 frames, so the lit count can lie between 24 and 36
    // depending on where in the period it starts. The 0.45 s wait above sets that phase; changing
    // it can break this check even when the halves are equal.
    EXPECT_NEAR(yellowFrames, 30, 3) << "equal halves";
    EXPECT_GE(changes, 4) << "both icons blink every 0.2 s";
}

// One button serves both ways: the first press takes the group's alpha to 0, the second back to 1.
TEST_F(Hud, HidingTheControlsTogglesTheGroupsOpacityOnly) {
    gm->SembunyiKontrol();
    EXPECT_FLOAT_EQ(gm->PanelSembunyi->alpha, 0);
    gm->SembunyiKontrol();
    EXPECT_FLOAT_EQ(gm->PanelSembunyi->alpha, 1);
}

TEST_F(Hud, VehicleWithoutWatchersSkipsTheirSteps) {
    // The watcher does report a station, so the hidden button shows that the manager reads through
    // its own pointer and skips the step when that is null, without logging an error.
    Player()->GetComponent<FuelManager>()->FuelPump = true;
    gm->fuelManager = nullptr;
    gm->pickupManager = nullptr;
    Frame();
    EXPECT_FALSE(gm->ButtonFuel->activeSelf());
    EXPECT_FALSE(gm->ButtonPickup->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace ew
