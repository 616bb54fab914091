#pragma once
// Loads and shows the app-open advertisement; one instance for the whole run (it outlives
// scenes). An advertisement counts as available for 4 hours after it loaded, by the ad
// network's clock.
#include <chrono>
#include <memory>

#include "platform/services/ads/app_open_ad.h"

namespace ew {

class AppOpenAdManager {
public:
    static constexpr std::chrono::hours kValidity{4};

    static AppOpenAdManager& Instance();
    static void ResetInstance();  // a new run (tests)

    std::shared_ptr<AppOpenAd> ad;
    bool isShowingAd = false;
    std::chrono::system_clock::time_point loadTime{};  // UTC

    bool IsAdAvailable() const;
    void LoadAd();
    void ShowAdIfAvailable();

private:
    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const AdError& e);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidRecordImpression();
    void HandlePaidEvent(const AdValue& v);
};

}  // namespace ew
