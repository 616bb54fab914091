#pragma once
// A rewarded interstitial: loaded through a one-time callback that carries the advertisement
// or the load error; shown with a reward callback that runs on a completed view (10 seconds).
#include "platform/services/ads/full_screen_ad.h"

namespace ew {

class Object;

class RewardedInterstitialAd : public FullScreenAd {
    struct Key {};

public:
    explicit RewardedInterstitialAd(Key, std::string unitId)
        : FullScreenAd(AdKind::RewardedInterstitial, std::move(unitId)) {}

    // `done` runs once, with the advertisement and null, or with null and the error. With an
    // `owner`, the callback is dropped if that object is destroyed before the answer comes.
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done,
                     const Object* owner = nullptr);

    void Show(std::function<void(const Reward&)> onUserEarnedReward);
};

}  // namespace ew
