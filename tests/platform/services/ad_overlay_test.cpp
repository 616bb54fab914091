// The house-advertisement overlay driven through the UI's event system with injected touches:
// when it may be closed, what rewarded kinds give for an early close, what it shows, and that
// it owns the screen (game time stopped, game controls under it unreachable).
#include "platform/services/ads/ad_overlay.h"

#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/data/asset.h"
#include "platform/render/texture2d.h"
#include "platform/services/ads/ad_network.h"
#include "platform/services/ads/interstitial_ad.h"
#include "platform/services/ads/rewarded_ad.h"
#include "platform/services/install_services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace ew {
namespace {

// Puts an advertisement through loading, showing and closing, and reads the overlay back from
// named scene objects: whether they are active, their text and where their centre lies. The show
// helpers hook the callbacks, load the ad, finish the pending load, run a frame and then show it,
// so a test starts with the panel already up. Callbacks append to one shared event list, which
// lets the tests check their order as well as their presence. Frames must run between an action
// and its check, because taps and network changes are read back after the next frame.
class Overlay : public test::UiFixture {
public:
    // Member initializers run before SetUp(), so the base fixture has to have `world` ready when
    // its constructor returns.
    AdNetwork& net = InstallServices(*world);
    std::vector<std::string> events;

    GameObject* Obj(std::string_view name) { return GameObject::Find(name); }
    // A missing object and one switched off through a parent both count as not shown; a false
    // result does not tell which.
    bool Shown(std::string_view name) {
        GameObject* g = Obj(name);
        return g && g->activeInHierarchy();
    }
    // A missing object or Text component records a failure but lets the test run on with an empty
    // result.
    std::string TextOf(std::string_view name) {
        GameObject* g = Obj(name);
        Text* t = g ? g->GetComponent<Text>() : nullptr;
        if (!t) ADD_FAILURE() << "no text " << name;
        return t ? t->text : std::string();
    }
    // Find's result is used unchecked, so the named object must exist and have a RectTransform.
    Vector2 CenterOf(std::string_view name) {
        return Obj(name)->GetComponent<RectTransform>()->ScreenCenter();
    }

    // Two tests drop the returned pointer while the panel is up, so they also rely on the show
    // outliving the caller's reference.
    std::shared_ptr<InterstitialAd> ShowInterstitial() {
        auto a = InterstitialAd::Create("unit-i");
        a->OnDismissed = [this] { events.push_back("dismissed"); };
        a->LoadAd({});
        net.FinishPendingLoads();
        Frame();
        a->Show();
        Frame();
        return a;
    }
    std::shared_ptr<RewardedAd> ShowRewarded() {
        auto a = RewardedAd::Create("unit-r");
        a->OnDismissed = [this] { events.push_back("dismissed"); };
        // The reward type goes into the event text, so a reward of another type fails the
        // comparison too.
        a->OnUserEarnedReward = [this](const Reward& r) { events.push_back("reward " + r.type); };
        a->LoadAd({});
        net.FinishPendingLoads();
        Frame();
        a->Show();
        Frame();
        return a;
    }
};

TEST_F(Overlay, InterstitialClosesOnlyAfterItsFiveSeconds) {
    EXPECT_FALSE(Shown("Ad Panel"));
    auto ad = ShowInterstitial();
    ASSERT_TRUE(Shown("Ad Panel"));
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Shown("Ad Countdown"));
    EXPECT_FALSE(Shown("Ad Close"));
    EXPECT_FALSE(Shown("Ad Reward Row"));
    EXPECT_EQ(TextOf("Ad Countdown Text"), "5");

    // The corner where the close button will be does nothing while the countdown runs; the
    // countdown runs on real time although game time has stopped.
    const Vector2 corner = CenterOf("Ad Countdown");
    const float gameTime = Time::time;
    // After 4.5 of the 5 seconds half a second is left and the label reads "1", so the remaining
    // time is rounded up.
    Seconds(4.5);
    EXPECT_EQ(Time::time, gameTime);
    EXPECT_EQ(TextOf("Ad Countdown Text"), "1");
    Tap(corner);
    EXPECT_TRUE(Shown("Ad Panel"));
    ASSERT_NE(net.CurrentShow(), nullptr);
    EXPECT_TRUE(events.empty());

