// The simulated ad network: callback order per kind and outcome, timing, pausing, validity.
#include "platform/services/ads/ad_network.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "platform/services/ads/app_open_ad.h"
#include "platform/services/ads/interstitial_ad.h"
#include "platform/services/ads/rewarded_ad.h"
#include "platform/services/ads/rewarded_interstitial_ad.h"
#include "support/test_world.h"

namespace ew {
namespace {

using V = std::vector<std::string>;
using namespace std::chrono_literals;

// Drives ads of four kinds through one simulated network and checks which callbacks arrive, in
// what order and when. Handlers don't assert anything themselves: they append a line of text to
// events, and the test compares that list after moving the world on with Frame or Seconds.
// Handlers run while the world is stepped, so a test has to step it between a request and the
// check. The same network object holds the simulation settings, the clock and the current show,
// which tests change directly to force an outcome.
class Ads : public test::TestWorld {
public:
    AdNetwork* net = nullptr;
    V events;
    void SetUp() override {
        AdSimulation sim;  // 1 s load, online, always filled
        // The ads below are created without being handed this pointer, so the service has to be in
        // the world before a test makes its first ad.
        net = &world->AddService<AdNetwork>(*world, sim);
    }
    void Rec(std::string e) { events.push_back(std::move(e)); }
    // Sets only the handlers that belong to the shared base type. Load and reward handlers differ
    // per kind and are set in LoadAndShow. It has to run before the world is stepped after Show,
    // or the first show events go unrecorded.
    void Subscribe(FullScreenAd& ad) {
        ad.OnPresented = [this] { Rec("presented"); };
        ad.OnImpressionRecorded = [this] { Rec("impression"); };
        ad.OnPaid = [this](const AdValue& v) { Rec("paid " + v.currencyCode); };
        ad.OnDismissed = [this] { Rec("dismissed"); };
        ad.OnFailedToPresent = [this](const AdError& e) { Rec("failed: " + e.message); };
    }
    std::string RewardText(const Reward& r) {
        // The cast drops any fraction, so ten coins read as "reward coins 10" and match the
        // expected lists exactly.
        return "reward " + r.type + " " + std::to_string(int(r.amount));
    }

