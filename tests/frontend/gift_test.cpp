// The menu's gifts: two presses, the 30-minute countdown with its stored end (also across
// midnight, days and restarts, on an injected clock), the refill, free money and its reward.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "frontend/gift_manager.h"
#include "frontend/menu_manager.h"
#include "platform/data/player_prefs.h"
#include "platform/services/ads/ad_network.h"
#include "platform/ui/text.h"
#include "scene/keuangan.h"
#include "support/game_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// 24 December 2026 at h:m:s, local time (the fixture runs in UTC).
system_clock::time_point At(int day, int h, int m, int s = 0) {
    // sys_days counts in UTC, so the result equals local time only while TZ is UTC. At(25, 0, 5)
    // is five minutes past midnight on the 25th.
    return sys_days{year{2026} / December / day} + hours{h} + minutes{m} + seconds{s};
}

// The store outlives a menu object, so a restart is played by building a new menu over the same
// keys. Time moves only when a test assigns `now`, apart from the frames the world runs.
class Gifts : public test::TestWorld {
public:
    // The process number keeps test processes that run side by side out of each other's directory.
    std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("ew_gifts_" + std::to_string(::getpid()));
    Scene* scene = nullptr;
    MenuManager* menu = nullptr;
    Text* clockText = nullptr;
    system_clock::time_point now = At(24, 10, 0);
    std::string oldTz;

    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) oldTz = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library read TZ again; setting the variable alone need not change the zone
        // in use.
        tzset();
        std::filesystem::create_directories(assets);
        test::InstallHeadlessGame(*world, assets.string());
        // The lambda reads `now` through the fixture, so assigning `now` moves the menu's time at
        // once. TearDown() clears the clock because the fixture does not outlive the test.
        MenuManager::clock = [this] { return now; };
        scene = world->CreateScene("Menu", false);
        world->SetActiveScene(scene);
        world->ActivateScene(scene);
        Keuangan::LoadCurrency();  // a fresh store is reset (and holds 3000) before the test's keys
    }
    void TearDown() override {
        MenuManager::clock = nullptr;
        if (oldTz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", oldTz.c_str(), 1);
        tzset();
        std::filesystem::remove_all(assets);
    }
    GameObject* Child(const char* name, GameObject* parent) {
        auto* g = new GameObject(name, scene);
        g->transform()->SetParent(parent->transform(), false);
        return g;
    }
    // A menu start (a new one each call: a restart of the application).
    MenuManager* StartMenu() {
        // The old menu goes before the new one is built, so two never count down together. The
        // stored keys are left alone, and they are what the new menu reads.
        if (menu) world->DestroyImmediate(menu->gameObject());
        auto* o = new GameObject("MenuManager", scene);
        // The scene is already active, so the fields below must be filled before Frame() runs the
        // menu's start and first update.
        menu = o->AddComponent<MenuManager>();
        menu->giftButton = Child("Gift", o);
        menu->giftPanel = Child("GiftPanel", o);
        // Hidden here, as is the warning further down, so that a test can tell when the menu shows
        // it.
        menu->giftPanel->SetActive(false);
        menu->giftNumber = Child("GiftNumber", o)->AddComponent<Text>();
        menu->tampilJam = Child("Jam", o);
        clockText = Child("JamText", menu->tampilJam.get())->AddComponent<Text>();
        menu->Shop = Child("Shop", o);
        menu->WarningConnection = Child("Warning", o);
        menu->WarningConnection->SetActive(false);
        Frame();
        return menu;
    }
    // Expects a counter of 2 and takes it to 0. The closing frame matters: the countdown is
    // started and stored by the update, not by the press.
    void SpendBoth() {
        menu->FreeMoney();
        menu->FreeMoney();
        Net().Abandon();  // the first show is closed at once, without the reward
        Frame();
    }
    AdNetwork& Net() { return *AdNetwork::Current(); }
};

