// The garage: stepping through the catalogue, buying and selecting vehicles, the reset with its
// confirmation, and the settings marks.
#include <gtest/gtest.h>

#include "garage_fixture.h"
#include "platform/core/world.h"
#include "scene/keuangan.h"

namespace ew {
namespace {

using Garage = test::GarageWorld;

// No key is written before Open(), so the checks cover what an empty store leads to: 3000 in
// "Currency", and vehicle 0 offered with Play instead of Buy.
TEST_F(Garage, AFreshStoreStartsOnVehicleZeroOwnedWithItsName) {
    Open();
    EXPECT_EQ(menu->ID, 0);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetComponent<VehicleView>()->carID, 0);
    EXPECT_EQ(menu->vehicleNameText->text, "Vehicle 0");
    EXPECT_TRUE(menu->Play->activeSelf());
    EXPECT_FALSE(menu->Buy->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 3000);
}

// The ID is clamped to 0 and 3, yet a step against an end still replaces the shown copy. The
// stored CarID of 3 makes the menu open on the last vehicle.
TEST_F(Garage, StepsStopAtTheEndsButAlwaysPlaceAFreshCopy) {
    PlayerPrefs::SetInt("Currency", 3000);
    PlayerPrefs::SetInt("CarID", 3);
    Open();
    EXPECT_EQ(menu->ID, 3);
    EXPECT_EQ(menu->vehiclePriceText->text, "150,000");
    // Kept for an address comparison and not dereferenced, because the step below replaces this
    // copy.
    GameObject* before = Shown();
    menu->NextCar();
    EXPECT_EQ(menu->ID, 3);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_NE(Shown(), before);  // a new copy in the same frame
    Frame();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    // From 3 the ID runs 2, 1, 0, 0, 0, so two steps push against the lower end. All five happen
    // without a frame between them, and after the next frame one vehicle must remain.
    for (int i = 0; i < 5; ++i) menu->PrevCar();
    EXPECT_EQ(menu->ID, 0);
    EXPECT_EQ(Shown()->GetComponent<VehicleView>()->carID, 0);
    Frame();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
}

TEST_F(Garage, AnExistingShowroomVehicleIsNotDoubled) {
    // Placed before Open(), so the menu finds a vehicle already standing there. One object tagged
    // "Player" must be left after its start.
    world->Instantiate(templates[2], Vector3(0, 0, 0), Quat::identity);
    Open();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
}

// Vehicle 2 costs 2500.
struct BuyCase {
    const char* what;
    // The counter is the number of gifts left. It decides which panel a refused purchase shows: 2
    // leads to Shop, 0 to the warning.
    int money, counter;
    bool bought;
    const char* panel;  // shown instead, when not bought
};

TEST_F(Garage, BuyingTestsThePriceAgainstTheStoredMoney) {
    const BuyCase cases[] = {
        {"exactly the price", 2500, 2, true, nullptr},
        {"one above", 2501, 2, true, nullptr},
        {"one below with a gift left", 2499, 2, false, "Shop"},
        {"one below without gifts", 2499, 0, false, "Warning"},
    };
    PlayerPrefs::SetInt("Currency", 2500);
    Open();
    menu->NextCar();
    menu->NextCar();
    ASSERT_EQ(menu->ID, 2);
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the purchase of the previous case, since all the cases share one store and one
        // menu.
        PlayerPrefs::DeleteKey("Car2");
        menu->PrevCar(), menu->NextCar();  // the buttons come back from the store
        PlayerPrefs::SetInt("Currency", c.money);
        Frame();  // the menu's wallet follows the store
        // Set after the frame and directly on the menu, so BuyCar() sees exactly this number of
        // gifts. Both panels are hidden next, because a panel left open by an earlier case would
        // pass for this one's.
        menu->counter = c.counter;
        menu->Shop->SetActive(false);
        menu->warningPanel->SetActive(false);
        menu->BuyCar();
        EXPECT_EQ(PlayerPrefs::GetInt("Car2") == 3, c.bought);
        // A purchase at 2500 leaves 0 and one at 2501 leaves 1, while a refused one at 2499 must
        // leave the money untouched.
        EXPECT_EQ(PlayerPrefs::GetInt("Currency"), c.bought ? c.money - 2500 : c.money);
        EXPECT_EQ(menu->Play->activeSelf(), c.bought);
        EXPECT_EQ(menu->Buy->activeSelf(), !c.bought);
        // The null test comes first because a std::string must not be built from the null panel of
        // a successful purchase.
        EXPECT_EQ(menu->Shop->activeSelf(), c.panel && std::string(c.panel) == "Shop");
        EXPECT_EQ(menu->warningPanel->activeSelf(), c.panel && std::string(c.panel) == "Warning");
    }
}