    // Loads one ad of `kind` (answer after 1 s), shows it and returns the object.
    std::shared_ptr<FullScreenAd> LoadAndShow(AdKind kind, bool show = true) {
        std::shared_ptr<FullScreenAd> ad;
        switch (kind) {
            case AdKind::Interstitial: {
                auto a = InterstitialAd::Create("unit-i");
                a->OnAdLoaded = [this] { Rec("loaded"); };
                a->OnAdFailedToLoad = [this](const AdError& e) { Rec("load failed: " + e.message); };
                Subscribe(*a);
                a->LoadAd({});
                // Matches the default load delay of 1 s, so the answer is in before Show is
                // called. A test that raises loadDelay can't use this helper unchanged.
                Seconds(1.0);
                // Called even when the load failed. That is why the offline rows for this kind and
                // for Rewarded expect a second line, "The ad is not ready."
                if (show) a->Show();
                ad = a;
                break;
            }
            case AdKind::Rewarded: {
                auto a = RewardedAd::Create("unit-r");
                a->OnAdLoaded = [this] { Rec("loaded"); };
                a->OnAdFailedToLoad = [this](const AdError& e) { Rec("load failed: " + e.message); };
                a->OnUserEarnedReward = [this](const Reward& r) { Rec(RewardText(r)); };
                Subscribe(*a);
                a->LoadAd({});
                Seconds(1.0);
                if (show) a->Show();
                ad = a;
                break;
            }
            case AdKind::RewardedInterstitial: {
                std::shared_ptr<RewardedInterstitialAd> got;
                // This kind has no object until the answer comes, so the handlers can only be
                // attached afterwards. The lambda writes to the local got by reference, which
                // means the answer must arrive during the Seconds call below, while got still
                // exists.
                RewardedInterstitialAd::Load(
                    "unit-ri", AdRequest{}.AddKeyword("bus"),
                    [&](std::shared_ptr<RewardedInterstitialAd> a, const AdError* e) {
                        Rec(e ? "load failed: " + e->message : "loaded");
                        got = std::move(a);
                    });
                Seconds(1.0);
                // A failed load hands over no ad, so nothing is shown and the offline row has just
                // the one load failure.
                if (got) {
                    Subscribe(*got);
                    // The reward handler is passed to Show here, whereas a RewardedAd keeps it as
                    // a member set before loading.
                    if (show) got->Show([this](const Reward& r) { Rec(RewardText(r)); });
                }
                ad = got;
                break;
            }
            case AdKind::AppOpen: {
                std::shared_ptr<AppOpenAd> got;
                AppOpenAd::Load("unit-ao", AdOrientation::LandscapeLeft, {},
                                [&](std::shared_ptr<AppOpenAd> a, const AdError* e) {
                                    Rec(e ? "load failed: " + e->message : "loaded");
                                    got = std::move(a);
                                });
                Seconds(1.0);
                if (got) {
                    Subscribe(*got);
                    if (show) got->Show();
                }
                ad = got;
                break;
            }
        }
        // Callers must keep the result for as long as they expect events, because those of an ad
        // nobody holds are dropped. It is null when a callback load failed.
        return ad;
    }
};

// Complete and Abandon end a running show, Fail makes the show itself fail, and Offline already
// stops the load.
enum class Outcome { Complete, Abandon, Fail, Offline };

// Runs four kinds against four outcomes. Complete and Abandon differ only for the two rewarded
// kinds, where the reward line comes before "dismissed" and is absent after Abandon.
TEST_F(Ads, CallbackOrderForEveryKindAndOutcome) {
    const V shown = {"loaded", "presented", "impression", "paid USD"};
    // Takes the list by value, so the rows can all extend shown without changing it for the next
    // one.
    auto with = [](V v, std::initializer_list<const char*> more) {
        for (auto* m : more) v.push_back(m);
        return v;
    };
    struct Case {
        AdKind kind;
        Outcome outcome;
        V expected;
    };
    const char* offline = "load failed: Network error: the ad network is offline.";
    const char* failed = "failed: The ad failed to present.";
    std::vector<Case> cases = {
        {AdKind::Interstitial, Outcome::Complete, with(shown, {"dismissed"})},
        {AdKind::Interstitial, Outcome::Abandon, with(shown, {"dismissed"})},
        {AdKind::Interstitial, Outcome::Fail, {"loaded", failed}},
        // the game shows an interstitial only when loaded; forced, it fails as not ready
        {AdKind::Interstitial, Outcome::Offline, {offline, "failed: The ad is not ready."}},
        {AdKind::Rewarded, Outcome::Complete, with(shown, {"reward coins 10", "dismissed"})},
        {AdKind::Rewarded, Outcome::Abandon, with(shown, {"dismissed"})},
        {AdKind::Rewarded, Outcome::Fail, {"loaded", failed}},
        // shown while not loaded: no reward and no close, just the failure event
        {AdKind::Rewarded, Outcome::Offline, {offline, "failed: The ad is not ready."}},
        {AdKind::RewardedInterstitial, Outcome::Complete, with(shown, {"reward coins 10", "dismissed"})},
        {AdKind::RewardedInterstitial, Outcome::Abandon, with(shown, {"dismissed"})},
        {AdKind::RewardedInterstitial, Outcome::Fail, {"loaded", failed}},
        {AdKind::RewardedInterstitial, Outcome::Offline, {offline}},
        {AdKind::AppOpen, Outcome::Complete, with(shown, {"dismissed"})},
        {AdKind::AppOpen, Outcome::Abandon, with(shown, {"dismissed"})},
        {AdKind::AppOpen, Outcome::Fail, {"loaded", failed}},
        {AdKind::AppOpen, Outcome::Offline, {offline}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AdKindName(c.kind)) + " outcome " + std::to_string(int(c.outcome)));
        events.clear();
        // Assigned in each round, not only when true, so an offline row doesn't leave the network
        // offline for the next kind.
        net->simulation.offline = c.outcome == Outcome::Offline;
        // Has to be armed before LoadAndShow, since that helper calls Show itself.
        if (c.outcome == Outcome::Fail) net->FailNextShow("");
        auto ad = LoadAndShow(c.kind);
        Frame();
        if (c.outcome == Outcome::Complete) net->Complete();
        if (c.outcome == Outcome::Abandon) net->Abandon();
        Frames(2);
        EXPECT_EQ(events, c.expected);
        // Holds for each outcome, failed ones included: no show is left behind and game time runs
        // at its normal scale again.
        EXPECT_EQ(net->CurrentShow(), nullptr);
        EXPECT_EQ(Time::timeScale, 1.0f);
    }
}

// Even a delay of zero must not answer inside LoadAd, so callers can rely on their code after the
// call running first. The second half checks the delay from both sides: nothing at 0.9 s, loaded
// at 0.9 + 0.15 = 1.05 s.
TEST_F(Ads, LoadAnswersAfterTheDelayAndNeverInsideTheCall) {
    net->simulation.loadDelay = 0;
    auto a = InterstitialAd::Create("unit-i");
    a->OnAdLoaded = [this] { Rec("loaded"); };
    a->LoadAd({});
    EXPECT_TRUE(events.empty()) << "callbacks must wait for the network's frame system";
    Frame();
    EXPECT_EQ(events, V{"loaded"});

    events.clear();
    net->simulation.loadDelay = 1.0f;
    auto b = InterstitialAd::Create("unit-i");
    b->OnAdLoaded = [this] { Rec("loaded"); };
    b->LoadAd({});
    Seconds(0.9);
    EXPECT_FALSE(b->IsLoaded());
    EXPECT_TRUE(events.empty());
    Seconds(0.15);
    EXPECT_TRUE(b->IsLoaded());
    EXPECT_EQ(events, V{"loaded"});
}

TEST_F(Ads, FinishPendingLoadsAnswersWithoutWaiting) {
    // Far longer than the test runs, so the answer can only come from FinishPendingLoads.
    net->simulation.loadDelay = 1000;
    auto a = RewardedAd::Create("unit-r");
    a->OnAdLoaded = [this] { Rec("loaded"); };
    a->LoadAd({});
    Frame();
    EXPECT_EQ(net->PendingLoadCount(), 1u);
    net->FinishPendingLoads();
    // The finished load still needs a frame before its handler runs.
    Frame();
    EXPECT_EQ(events, V{"loaded"});
    EXPECT_EQ(net->PendingLoadCount(), 0u);
}

// The third row has both faults, no fill and an empty unit id, and shows that the invalid request
// is the one reported.
TEST_F(Ads, LoadErrorsFromFillRateAndEmptyUnit) {
    struct Case {
        float fillRate;
        const char* unit;
        const char* expected;
    };
    const char* invalid = "code 1: Invalid request: the ad unit id is empty.";
    for (Case c : {Case{0, "unit-i", "code 3: No fill."}, Case{1, "", invalid}, Case{0, "", invalid},
                   Case{1, "unit-i", "loaded"}}) {
        SCOPED_TRACE(c.expected);
        events.clear();
        auto a = InterstitialAd::Create(c.unit);
        a->OnAdLoaded = [this] { Rec("loaded"); };
        a->OnAdFailedToLoad = [this](const AdError& e) { Rec(e.ToString()); };
        a->LoadAd({});
        net->simulation.fillRate = c.fillRate;  // rolled when the answer is made
        net->FinishPendingLoads();
        Frame();
        EXPECT_EQ(events, V{c.expected});
        EXPECT_EQ(a->IsLoaded(), std::string(c.expected) == "loaded");
    }
}

TEST_F(Ads, HalfFillRateFillsSomeLoadsAndNotOthers) {
    net->simulation.fillRate = 0.5f;
    int loaded = 0, noFill = 0;
    // Keeps the 200 ads alive until their answers arrive; without it each would be dropped at the
    // end of its loop pass and its events lost.
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 200; ++i) {
        auto a = InterstitialAd::Create("unit-i");
        a->OnAdLoaded = [&] { ++loaded; };
        // Counts only NoFill, so the sum of 200 below also proves that no load failed for another
        // reason.
        a->OnAdFailedToLoad = [&](const AdError& e) { noFill += e.code == AdErrorCode::NoFill; };
        a->LoadAd({});
        ads.push_back(a);
    }
    net->FinishPendingLoads();
    Frame();
    EXPECT_EQ(loaded + noFill, 200);
    // About 100 of 200 are expected, with a standard deviation near 7 for independent rolls. A
    // bound of 60 is more than five deviations away, so chance alone should hardly ever fail it.
    EXPECT_GT(loaded, 60);
    EXPECT_GT(noFill, 60);
}

