/*
 * Keeps one app-open advertisement loaded and shows it on request. LoadAd stores the advertisement
 * and its load time when the network answers; ShowAdIfAvailable checks its age, attaches the
 * handlers and presents it. Once it is dismissed or fails to present, it is dropped and the next
 * one is requested, so a fresh one can be ready for a later call.
 */
#include "frontend/app_open_ad_manager.h"

#include "platform/core/log.h"
#include "platform/services/ads/ad_network.h"
#include "platform/services/settings/config.h"

namespace ew {

namespace {
// A function-local static is built on first use, so the slot exists whichever of Instance or
// ResetInstance is called first.
std::unique_ptr<AppOpenAdManager>& Slot() {
    static std::unique_ptr<AppOpenAdManager> instance;
    return instance;
}
}  // namespace

// The reference holds until ResetInstance; the next call after that builds a new manager with no
// advertisement.
AppOpenAdManager& AppOpenAdManager::Instance() {
    if (!Slot()) Slot() = std::make_unique<AppOpenAdManager>();
    return *Slot();
}

void AppOpenAdManager::ResetInstance() {
    Slot().reset();
}

bool AppOpenAdManager::IsAdAvailable() const {
    // The limit itself is excluded: loaded at 08:00, it is available at 11:59 and no longer at
    // 12:00.
    return ad && AdNetwork::UtcNow() - loadTime < kValidity;
}

void AppOpenAdManager::LoadAd() {
    AppOpenAd::Load(Config::AppOpen(), AdOrientation::LandscapeLeft, AdRequest{},
                    [](std::shared_ptr<AppOpenAd> loaded, const AdError* error) {
                        // Looked up when the answer arrives rather than captured, so an answer
                        // that comes after a reset goes to the new manager.
                        AppOpenAdManager& self = Instance();
                        // A failed load leaves the earlier advertisement and its time as they
                        // were, and asks for no other.
                        if (error || !loaded) {
                            Debug::Log("Failed to load the ad. (reason: {})",
                                       error ? error->GetMessage() : "none");
                            return;
                        }
                        self.ad = std::move(loaded);
                        Debug::Log("App open ad loaded");
                        self.loadTime = AdNetwork::UtcNow();
                    });
}

void AppOpenAdManager::ShowAdIfAvailable() {
    if (!IsAdAvailable() || isShowingAd) return;
    // The handlers reach the manager through Instance(): a reset between runs drops them.
    ad->OnDismissed = [] { Instance().HandleAdDidDismissFullScreenContent(); };
    ad->OnFailedToPresent = [](const AdError& e) { Instance().HandleAdFailedToPresentFullScreenContent(e); };
    ad->OnPresented = [] { Instance().HandleAdDidPresentFullScreenContent(); };
    ad->OnImpressionRecorded = [] { Instance().HandleAdDidRecordImpression(); };
    ad->OnPaid = [](const AdValue& v) { Instance().HandlePaidEvent(v); };
    ad->Show();
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent() {
    Debug::Log("Closed app open ad");
    ad.reset();
    isShowingAd = false;
    LoadAd();
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const AdError& e) {
    Debug::Log("Failed to present the ad (reason: {})", e.GetMessage());
    // isShowingAd needs no change here, since only the presented handler sets it.
    ad.reset();
    LoadAd();
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
    Debug::Log("Displayed app open ad");
    isShowingAd = true;
}

void AppOpenAdManager::HandleAdDidRecordImpression() {
    Debug::Log("Recorded ad impression");
}

void AppOpenAdManager::HandlePaidEvent(const AdValue& v) {
    Debug::Log("Received paid event. (currency: {}, value: {}", v.currencyCode, v.valueMicros);
}

}  // namespace ew