TEST_F(Gifts, TwoPressesTheCountdownAndTheRefill) {
    StartMenu();
    EXPECT_EQ(menu->counter, 2);
    menu->FreeMoney();
    EXPECT_EQ(PlayerPrefs::GetInt("counter"), 1);
    EXPECT_EQ(menu->giftNumber->text, "1");
    menu->FreeMoney();
    EXPECT_EQ(menu->counter, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("counter"), 0);
    // The second press stores the counter but not the end time, which appears with the next frame.
    EXPECT_FALSE(PlayerPrefs::HasKey("TargetTime"));
    Frame();
    // The end is 10:30:00, stored as 37800 seconds into the day. The text runs one second ahead of
    // it: with 1800 s to go it reads 29:59.
    EXPECT_EQ(clockText->text, "29:59");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TargetTime"), 10 * 3600 + 30 * 60);
    Frame();
    EXPECT_FALSE(menu->giftButton->activeSelf());
    EXPECT_TRUE(menu->tampilJam->activeSelf());

    now += 1s;
    PlayerPrefs::SetFloat("TargetTime", 10 * 3600 + 30 * 60);  // written once: a rewrite would show
    Frame();
    EXPECT_EQ(clockText->text, "29:58");
    // Two seconds before 10:30:00 the text is 00:01. One second later it would be 00:00, and the
    // gifts return instead of that value being shown.
    now = At(24, 10, 29, 58);
    Frame();
    EXPECT_EQ(clockText->text, "00:01") << "the last value";
    EXPECT_EQ(menu->counter, 0);
    now = At(24, 10, 29, 59);  // 1799 s after the start
    Frame();
    EXPECT_EQ(menu->counter, 2);
    // The refill removes all three keys, so a restart finds neither a spent counter nor an old end
    // time.
    for (const char* key : {"TargetTime", "TargetDay", "counter"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    // The button and the clock swap places in the frame after the refill, just as they did after
    // the countdown began.
    Frame();
    EXPECT_TRUE(menu->giftButton->activeSelf());
    EXPECT_FALSE(menu->tampilJam->activeSelf());
    StartMenu();
    EXPECT_EQ(menu->counter, 2) << "no stored counter: a fresh start keeps 2";
}

TEST_F(Gifts, TheCountdownLastsThirtyRealMinutesAcrossMidnightDaysAndRestarts) {
    struct Case {
        const char* what;
        // The gifts are spent at `start`, and the application is started again at `look`.
        system_clock::time_point start, look;
        const char* clock;  // nullptr: the gifts are back
    };
    // A start at 23:45 ends at 00:15, so 00:05 leaves 600 s, shown as 09:59. At 22:10 a day later
    // the time of day is still before the 22:30 end, so only the stored day tells that it has
    // passed. With the clock set back to 9:00 the end would be 90 minutes off, and the countdown
    // starts anew at 29:59.
    const Case cases[] = {
        {"started at 23:45, at once", At(24, 23, 45), At(24, 23, 45), "29:59"},
        {"started at 23:45, after midnight", At(24, 23, 45), At(25, 0, 5), "09:59"},
        {"started at 23:45, ended", At(24, 23, 45), At(25, 0, 15), nullptr},
        {"started at 22:00, next morning", At(24, 22, 0), At(25, 8, 0), nullptr},
        {"started at 22:00, a day later", At(24, 22, 0), At(25, 22, 10), nullptr},
        {"restart ten minutes on", At(24, 10, 0), At(24, 10, 10), "19:59"},
        {"the device clock set back", At(24, 10, 0), At(24, 9, 0), "29:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs both gifts back and no old end time. The currency is loaded straight
        // after, so that the reset of an empty store happens before the gifts write their keys.
        PlayerPrefs::DeleteAll();
        Keuangan::LoadCurrency();
        now = c.start;
        StartMenu();
        SpendBoth();
        // Makes sure a countdown really began at `start`; otherwise a later counter of 2 would
        // prove nothing.
        ASSERT_EQ(clockText->text, "29:59");
        now = c.look;
        StartMenu();  // the application started again
        if (c.clock) {
            EXPECT_EQ(menu->counter, 0);
            EXPECT_EQ(clockText->text, c.clock);
        } else {
            EXPECT_EQ(menu->counter, 2);
            EXPECT_FALSE(PlayerPrefs::HasKey("counter"));
        }
    }
}

// Without "TargetDay" the time of day alone is ambiguous, and the nearest matching moment is
// taken, before or after now.
TEST_F(Gifts, KeysStoredWithoutADayAreReadAsTheNearestEnd) {
    struct Case {
        float target;
        system_clock::time_point look;
        const char* clock;
    };
    // 10:20 seen at 10:00 leaves 1200 s, or 19:59. 00:15 seen at 23:50 is 25 minutes ahead, or
    // 24:59. 22:30 seen at 8:00 lies 9.5 hours back but 14.5 hours ahead, so it counts as past and
    // the gifts return.
    const Case cases[] = {
        {10 * 3600 + 20 * 60, At(24, 10, 0), "19:59"},
        {15 * 60, At(24, 23, 50), "24:59"},            // ends after midnight
        {22 * 3600 + 30 * 60, At(25, 8, 0), nullptr},  // an earlier day's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        PlayerPrefs::SetInt("counter", 0);
        PlayerPrefs::SetFloat("TargetTime", c.target);
        // The menu of the case before may have stored a day, which would settle the question this
        // test asks.
        PlayerPrefs::DeleteKey("TargetDay");
        now = c.look;
        StartMenu();
        if (c.clock)
            EXPECT_EQ(clockText->text, c.clock);
        else
            EXPECT_EQ(menu->counter, 2);
    }
}

TEST_F(Gifts, BadStoredValuesAreLoggedAndMended) {
    PlayerPrefs::SetInt("counter", -3);
    // A time of day stays below 86400 seconds, so this value cannot be an end time. With the
    // counter mended to 0 and no usable end, the countdown begins again from its full length.
    PlayerPrefs::SetFloat("TargetTime", 1e9f);
    StartMenu();
    EXPECT_EQ(menu->counter, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("counter"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"counter\" -3"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"TargetTime\""));
    EXPECT_EQ(clockText->text, "29:59") << "a countdown started again";
}

TEST_F(Gifts, NoGiftLeftOffersNothing) {
    StartMenu();
    SpendBoth();
    // With an advertisement ready, the missing show can only come from the counter of 0.
    Seconds(1.5);  // a fresh rewarded advertisement has loaded
    menu->FreeMoney();
    EXPECT_EQ(menu->counter, 0);
    EXPECT_EQ(Net().CurrentShow(), nullptr);
}

TEST_F(Gifts, ARewardForMoneyIsExactly1000WhateverTheNetworkReports) {
    StartMenu();
    struct Case {
        double reported;
        // These set the flags that tell the handler what the reward is for. With both set, the
        // money is paid and the livery flag waits for a later reward; with livery alone it is
        // cleared and nothing is paid.
        bool money, livery;
        int added;
        bool liveryLeft;  // RewardedLivery still set afterwards
    };
    const Case cases[] = {
        {10, true, false, 1000, false}, {1000, true, false, 1000, false}, {5000, true, false, 1000, false},
        {-1, true, false, 1000, false}, {0, true, false, 1000, false},    {10, true, true, 1000, true},
        {10, false, false, 0, false},   {10, false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        PlayerPrefs::SetInt("Currency", 1200);  // written elsewhere since the last frame
        // The wallet differs from the store on purpose. Reloading first gives 1200 + 1000 = 2200,
        // while adding to this stale value would give 2500.
        Keuangan::currency = 1500;
        menu->Shop->SetActive(true);
        menu->RewardedMoney = c.money;
        menu->RewardedLivery = c.livery;
        // Called directly with a made-up reward, so the network plays no part and the reported
        // amount can be negative or zero.
        menu->HandleUserEarnedReward(Reward{"coins", c.reported});
        EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1200 + c.added) << "reloaded from the store, then added";
        EXPECT_FALSE(menu->Shop->activeSelf());
        EXPECT_FALSE(menu->RewardedMoney);
        EXPECT_EQ(menu->RewardedLivery, c.liveryLeft);
    }
    // The log keeps the amount the network reported, although the payment was 1000.
    EXPECT_TRUE(log.Contains("HandleUserEarnedReward 5000 coins"));
}

TEST_F(Gifts, WatchingTheAdvertisementPaysAndEveryCloseRequestsAFreshOne) {
    StartMenu();
    // A load takes a second, so after 1.5 s there is an advertisement to show.
    Seconds(1.5);
    const int before = PlayerPrefs::GetInt("Currency");
    auto first = menu->rewardedAd;
    menu->FreeMoney();
    Frame();
    ASSERT_NE(Net().CurrentShow(), nullptr);
    Net().Complete();
    // The reward and the close reach the menu through the frames, so neither the money nor the new
    // request is checked before them.
    Frames(2);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), before + 1000);
    EXPECT_NE(menu->rewardedAd, first) << "replaced after the close";

    Seconds(1.5);
    auto second = menu->rewardedAd;
    menu->FreeMoney();
    Frame();
    Net().Abandon();  // closed early: no reward, the gift stays spent
    Frames(2);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), before + 1000);
    EXPECT_EQ(menu->counter, 0);
    EXPECT_NE(menu->rewardedAd, second);
    // The flag must fall on an early close too, or a reward earned later for something else would
    // pay money.
    EXPECT_FALSE(menu->RewardedMoney);
}

