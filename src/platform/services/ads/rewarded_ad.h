#pragma once
// A rewarded advertisement: created for a unit id and loaded with a request; watching it for
// 10 seconds earns the reward (OnUserEarnedReward, once), closing it earlier earns nothing.
// OnDismissed is the closing of every show that was presented.
#include "platform/services/ads/full_screen_ad.h"

namespace ew {

class RewardedAd : public FullScreenAd {
    struct Key {};

public:
    explicit RewardedAd(Key, std::string unitId) : FullScreenAd(AdKind::Rewarded, std::move(unitId)) {}
    static std::shared_ptr<RewardedAd> Create(std::string unitId);

    void LoadAd(const AdRequest& request);
    // May be called loaded or not; not loaded ends in OnFailedToPresent and nothing else.
    void Show();

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void(const Reward&)> OnUserEarnedReward;
    void Destroy() override;

protected:
    void ReportLoaded() override;
    void ReportLoadFailed(const AdError& e) override;
};

}  // namespace ew
