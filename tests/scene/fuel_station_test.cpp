// Refuelling at a station: the vehicle's watcher sees the "POM" zone, the HUD shows the button,
// the price is the missing fuel of a 150-unit tank, rounded up when paid.
#include "game_scene_fixture.h"
#include "platform/data/player_prefs.h"
#include "scene/fuel_manager.h"
#include "scene/fuel_system.h"
#include "scene/keuangan.h"

namespace ew {
namespace {

class Station : public test::GameScene {
public:
    FuelSystem* fuel = nullptr;
    GameObject *zone = nullptr, *shop = nullptr;

    void SetUp() override {
        WriteChunk(1);
        Build({100, 200, 300, 400, 500, 600, 700, 800});
        Scene* play = world->FindScene("Play");
        gm->ButtonFuel = new GameObject("ButtonFuel", play);
        gm->ButtonFuel->SetActive(false);
        gm->Shop = shop = new GameObject("Shop", play);
        shop->SetActive(false);
        fuel = (new GameObject("Fuel", play))->AddComponent<FuelSystem>();
        gm->fuelSystem = fuel;
        gm->Vehicle[0]->AddComponent<FuelManager>();
        zone = new GameObject("POM", play);
        zone->SetTag("POM");
        zone->transform()->SetPosition({100, 1, 0});
        auto* box = zone->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {16, 3, 10};
        PlayerPrefs::SetInt("Currency", 500);
        Go();
        Frames(5);
    }
};

TEST_F(Station, TheZoneShowsTheButtonAndThePriceIsTheMissingFuelRoundedUp) {
    auto* watcher = Player()->GetComponent<FuelManager>();
    ASSERT_TRUE(watcher->FuelPump);
    EXPECT_EQ(watcher->Tanda.get(), zone);
    EXPECT_TRUE(gm->ButtonFuel->activeSelf());
    EXPECT_EQ(gm->Tanda.get(), zone);

    struct Case {
        float fuelLeft;
        int wallet;
        bool paid;
        int after;
    } cases[] = {
        {37.2f, 112, false, 112},  // 112.8 is more than 112: the shop opens, nothing changes
        {37.2f, 113, true, 0},     // 113 covers it and 113 is taken
        {150, 0, true, 0},         // a full tank costs nothing and still uses the marker
        {0, 150, true, 0},
    };
    for (const Case& c : cases) {
        zone->transform()->SetPosition({100, 1, 0});
        shop->SetActive(false);
        PlayerPrefs::SetInt("Currency", c.wallet);
        fuel->current = c.fuelLeft;
        Frames(3);
        ASSERT_EQ(gm->Tanda.get(), zone);
        gm->TombolIsiBBM();
        Frame();
        EXPECT_EQ(PlayerPrefs::GetInt("Currency"), c.after) << c.fuelLeft << " with " << c.wallet;
        EXPECT_EQ(Keuangan::currency, c.after);
        EXPECT_EQ(shop->activeSelf(), !c.paid);
        EXPECT_NEAR(fuel->current, c.paid ? 150.0f : c.fuelLeft, 0.01f);
        EXPECT_FLOAT_EQ(zone->transform()->Position().y, c.paid ? -9.0f : 1.0f)
            << "the marker moves 10 down when used";
    }
    // The moved zone no longer touches the vehicle: the button goes.
    Frames(5);
    EXPECT_FALSE(watcher->FuelPump);
    EXPECT_FALSE(gm->ButtonFuel->activeSelf());
}

TEST_F(Station, TheMarkerSinksAlongItsOwnUpAxis) {
    zone->transform()->SetPosition({100, 1, 0});
    zone->transform()->SetRotation(Quat::Euler(0, 0, 90));  // its up points to -x
    Frames(3);
    fuel->current = 140;
    PlayerPrefs::SetInt("Currency", 100);
    Frame();
    gm->TombolIsiBBM();
    Vector3 p = zone->transform()->Position();
    EXPECT_NEAR(p.x, 110, 1e-3f);
    EXPECT_NEAR(p.y, 1, 1e-3f);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 90);
}

TEST_F(Station, UnlimitedFuelAsksForTheRewardedAdvertisementOrWarns) {
    Scene* play = world->FindScene("Play");
    gm->WarningConnection = new GameObject("WarningConnection", play);
    gm->WarningConnection->SetActive(false);
    ASSERT_TRUE(gm->rewardedAd) << "the scene start requests one";
    gm->TombolUnlimitedBBM();
    EXPECT_TRUE(gm->rewardedfuelunlimited);
    EXPECT_FALSE(gm->WarningConnection->activeSelf());
    gm->rewardedfuelunlimited = false;
    gm->rewardedAd.reset();
    gm->TombolUnlimitedBBM();
    EXPECT_FALSE(gm->rewardedfuelunlimited);
    EXPECT_TRUE(gm->WarningConnection->activeSelf());
}

}  // namespace
}  // namespace ew
