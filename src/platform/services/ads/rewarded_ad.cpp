/*
 * A rewarded advertisement whose load result and reward both go to handlers stored on the object,
 * so they can be set or replaced until the event arrives.
 */
#include "platform/services/ads/rewarded_ad.h"

namespace ew {

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unitId) {
    return std::make_shared<RewardedAd>(Key{}, std::move(unitId));
}

void RewardedAd::LoadAd(const AdRequest& request) {
    RequestLoad(request);
}

void RewardedAd::Show() {
    // The handler is read when the reward comes, so one subscribed after Show still counts.
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    // The weak pointer keeps this callback from prolonging the advertisement's life; if the object
    // has gone, the reward is dropped.
    RequestShow([weak](const Reward& r) {
        if (auto self = std::static_pointer_cast<RewardedAd>(weak.lock()); self && self->OnUserEarnedReward)
            self->OnUserEarnedReward(r);
    });
}

void RewardedAd::Destroy() {
    FullScreenAd::Destroy();
    OnAdLoaded = nullptr;
    OnAdFailedToLoad = nullptr;
    OnUserEarnedReward = nullptr;
}

void RewardedAd::ReportLoaded() {
    if (OnAdLoaded) OnAdLoaded();
}

void RewardedAd::ReportLoadFailed(const AdError& e) {
    if (OnAdFailedToLoad) OnAdFailedToLoad(e);
}

}  // namespace ew