TEST_F(Ads, ShowPausesGameTimeAndAudioAndRestoresThem) {
    int paused = 0, resumed = 0;
    net->pauseAudio = [&] { ++paused; };
    net->resumeAudio = [&] { ++resumed; };
    Time::timeScale = 0.5f;  // the game's own scale is what comes back
    auto ad = LoadAndShow(AdKind::Rewarded);
    ASSERT_NE(net->CurrentShow(), nullptr);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(paused, 1);
    float gameTime = Time::time;
    Seconds(4.0);
    EXPECT_EQ(Time::time, gameTime) << "game time stands while the ad covers the screen";
    // The 10 s countdown has lost 4 s although timeScale is 0, so it must run on unscaled time; on
    // game time the ad would never end.
    EXPECT_NEAR(net->CurrentShow()->SecondsLeft(), 6.0f, 0.05f);
    net->Abandon();
    // Checked before the next frame: scale and audio come back inside Abandon itself, not with the
    // later dismissed event.
    EXPECT_EQ(Time::timeScale, 0.5f);
    EXPECT_EQ(resumed, 1);
    Frame();
    EXPECT_GT(Time::time, gameTime);
}

TEST_F(Ads, RewardedCountdownEarnsTheRewardAndCloseEndsIt) {
    auto ad = LoadAndShow(AdKind::Rewarded);
    // Removes "loaded" only. The show events are still expected afterwards, because Show leaves
    // them to a later frame.
    events.clear();
    Seconds(9.5);
    EXPECT_EQ(events, (V{"presented", "impression", "paid USD"}));
    // Brings the total to 10.1 s, just past the 10 s countdown, while 9.5 s was still short of it.
    Seconds(0.6);
    EXPECT_EQ(events.back(), "reward coins 10");
    EXPECT_TRUE(net->CurrentShow()->rewardEarned);
    net->Close();
    Frame();
    EXPECT_EQ(events.back(), "dismissed");
    // Closing after the reward was earned must not grant it a second time.
    EXPECT_EQ(std::count(events.begin(), events.end(), "reward coins 10"), 1);
}