// Car1 holds 1, which is not zero but still does not count as owned. Vehicle 0 is owned without
// the test storing anything for it, and vehicle 3 has no key from the test.
TEST_F(Garage, OwnershipIsTheValueThreeOnlyPerVehicle) {
    PlayerPrefs::SetInt("Currency", 3000);
    PlayerPrefs::SetInt("Car1", 1);
    PlayerPrefs::SetInt("Car2", 3);
    Open();
    const bool owned[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu->Play->activeSelf(), owned[i]);
        EXPECT_EQ(menu->Buy->activeSelf(), !owned[i]);
        EXPECT_EQ(menu->ownedMark->activeSelf(), owned[i]);
        // After the last check this step stays on vehicle 3, which changes nothing for the test.
        menu->NextCar();
    }
}

TEST_F(Garage, APurchaseSurvivesARestartOfTheStoreWithTheMoneyTaken) {
    // A store on disk replaces the one in use, so closing and opening it again acts as a restart.
    const auto file = assets / "prefs.sqlite3";
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file.string()));
    PlayerPrefs::SetInt("Currency", 50000);
    Open();
    menu->NextCar();
    // Vehicle 1 costs 45000, so 50000 falls to 5000. The store is closed straight after the
    // purchase, without a frame, so BuyCar() itself must have written both values.
    menu->BuyCar();
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("Car1"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 5000);
    PlayerPrefs::Close();
    PlayerPrefs::OpenInMemory();
}

TEST_F(Garage, APaymentUsesTheStoredMoneyEvenWhenTheWalletIsBehind) {
    PlayerPrefs::SetInt("Currency", 3000);
    Open();
    menu->NextCar();
    menu->NextCar();
    // The body-kit shop pays into the store directly; the wallet catches up only next frame.
    PlayerPrefs::SetInt("Currency", 2600);
    // No frame has passed, so the wallet still stands at 3000. Paying from the store gives 2600 -
    // 2500 = 100; paying from the wallet would leave 500.
    menu->BuyCar();
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("Car2"), 3);
}

TEST_F(Garage, SelectingStoresTheVehicleAndOpensTheRoute) {
    PlayerPrefs::SetInt("Currency", 3000);
    Open();
    menu->NextCar();
    menu->SelectCar();
    EXPECT_EQ(PlayerPrefs::GetInt("CarID"), 1);  // ownership is not tested
    EXPECT_TRUE(menu->CanvasMap->activeSelf());
}

TEST_F(Garage, HapusAsksFirstAndOnlyTheConfirmationWipesTheStore) {
    PlayerPrefs::SetInt("Currency", 12345);
    PlayerPrefs::SetInt("Car2", 3);
    Open();
    menu->AskHapus();
    EXPECT_TRUE(menu->hapusConfirm->activeSelf());
    menu->CancelHapus();
    EXPECT_FALSE(menu->hapusConfirm->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 12345);
    EXPECT_EQ(PlayerPrefs::GetInt("Car2"), 3);
    // The second round confirms instead of cancelling, so the same stored values that survived
    // above must now go.
    menu->AskHapus();
    menu->Hapus();
    EXPECT_FALSE(menu->hapusConfirm->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey("Car2"));
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstRun"));
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 3000);
    // Hapus() refreshes the text itself, as no frame runs between the call and this check.
    EXPECT_EQ(menu->Uang->text, "3,000");
}

TEST_F(Garage, TheChosenSettingIsMarkedAndAnEmptyStoreMarksTheDefaults) {
    // The rows must be filled before Open(), because the menu sets its first marks while it
    // starts.
    for (auto* row : {&menu->steeringChoices, &menu->graphicChoices, &menu->trafficChoices})
        for (int i = 0; i < 3; ++i) row->emplace_back(new GameObject("Mark", scene));
    // Turns a row into a list of flags, so that one comparison proves both that the right mark is
    // on and that the other two are off.
    auto marked = [](const std::vector<Ref<GameObject>>& row) {
        std::vector<bool> v;
        for (auto& m : row) v.push_back(m->activeSelf());
        return v;
    };
    PlayerPrefs::SetString("Traffic", "Fast");  // not a value: plays, and shows, as the default
    Open();
    EXPECT_EQ(marked(menu->steeringChoices), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(marked(menu->graphicChoices), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(marked(menu->trafficChoices), (std::vector<bool>{false, true, false}));
    // Each call moves the mark in its own row at once, without a frame: steering from the third to
    // the second, graphics from the second to the third, traffic from the second to the first.
    menu->KontrolTilt();
    menu->GraphicHigh();
    menu->TrafficLow();
    EXPECT_EQ(marked(menu->steeringChoices), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(marked(menu->graphicChoices), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(marked(menu->trafficChoices), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace ew