TEST_F(Gifts, WithoutAnAdvertisementTheWarningShowsAndTheGiftIsSpent) {
    struct Case {
        const char* what;
        bool dropObject;  // no rewarded object at all
    };
    for (Case c : {Case{"not loaded yet", false}, Case{"no object", true}}) {
        SCOPED_TRACE(c.what);
        StartMenu();
        // Dropped after the start, because StartMenu() builds a new menu that would request one
        // again.
        if (c.dropObject) menu->rewardedAd = nullptr;
        menu->FreeMoney();  // at once: the load takes a second
        Frames(2);
        EXPECT_TRUE(menu->WarningConnection->activeSelf());
        EXPECT_EQ(menu->counter, 1);
        EXPECT_EQ(Net().CurrentShow(), nullptr);
        EXPECT_FALSE(menu->RewardedMoney) << "a later reward is not taken for this one";
        // Lets the next case start with 2 gifts; a stored 1 would be read by its menu and the
        // press would leave 0.
        PlayerPrefs::DeleteKey("counter");
    }
}

// Here opening the panel costs nothing and the counter stays at 2, unlike GiftManager, where
// opening takes a gift.
TEST_F(Gifts, TheGiftPanelOpensAndCloses) {
    StartMenu();
    menu->TombolGift();
    EXPECT_TRUE(menu->giftPanel->activeSelf());
    menu->TombolCancelGift();
    EXPECT_FALSE(menu->giftPanel->activeSelf());
    EXPECT_EQ(menu->counter, 2);
}