TEST_F(Ads, InterstitialCannotBeClosedBeforeItsCountdown) {
    auto ad = LoadAndShow(AdKind::Interstitial);
    Seconds(4.0);
    // Ignored without an error, since the countdown is still running at 4 s. At 5.1 s the same
    // call ends the show.
    net->Close();
    EXPECT_NE(net->CurrentShow(), nullptr);
    Seconds(1.1);
    EXPECT_TRUE(net->CurrentShow()->Closable());
    net->Close();
    Frame();
    EXPECT_EQ(net->CurrentShow(), nullptr);
    EXPECT_EQ(events.back(), "dismissed");
}

TEST_F(Ads, ShowRefusalsEndInFailedToPresent) {
    // The static cast relies on the kind passed to LoadAndShow, which decides the type of the
    // object behind the base pointer.
    auto first = std::static_pointer_cast<InterstitialAd>(LoadAndShow(AdKind::Interstitial));
    // Loading is allowed while another ad is up; only showing is refused.
    auto second = std::static_pointer_cast<InterstitialAd>(LoadAndShow(AdKind::Interstitial, false));
    events.clear();
    second->Show();  // while the first is up
    Frame();
    EXPECT_EQ(events, V{"failed: Another ad is already showing."});
    net->Complete();
    Frame();
    events.clear();
    // An ad is good for one show, so a second one needs a newly loaded object.
    first->Show();  // again after its show
    Frame();
    EXPECT_EQ(events, V{"failed: The ad has already been shown."});
}

