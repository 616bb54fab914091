/*
 * Loads a rewarded interstitial through a one-time callback and passes the caller's reward
 * callback straight to the network.
 */
#include "platform/services/ads/rewarded_interstitial_ad.h"

namespace ew {

void RewardedInterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback done,
                                  const Object* owner) {
    auto ad = std::make_shared<RewardedInterstitialAd>(Key{}, unitId);
    // The local shared_ptr ends with this function, so the caller first gets hold of the
    // advertisement in `done`.
    ad->RequestLoad(
        request,
        [done = std::move(done)](std::shared_ptr<FullScreenAd> a, const AdError* e) {
            if (done) done(std::static_pointer_cast<RewardedInterstitialAd>(std::move(a)), e);
        },
        owner);
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> onUserEarnedReward) {
    RequestShow(std::move(onUserEarnedReward));
}

}  // namespace ew
