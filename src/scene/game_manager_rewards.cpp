// Keeping one advertisement of each kind ready in the game scene, and turning completed rewarded
// views into their rewards.
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/data/scene_manager.h"
#include "platform/services/settings/config.h"
#include "platform/services/settings/settings.h"
#include "scene/game_manager.h"
#include "scene/keuangan.h"

namespace ew {

void GameManager::RequestInterstitial() {
    interstitial = InterstitialAd::Create(Config::Interstitial());
    interstitial->LoadAd(AdRequest{});
}

void GameManager::RequestRewarded() {
    rewardedAd = RewardedAd::Create(Config::Rewarded());
    rewardedAd->OnUserEarnedReward = [this](const Reward& r) { HandleUserEarnedReward(r); };
    rewardedAd->OnDismissed = [this] { HandleRewardedAdClosed(); };
    // A show that cannot present ends too: without a fresh object a failed load would leave
    // every later rewarded button without an advertisement for the rest of the drive.
    rewardedAd->OnFailedToPresent = [this](const AdError&) { HandleRewardedAdClosed(); };
    rewardedAd->LoadAd(AdRequest{});
}

void GameManager::HandleRewardedAdClosed() {
    RequestRewarded();
}

void GameManager::HandleUserEarnedReward(const Reward& reward) {
    Debug::Log("HandleUserEarnedReward {} {}", reward.amount, reward.type);
    if (rewardedTeleport) {
        TeleportToCrane();
        rewardedTeleport = false;
    }
    if (rewardedfuelunlimited) {
        UnlimitedFuelReward();
        rewardedfuelunlimited = false;
    }
    if (rewardedFinish) {
        rewardedFinish = false;  // before the scene change, which takes this controller away
        if (!TripPaid()) {
            TotalGaji = 3 * TotalGaji;
            PayWage();
            SceneManager::LoadScene("Menu");
        }
    }
}

void GameManager::UnlimitedFuelReward() {
    // The fuel system answers "freeUnlimitedFuel" wherever the scene puts it: on the vehicle or
    // on this controller's object.
    if (player) SendMessage(player.get(), "freeUnlimitedFuel");
    SendMessage(gameObject(), "freeUnlimitedFuel");
}

void GameManager::userEarnedRewardCallback(const Reward&) {
    UnlimitedFuelReward();
    if (PanelKontrol) PanelKontrol->SetActive(true);
    if (GameObject* limit = GameObject::Find("PanelFuelLimit")) limit->SetActive(false);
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
        [this](const std::shared_ptr<RewardedInterstitialAd>& ad, const AdError* error) {
            if (error) {
                Debug::Log("Rewarded Interstitial ad load failed with error: {}", error->GetMessage());
                return;
            }
            rewardedInterstitialAd = ad;
            Debug::Log("Rewarded Interstitial ad loaded.");
            ad->OnPresented = [] { Debug::Log("Rewarded Interstitial ad presented."); };
            ad->OnDismissed = [this] {
                Debug::Log("Rewarded Interstitial ad dismissed.");
                if (GameObject* limit = GameObject::Find("PanelFuelLimit")) limit->SetActive(false);
                rewardedInterstitialAd.reset();
            };
            ad->OnFailedToPresent = [this](const AdError&) {
                Debug::Log("Rewarded Interstitial ad failed to present with error: ");
                rewardedInterstitialAd.reset();
            };
            ad->OnPaid = [](const AdValue&) {
                Debug::Log("Rewarded interstitial ad has received a paid event.");
            };
            ad->OnImpressionRecorded = [] { Debug::Log("Rewarded Interstitial ad recorded an impression."); };
        },
        this);
}

void GameManager::ShowRewardedInterstitialAd() {
    if (rewardedInterstitialAd)
        rewardedInterstitialAd->Show([this](const Reward& r) { userEarnedRewardCallback(r); });
}

void GameManager::ShowInterstitialIfLoaded() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

}  // namespace ew