TEST_F(Ads, AppOpenAdIsValidForFourHours) {
    // A fixed start makes the ages exact and independent of the real date.
    auto base = std::chrono::system_clock::time_point{} + 24h * 20000;
    auto now = base;
    // Captures now by reference, so assigning to it later moves the network's clock.
    net->SetClock([&] { return now; });
    struct Case {
        std::chrono::minutes age;
        bool shows;
    };
    // The limit itself counts as expired: 3 h 59 min still shows, exactly 4 h does not.
    for (Case c : {Case{3h + 59min, true}, Case{4h, false}, Case{5h, false}}) {
        SCOPED_TRACE(c.age.count());
        // Set back before loading, because the load time is taken from this clock and the age is
        // measured from it.
        now = base;
        events.clear();
        auto ad = std::static_pointer_cast<AppOpenAd>(LoadAndShow(AdKind::AppOpen, false));
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->LoadTime(), base);
        EXPECT_EQ(ad->orientation(), AdOrientation::LandscapeLeft);
        now = base + c.age;
        EXPECT_EQ(ad->IsExpired(), !c.shows);
        ad->Show();
        Frame();
        if (c.shows) {
            EXPECT_EQ(events.at(1), "presented");
            // Ends the show so that the next round doesn't start with an ad still on screen.
            net->Complete();
            Frame();
        } else {
            EXPECT_EQ(events, (V{"loaded", "failed: The ad has expired."}));
        }
    }
}

// Both requests are made on the worker, which is joined before the world is stepped. A callback
// run directly inside a request would record the worker's id and fail the comparison. With
// callbacks on the main thread, seen needs no lock.
TEST_F(Ads, CallbacksRunOnTheMainThreadEvenForRequestsFromAnotherThread) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> seen;
    std::thread worker([&] {
        RewardedInterstitialAd::Load("unit-ri", {},
                                     [&](const std::shared_ptr<RewardedInterstitialAd>&, const AdError*) {
                                         seen.push_back(std::this_thread::get_id());
                                     });
        AdNetwork::Initialize(
            [&](const InitializationStatus&) { seen.push_back(std::this_thread::get_id()); });
    });
    // the worker's World::Current() is this world: the network is found by the process's world
    worker.join();
    Seconds(1.1);
    ASSERT_EQ(seen.size(), 2u);
    for (auto id : seen) EXPECT_EQ(id, mainThread);
}

TEST_F(Ads, EventsOfAnAdNobodyHoldsAreDropped) {
    auto a = InterstitialAd::Create("unit-i");
    a->OnAdLoaded = [this] { Rec("loaded"); };
    a->LoadAd({});
    // Drops the only reference the test has while the load is pending. The 1.1 s wait then passes
    // the 1 s delay, so a late answer would show up in events.
    a.reset();  // the screen that asked went away
    Seconds(1.1);
    EXPECT_TRUE(events.empty());

    // a callback load bound to an owner that is destroyed before the answer
    auto* owner = Make("Menu");
    RewardedInterstitialAd::Load(
        "unit-ri", {}, [this](auto, const AdError*) { Rec("answer"); }, owner);
    // The owner given to Load ties the callback to that object's life, so destroying it first
    // cancels the answer.
    world->Destroy(owner);
    Seconds(1.1);
    EXPECT_TRUE(events.empty());
}

