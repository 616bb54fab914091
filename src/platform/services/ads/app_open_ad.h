#pragma once
// An app-open advertisement: loaded for a screen orientation through a one-time callback; valid
// for 4 hours after loading (a show after that fails with Expired).
#include "platform/services/ads/full_screen_ad.h"

namespace ew {

class Object;

class AppOpenAd : public FullScreenAd {
    struct Key {};

public:
    static constexpr std::chrono::hours kValidity{4};

    explicit AppOpenAd(Key, std::string unitId) : FullScreenAd(AdKind::AppOpen, std::move(unitId)) {}

    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;
    static void Load(const std::string& unitId, AdOrientation orientation, const AdRequest& request,
                     LoadCallback done, const Object* owner = nullptr);

    AdOrientation orientation() const { return orientation_; }
    // Loaded 4 hours or more ago, by the ad network's clock.
    bool IsExpired() const;
    void Show();

private:
    AdOrientation orientation_ = AdOrientation::LandscapeLeft;
};

}  // namespace ew
