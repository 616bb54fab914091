// Keeping one advertisement of each kind ready in the game scene.
#include "platform/core/log.h"
#include "platform/services/settings/config.h"
#include "platform/services/settings/settings.h"
#include "scene/game_manager.h"

namespace ew {

void GameManager::RequestInterstitial() {
    interstitial = InterstitialAd::Create(Config::Interstitial());
    interstitial->LoadAd(AdRequest{});
}

void GameManager::RequestRewarded() {
    rewardedAd = RewardedAd::Create(Config::Rewarded());
    rewardedAd->OnUserEarnedReward = [this](const Reward& r) {
        Debug::Log("HandleUserEarnedReward {} {}", r.amount, r.type);
    };
    rewardedAd->OnDismissed = [this] { RequestRewarded(); };
    rewardedAd->LoadAd(AdRequest{});
}

AdRequest GameManager::CreateAdRequest() {
    AdRequest r;
    r.AddKeyword(Settings::Get().adKeyword);
    return r;
}

void GameManager::RequestAndLoadRewardedInterstitialAd() {
    Debug::Log("Requesting Rewarded Interstitial ad.");
    RewardedInterstitialAd::Load(
        Config::RewardedInterstitial(), CreateAdRequest(),
        [this](std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error) {
            if (error) {
                Debug::Log("Rewarded Interstitial ad load failed with error: {}", error->GetMessage());
                return;
            }
            rewardedInterstitialAd = ad;
            Debug::Log("Rewarded Interstitial ad loaded.");
            ad->OnPresented = [] { Debug::Log("Rewarded Interstitial ad presented."); };
            ad->OnDismissed = [this] {
                Debug::Log("Rewarded Interstitial ad dismissed.");
                rewardedInterstitialAd.reset();
            };
            ad->OnFailedToPresent = [this](const AdError&) {
                Debug::Log("Rewarded Interstitial ad failed to present with error: ");
                rewardedInterstitialAd.reset();
            };
            ad->OnPaid = [](const AdValue&) { Debug::Log("Rewarded interstitial ad has received a paid event."); };
            ad->OnImpressionRecorded = [] { Debug::Log("Rewarded Interstitial ad recorded an impression."); };
        },
        this);
}

void GameManager::ShowInterstitialIfLoaded() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

}  // namespace ew