// Assigning current inside request releases the test's reference to the ad whose OnDismissed is
// still running, and the call has to survive that. Only loaded and dismissed are recorded, so the
// other show events don't appear in the expected list.
TEST_F(Ads, DismissedHandlerMayDropAndReplaceItsAd) {
    // The game forgets the ad and requests a fresh one from inside its own close handler.
    std::shared_ptr<RewardedAd> current;
    // A std::function rather than auto, because the lambda calls itself through the dismissed
    // handler.
    std::function<void()> request = [&] {
        current = RewardedAd::Create("unit-r");
        current->OnAdLoaded = [this] { Rec("loaded"); };
        current->OnDismissed = [&] {
            Rec("dismissed");
            request();
        };
        current->LoadAd({});
    };
    request();
    Seconds(1.1);
    current->Show();
    Frame();
    net->Complete();
    // Long enough for the dismissed event and then the full 1 s load of the replacement.
    Seconds(1.2);
    EXPECT_EQ(events, (V{"loaded", "dismissed", "loaded"}));
    EXPECT_TRUE(current->IsLoaded());
}

TEST_F(Ads, AHandlerThatThrowsIsLoggedAndOthersStillRun) {
    auto a = InterstitialAd::Create("unit-i");
    a->OnAdLoaded = [] { throw NullReferenceError("null reference to Panel"); };
    auto b = InterstitialAd::Create("unit-i");
    b->OnAdLoaded = [this] { Rec("b loaded"); };
    // The throwing ad is requested first, so the test shows that its exception doesn't stop the
    // answer to b.
    a->LoadAd({});
    b->LoadAd({});
    Seconds(1.1);
    EXPECT_EQ(events, V{"b loaded"});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "null reference to Panel"));
}

// Three shows over a list of two prove that the turn wraps round to the first entry.
TEST_F(Ads, HouseAdsComeInTurn) {
    net->SetHouseAds({{"Bus A", "A fine bus", "garage/a.png"}, {"Tip B", "Drive well", ""}});
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        auto ad = LoadAndShow(AdKind::Interstitial);
        ASSERT_NE(net->CurrentShow(), nullptr);
        titles.push_back(net->CurrentShow()->content.title);
        // Each show must end before the next pass, or the following Show would be refused because
        // another ad is up.
        net->Complete();
        Frame();
    }
    EXPECT_EQ(titles, (V{"Bus A", "Tip B", "Bus A"}));
}

}  // namespace
}  // namespace ew

#include "platform/services/files/file_browser_dialog.h"
#include "platform/services/gallery/gallery_picker.h"
#include "platform/services/install_services.h"

namespace ew {
namespace {

// Uses a bare World instead of the fixture, whose SetUp already adds an AdNetwork. A second
// install must return the same network, not replace it, so references from the first call stay
// good.
TEST(InstallServices, AddsEachServiceOnceAndAdsWorkThroughIt) {
    World world;
    LogCapture log;
    AdNetwork& a = InstallServices(world);
    AdNetwork& b = InstallServices(world);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(AdNetwork::Current(), &a);
    EXPECT_NE(GalleryPicker::Current(), nullptr);
    EXPECT_NE(FileBrowserDialog::Current(), nullptr);
    bool initialised = false;
    AdNetwork::Initialize([&](const InitializationStatus& s) { initialised = s.ready; });
    // One step is enough to deliver the Initialize callback, which waits for no load delay.
    world.Step(0.016);
    EXPECT_TRUE(initialised);
}

}  // namespace
}  // namespace ew