class GiftCounter : public test::TestWorld {};

TEST_F(GiftCounter, OpeningReservesAGiftAndCancellingGivesItBack) {
    auto* o = Make("Gifts");
    auto* g = o->AddComponent<GiftManager>();
    g->giftButton = Make("Button");
    g->giftPanel = Make("Panel");
    g->giftPanel->SetActive(false);
    g->giftNumber = Make("Number")->AddComponent<Text>();
    // Called by hand, after the fields are filled, because it writes the number into giftNumber.
    g->start();
    EXPECT_EQ(g->giftNumber->text, "2");
    g->TombolGift();
    g->TombolCancelGift();
    EXPECT_EQ(g->counter, 2);
    EXPECT_FALSE(g->giftPanel->activeSelf());
    EXPECT_TRUE(g->giftButton->activeSelf());
    // The counter goes from 2 to 1 and the button stays; the next opening takes it to 0 and hides
    // the button.
    g->TombolGift();
    EXPECT_TRUE(g->giftButton->activeSelf());
    g->TombolGift();
    EXPECT_EQ(g->counter, 0);
    EXPECT_EQ(g->giftNumber->text, "0");
    EXPECT_FALSE(g->giftButton->activeSelf()) << "opened twice from 2";
    // Cancelling raises the counter from 0 to 1, which is enough to bring the button back.
    g->TombolCancelGift();
    EXPECT_TRUE(g->giftButton->activeSelf());
}

}  // namespace
}  // namespace ew
