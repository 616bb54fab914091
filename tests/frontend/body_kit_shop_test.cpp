// The body-kit shop: what a vehicle copy shows when it starts, previews, purchases with their
// money test, ownership and selection per vehicle and kind, and the locks.
#include <gtest/gtest.h>

#include "garage_fixture.h"

namespace ew {
namespace {

using BodyKit = test::GarageWorld;

// Turns a list into flags that compare in one step. It reads each object's own flag, so an
// inactive parent makes no difference.
std::vector<bool> Active(const std::vector<Ref<GameObject>>& v) {
    std::vector<bool> out;
    for (auto& g : v) out.push_back(g->activeSelf());
    return out;
}

TEST_F(BodyKit, ACopyShowsTheStoredSelectionOfItsOwnVehicle) {
    struct Case {
        int car;
        int storedBumper, storedRims;  // -1: no key
        int bumper, rimSet;            // what the copy shows
    };
    // Vehicle 0 has no keys and falls back to item 0 of both kinds. Vehicle 1 shows what is
    // stored. Vehicle 2 stores rims 5, one past the last set, so no set is on and ShownSet gives
    // −1.
    const Case cases[] = {{0, -1, -1, 0, 0}, {1, 2, 3, 2, 3}, {2, 1, 5, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        // The keys start with the vehicle number, as in "1FrontBumperID". They must be stored
        // before the frame below, in which the copy starts and reads them.
        if (c.storedBumper >= 0) PlayerPrefs::SetInt(std::to_string(c.car) + "FrontBumperID", c.storedBumper);
        if (c.storedRims >= 0) PlayerPrefs::SetInt(std::to_string(c.car) + "RimsID", c.storedRims);
        GameObject* copy =
            world->Instantiate(templates[static_cast<size_t>(c.car)], Vector3(0, 0, 0), Quat::identity);
        world->ActivateScene(copy->scene());
        Frame();
        EXPECT_EQ(copy->GetComponent<T_FrontBumper>()->ShownItem(), c.bumper);
        // A rim id outside 0..4 shows no rims at all.
        EXPECT_EQ(copy->GetComponent<T_Rings>()->ShownSet(), c.rimSet);
        // The extra frame lets the destruction take effect before the next case makes its copy.
        world->Destroy(copy);
        Frame();
    }
}

TEST_F(BodyKit, RimSetsShowOneAtATimeAcrossAllWheels) {
    auto* rings = templates[0]->GetComponent<T_Rings>();
    rings->ShowOnly(2);
    // Each set holds two rims in the fixture, FL and FR, so set 2 must read {true, true} and the
    // others {false, false}.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Active(*rings->Set(k)), std::vector<bool>(2, k == 2)) << k;
    rings->SetRing(7, true);  // outside the sets: nothing changes
    EXPECT_EQ(rings->ShownSet(), 2);
}

TEST_F(BodyKit, AFirstRunOwnsItemZeroOnTheFirstTenVehiclesOnly) {
    Open();
    // The value 3 under "<vehicle>FrontBumper<item>" marks an item as owned. Vehicle 9 is granted
    // its item although the fixture has only four vehicles.
    for (int n : {0, 3, 9}) EXPECT_EQ(PlayerPrefs::GetInt(std::to_string(n) + "FrontBumper0"), 3) << n;
    EXPECT_FALSE(PlayerPrefs::HasKey("10FrontBumper0"));
    // An active lock means not owned: item 0 is free of its lock, items 1 and 2 keep theirs.
    EXPECT_EQ(Active(shop->FrontBumperLocks), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(shop->FrontBumperPriceTexts[2]->text, "2500");
}

struct PurchaseCase {
    const char* what;
    int money;
    bool bought;
};

TEST_F(BodyKit, APurchasePaysOwnsSelectsAndUnlocksOrNothingAtAll) {
    // Bumper 1 costs 1500 in the fixture, so 1500 and 1499 sit on the two sides of the money test.
    const PurchaseCase cases[] = {{"exactly the price", 1500, true},
                                  {"one above", 1501, true},
                                  {"one below", 1499, false},
                                  {"nothing", 0, false}};
    Open();
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The menu stays open across the cases, so the state is put back by hand. Without this the
        // second case would find the bumper already owned, and no purchase window would open.
        PlayerPrefs::DeleteKey("0FrontBumper1");
        PlayerPrefs::SetInt("0FrontBumperID", 0);
        shop->FrontBumperLocks[1]->SetActive(true);
        menu->Shop->SetActive(false);
        PlayerPrefs::SetInt("Currency", c.money);
        bumpers->SelectFrontBumper(1);  // a preview: the window opens, nothing is stored
        EXPECT_TRUE(shop->shopWindow->activeSelf());
        EXPECT_EQ(Shown()->GetComponent<T_FrontBumper>()->ShownItem(), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("0FrontBumperID"), 0);
        shop->BuyItem();
        EXPECT_FALSE(shop->shopWindow->activeSelf());
        // 1500 leaves 0 and 1501 leaves 1, while 1499 stays untouched.
        EXPECT_EQ(PlayerPrefs::GetInt("Currency"), c.bought ? c.money - 1500 : c.money);
        EXPECT_EQ(PlayerPrefs::GetInt("0FrontBumper1") == 3, c.bought);
        EXPECT_EQ(PlayerPrefs::GetInt("0FrontBumperID"), c.bought ? 1 : 0);
        EXPECT_EQ(shop->FrontBumperLocks[1]->activeSelf(), !c.bought);
        // The fixture uses the menu's Shop panel as the money offer window, so a refused purchase
        // opens it.
        EXPECT_EQ(menu->Shop->activeSelf(), !c.bought);
    }
}

TEST_F(BodyKit, OwnershipAndSelectionAreKeptPerVehicleAndKind) {
    PlayerPrefs::SetInt("Currency", 10000);
    Open();
    // Rims 3 cost 2000 of the 10000, so money cannot be the reason for a refusal.
    rims->SelectRing(3);
    shop->BuyItem();
    menu->NextCar();  // vehicle 1: rims 3 are not its own
    EXPECT_EQ(PlayerPrefs::GetInt("0Rims3"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("0RimsID"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("1Rims3"));
    EXPECT_FALSE(PlayerPrefs::HasKey("0FrontBumper3"));
    rims->SelectRing(3);
    EXPECT_TRUE(shop->shopWindow->activeSelf());
    EXPECT_EQ(shop->carID, 1);
    EXPECT_EQ(shop->itemType, ItemType::Rims);
    // Closing without buying keeps the stored choice: a fresh copy shows it.
    shop->ShowWindow(false);
    // Going away and back replaces the previewed copy with a new one. Vehicle 1 has no stored
    // rims, so it shows set 0, not the previewed 3.
    menu->PrevCar();
    menu->NextCar();
    EXPECT_EQ(Shown()->GetComponent<T_Rings>()->ShownSet(), 0);
    // An owned item is fitted at once, without the window.
    menu->PrevCar();
    rims->SelectRing(0);
    EXPECT_EQ(PlayerPrefs::GetInt("0RimsID"), 0);
    EXPECT_FALSE(shop->shopWindow->activeSelf());
}

TEST_F(BodyKit, LocksFollowTheVehicleOnShowWhenTheTabOpensAgain) {
    PlayerPrefs::SetInt("Currency", 10000);
    // With this key set before the menu opens, the first-run grant of item 0 does not happen.
    PlayerPrefs::SetInt("FirstRun", 3);
    PlayerPrefs::SetInt("1FrontBumper2", 3);
    Open();
    EXPECT_EQ(Active(shop->FrontBumperLocks),
              (std::vector<bool>{true, true, true}));  // vehicle 0 owns none here
    menu->NextCar();
    // Closing and reopening the tab makes it read ownership again, now for vehicle 1, whose item 2
    // was stored as owned above.
    bumpers->gameObject()->SetActive(false);
    bumpers->gameObject()->SetActive(true);
    EXPECT_EQ(Active(shop->FrontBumperLocks), (std::vector<bool>{true, true, false}));
}

TEST_F(BodyKit, TheShopReadsMoneyEarnedElsewhereBeforeItTestsAndPays) {
    PlayerPrefs::SetInt("Currency", 1000);
    Open();
    EXPECT_EQ(money->totalMoneyText->text, "1,000 $");
    // A shop that still went by the 1000 it read on opening would refuse the price of 1500.
    // Reading again gives 2000 − 1500 = 500.
    PlayerPrefs::SetInt("Currency", 2000);  // a reward paid while the shop is open
    bumpers->SelectFrontBumper(1);
    shop->BuyItem();
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 500);
    EXPECT_EQ(money->totalMoneyText->text, "500 $");
}

TEST_F(BodyKit, MoneyTextUsesGroupsFromFiftyOne) {
    // 51 and 50 lie on either side of the formatting limit, −20 must keep its sign, and 1234567
    // needs two separators.
    const std::pair<int, const char*> cases[] = {{3000, "3,000 $"}, {51, "51 $"},   {50, "50 $"},
                                                 {0, "0 $"},        {-20, "-20 $"}, {1234567, "1,234,567 $"}};
    for (auto [amount, text] : cases) EXPECT_EQ(T_Money::MoneyText(amount), text) << amount;
}

TEST_F(BodyKit, ASceneFaultInTheItemIndexPaysNothing) {
    PlayerPrefs::SetInt("Currency", 10000);
    Open();
    // Sets the item directly, past the tabs. The fixture has three bumper prices, so index 9 is
    // outside the list, and 10000 would cover any of them: only the missing price can stop the
    // payment.
    shop->itemType = ItemType::FrontBumper;
    shop->itemID = 9;
    shop->BuyItem();
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 10000);
    EXPECT_FALSE(PlayerPrefs::HasKey("0FrontBumper9"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no price for item 9"));
}

}  // namespace
}  // namespace ew
