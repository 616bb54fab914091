/*
 * Loads an app-open advertisement through a one-time callback, and judges its age by the network's
 * clock.
 */
#include "platform/services/ads/app_open_ad.h"

#include "platform/services/ads/ad_network.h"

namespace ew {

void AppOpenAd::Load(const std::string& unitId, AdOrientation orientation, const AdRequest& request,
                     LoadCallback done, const Object* owner) {
    auto ad = std::make_shared<AppOpenAd>(Key{}, unitId);
    ad->orientation_ = orientation;
    ad->RequestLoad(
        request,
        [done = std::move(done)](std::shared_ptr<FullScreenAd> a, const AdError* e) {
            // The static cast relies on getting back the AppOpenAd made above; null stays null.
            if (done) done(std::static_pointer_cast<AppOpenAd>(std::move(a)), e);
        },
        owner);
}

bool AppOpenAd::IsExpired() const {
    // A load time still at the epoch counts as expired.
    return LoadTime() == std::chrono::system_clock::time_point{} ||
           AdNetwork::UtcNow() - LoadTime() >= kValidity;
}

void AppOpenAd::Show() {
    RequestShow({});
}

}  // namespace ew
