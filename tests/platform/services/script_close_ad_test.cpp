// The play-through script's close-ad: it closes the advertisement on show the way a player
// does (through the overlay's close button, after the countdown), waits a while for one to
// appear when asked, and goes on when there is none.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/services/ads/ad_network.h"
#include "platform/services/ads/interstitial_ad.h"
#include "platform/services/ads/rewarded_ad.h"
#include "platform/services/install_services.h"
#include "platform/ui/script_runner.h"
#include "platform/ui/ui_fixture.h"

namespace ew {
namespace {

class CloseAdScript : public test::UiFixture {
public:
    AdNetwork& net = InstallServices(*world);
    std::vector<std::string> events;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;

    void Show(bool reward) {
        if (reward) {
            rewarded = RewardedAd::Create("unit-r");
            rewarded->OnUserEarnedReward = [this](const Reward&) { events.push_back("reward"); };
            rewarded->OnDismissed = [this] { events.push_back("dismissed"); };
            rewarded->LoadAd({});
        } else {
            interstitial = InterstitialAd::Create("unit-i");
            interstitial->OnDismissed = [this] { events.push_back("dismissed"); };
            interstitial->LoadAd({});
        }
        net.FinishPendingLoads();
        Frame();
        if (reward)
            rewarded->Show();
        else
            interstitial->Show();
    }
    // Runs the script to its end; the real seconds it took.
    double Run(const std::string& text, const std::function<void(double)>& everyFrame = {}) {
        EXPECT_TRUE(ScriptRunner::StartText(text, "ads.script"));
        const double start = Time::unscaledTimeAsDouble;
        for (int i = 0; i < 60 * 60 && !world->quitRequested; ++i) {
            if (everyFrame) everyFrame(Time::unscaledTimeAsDouble - start);
            Frame();
        }
        EXPECT_TRUE(world->quitRequested) << "the script never ended";
        return Time::unscaledTimeAsDouble - start;
    }
};

TEST_F(CloseAdScript, ClosesWhatIsOnShowAfterItsCountdown) {
    struct Case {
        bool rewarded;
        double countdown;
        std::vector<std::string> events;
    } cases[] = {{false, AdNetwork::kInterstitialSeconds, {"dismissed"}},
                 {true, AdNetwork::kRewardedSeconds, {"reward", "dismissed"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewarded ? "rewarded" : "interstitial");
        events.clear();
        world->quitRequested = false;
        Show(c.rewarded);
        Frame();
        ASSERT_NE(net.CurrentShow(), nullptr);
        const double took = Run("close-ad\nquit\n");
        EXPECT_EQ(net.CurrentShow(), nullptr);
        EXPECT_EQ(events, c.events) << "closed as a player who waits: a rewarded one pays";
        EXPECT_GE(took, c.countdown - 0.1);
        EXPECT_LT(took, c.countdown + 0.5);
        EXPECT_EQ(world->exitCode, 0);
    }
}

TEST_F(CloseAdScript, WaitsForOneToAppearOrGoesOnWithoutOne) {
    // None on show and none coming: it goes on at once, or after the seconds asked for.
    EXPECT_LT(Run("close-ad\nquit\n"), 0.1);
    EXPECT_TRUE(log.Contains("no advertisement to close"));
    world->quitRequested = false;
    EXPECT_NEAR(Run("close-ad 2\nquit\n"), 2.0, 0.1);
    // One shown a second into the wait is waited out and closed.
    world->quitRequested = false;
    bool shown = false;
    const double took = Run("close-ad 3\nquit\n", [&](double t) {
        if (!shown && t >= 1.0) shown = (Show(false), true);
    });
    EXPECT_EQ(events, std::vector<std::string>{"dismissed"});
    EXPECT_NEAR(took, 1.0 + AdNetwork::kInterstitialSeconds, 0.5);
    EXPECT_EQ(world->exitCode, 0);
}

TEST_F(CloseAdScript, ABadArgumentIsRejected) {
    EXPECT_FALSE(ScriptRunner::StartText("close-ad soon\n", "bad.script"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "line 1: expected nothing or a number of seconds"));
}

}  // namespace
}  // namespace ew
