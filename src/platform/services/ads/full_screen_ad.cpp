/*
 * Forwards load and show requests from the advertisement kinds to the running AdNetwork, and drops
 * them with a warning when there is none. An object is accepted for loading once, while a show is
 * forwarded in any state.
 */
#include "platform/services/ads/full_screen_ad.h"

#include "platform/core/log.h"
#include "platform/services/ads/ad_network.h"

namespace ew {

void FullScreenAd::Destroy() {
    OnPresented = nullptr;
    OnDismissed = nullptr;
    OnFailedToPresent = nullptr;
    OnPaid = nullptr;
    OnImpressionRecorded = nullptr;
}

void FullScreenAd::RequestLoad(const AdRequest& request,
                               std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)> done,
                               const Object* owner) {
    AdNetwork* n = AdNetwork::Current();
    if (!n) {
        Debug::LogWarning("Ad network: no ad network is running; the {} ad for \"{}\" will not load",
                          AdKindName(kind_), unitId_);
        // Neither `done` nor a report method runs here, and the state stays Created, so a later
        // call can still load.
        return;
    }
    if (state_ != State::Created) {
        Debug::LogWarning("Ad network: the {} ad for \"{}\" was already loaded once; create a new one",
                          AdKindName(kind_), unitId_);
        return;
    }
    state_ = State::Loading;
    // shared_from_this needs an owning shared_ptr, so this must not be called from a constructor.
    n->RequestLoad(shared_from_this(), request, std::move(done), owner);
}

void FullScreenAd::RequestShow(std::function<void(const Reward&)> onReward) {
    AdNetwork* n = AdNetwork::Current();
    if (!n) {
        Debug::LogWarning("Ad network: no ad network is running; the {} ad cannot show", AdKindName(kind_));
        return;
    }
    n->RequestShow(shared_from_this(), std::move(onReward));
}

}  // namespace ew
