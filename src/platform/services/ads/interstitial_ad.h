#pragma once
// An interstitial: created for a unit id, loaded with a request, shown once when loaded.
// The house advertisement can be closed after 5 seconds.
#include "platform/services/ads/full_screen_ad.h"

namespace ew {

class InterstitialAd : public FullScreenAd {
    struct Key {};

public:
    explicit InterstitialAd(Key, std::string unitId)
        : FullScreenAd(AdKind::Interstitial, std::move(unitId)) {}
    static std::shared_ptr<InterstitialAd> Create(std::string unitId);

    void LoadAd(const AdRequest& request);
    void Show();  // ends in OnFailedToPresent when not loaded

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    void Destroy() override;

protected:
    void ReportLoaded() override;
    void ReportLoadFailed(const AdError& e) override;
};

}  // namespace ew
