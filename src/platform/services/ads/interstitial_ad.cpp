/*
 * An interstitial on top of the shared load and show path: its load result goes to handlers stored
 * on the object, and its show carries no reward callback.
 */
#include "platform/services/ads/interstitial_ad.h"

namespace ew {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
    return std::make_shared<InterstitialAd>(Key{}, std::move(unitId));
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    RequestLoad(request);
}

void InterstitialAd::Show() {
    RequestShow({});
}

void InterstitialAd::Destroy() {
    // The base clears only its own five handlers.
    FullScreenAd::Destroy();
    OnAdLoaded = nullptr;
    OnAdFailedToLoad = nullptr;
}

void InterstitialAd::ReportLoaded() {
    if (OnAdLoaded) OnAdLoaded();
}

void InterstitialAd::ReportLoadFailed(const AdError& e) {
    if (OnAdFailedToLoad) OnAdFailedToLoad(e);
}

}  // namespace ew