    // 4.5 + 0.6 = 5.1 seconds, just past the end of the countdown.
    Seconds(0.6);
    ASSERT_TRUE(Shown("Ad Close"));
    EXPECT_FALSE(Shown("Ad Countdown"));
    // The button takes the countdown's place, which is what makes the earlier tap on that corner a
    // real attempt to close.
    EXPECT_NEAR(CenterOf("Ad Close").x, corner.x, 1.0f);
    Tap(CenterOf("Ad Close"));
    Frame();
    EXPECT_EQ(net.CurrentShow(), nullptr);
    EXPECT_FALSE(Shown("Ad Panel"));
    EXPECT_EQ(events, std::vector<std::string>{"dismissed"});
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// The reward takes 10 seconds: a wait of 6 leaves "Reward in 4 s", and 10.2 is just past the end.
// When it is earned, the reward event must come before the dismissal.
TEST_F(Overlay, RewardedEarlyCloseGivesNoRewardAndWaitingEarnsIt) {
    struct Case {
        const char* what;
        double wait;         // s before closing
        const char* button;  // what the player taps
        const char* status;  // reward line just before the tap
        std::vector<std::string> events;
    } cases[] = {
        {"closed at once", 0.0, "Ad Close Early", "Reward in 10 s", {"dismissed"}},
        {"closed at 6 s", 6.0, "Ad Close Early", "Reward in 4 s", {"dismissed"}},
        {"watched to the end", 10.2, "Ad Close", "Reward earned!", {"reward coins", "dismissed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is shared by the three cases, so events of the previous show must go first.
        events.clear();
        auto ad = ShowRewarded();
        ASSERT_TRUE(Shown("Ad Panel"));
        if (c.wait > 0) Seconds(c.wait);
        EXPECT_EQ(TextOf("Ad Reward Status"), c.status);
        // The early-close button and the countdown belong to the unearned state, the normal close
        // button to the earned one.
        const bool earned = std::string(c.button) == "Ad Close";
        EXPECT_EQ(Shown("Ad Close Early"), !earned);
        EXPECT_EQ(Shown("Ad Close"), earned);
        EXPECT_EQ(Shown("Ad Countdown"), !earned);
        ASSERT_TRUE(Shown(c.button));
        Tap(CenterOf(c.button));
        Frame();
        EXPECT_EQ(net.CurrentShow(), nullptr);
        EXPECT_FALSE(Shown("Ad Panel"));
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(Overlay, ShowsTheHouseAdvertisementWithOrWithoutItsPicture) {
    auto tex = std::make_unique<Texture2D>(64, 32);
    // Registering the texture under this path lets the second case find its picture without a file
    // on disk.
    Assets::Add("test/overlay_bus.png", std::move(tex));
    // The kicker follows from whether a picture is named, not whether it loads: the lost picture
    // still reads "NEW IN THE GARAGE", but falls back to the drawn art and logs a warning.
    struct Case {
        HouseAd ad;
        bool picture;
        const char* kicker;
        bool warns;
    } cases[] = {
        {{"Fuel up early", "Stations line every road.", ""}, false, "DRIVER'S TIP", false},
        {{"The Double Decker", "Now in the garage.", "test/overlay_bus.png"},
         true,
         "NEW IN THE GARAGE",
         false},
        {{"Lost picture", "Shown without it.", "test/no_such_picture.png"}, false, "NEW IN THE GARAGE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ad.title);
        log.Clear();
        // With a single entry in the list there is no doubt which advertisement is shown.
        net.SetHouseAds({c.ad});
        ShowInterstitial();
        EXPECT_EQ(TextOf("Ad Title"), c.ad.title);
        EXPECT_EQ(TextOf("Ad Text"), c.ad.text);
        EXPECT_EQ(TextOf("Ad Kicker"), c.kicker);
        EXPECT_EQ(Shown("Ad Picture"), c.picture);
        EXPECT_EQ(Shown("Ad Art"), !c.picture);  // the drawn bus stands in
        if (c.picture) {
            EXPECT_NE(Obj("Ad Picture")->GetComponent<Image>()->sprite.get(), nullptr);
        }
        EXPECT_EQ(log.Count(LogLevel::Warning) > 0, c.warns);
        // Ends the show without waiting out the countdown, so the next case can start its own.
        net.Abandon();
        Frame();
        EXPECT_FALSE(Shown("Ad Panel"));
    }
}

TEST_F(Overlay, CoversTheGameAndOutlivesSceneChanges) {
    // A game button filling the screen on an ordinary canvas.
    Canvas* game = MakeCanvas("Game Canvas", 100);
    Button* b = MakeElement<Image>("Game Button", game, {0, 0}, {0, 0}, {0, 0}, {1, 1})
                    ->gameObject()
                    ->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&](const ArgValue&) { ++clicks; });
    // This first click proves that such a button can be reached; without it, an unchanged count
    // later would prove nothing.
    Tap({960, 540});
    ASSERT_EQ(clicks, 1);

    // A new scene replaces the one the overlay was installed beside.
    Scene* old = world->activeScene();
    Scene* next = world->CreateScene("Next");
    world->SetActiveScene(next);
    world->UnloadScene(old);
    Frame();
    EXPECT_EQ(InstallServices(*world).CurrentShow(), nullptr);  // installing again adds nothing
    int overlays = 0;
    // The overlay sits on a root object of the scene that survives scene changes, so a second
    // install would show up here as a second root.
    for (GameObject* g : world->dontDestroyScene()->GetRootGameObjects())
        overlays += g->GetComponent<AdOverlay>() != nullptr;
    EXPECT_EQ(overlays, 1);

    Canvas* game2 = MakeCanvas("Game Canvas 2", 1000);
    Button* b2 = MakeElement<Image>("Game Button 2", game2, {0, 0}, {0, 0}, {0, 0}, {1, 1})
                     ->gameObject()
                     ->AddComponent<Button>();
    b2->onClick.AddListener([&](const ArgValue&) { ++clicks; });
    ShowInterstitial();
    ASSERT_TRUE(Shown("Ad Panel"));
    // The centre and two points 20 pixels in from opposite corners: the cover has to span the
    // screen, not just the panel.
    for (Vector2 p : {Vector2{960, 540}, Vector2{20, 20}, Vector2{1900, 1060}}) Tap(p);
    EXPECT_EQ(clicks, 1);
    net.Complete();
    Frame();
    // The same button takes the tap once the show has ended, so it was the overlay that blocked it
    // before.
    Tap({960, 540});
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace ew
