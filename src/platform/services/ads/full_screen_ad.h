#pragma once
// The common part of the four advertisement kinds: identity, load state and the five events
// of a show. Events run on the main thread, from the ad network's frame system, never inside
// the call that caused them. Advertisements are shared objects: whoever requested one keeps
// the shared_ptr; once the last one is dropped its pending events are dropped too, so a
// handler never runs for a screen that has gone.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/ads/ad_types.h"

namespace ew {

class Object;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdKind kind() const { return kind_; }
    const std::string& adUnitId() const { return unitId_; }
    bool IsLoaded() const { return state_ == State::Loaded; }  // loaded and not shown yet
    bool IsShowing() const { return state_ == State::Showing; }
    bool WasShown() const { return state_ == State::Used; }
    std::chrono::system_clock::time_point LoadTime() const { return loadTime_; }  // UTC

    std::function<void()> OnPresented;
    std::function<void()> OnDismissed;                      // the end of a show that was presented
    std::function<void(const AdError&)> OnFailedToPresent;  // the end of a show that was not
    std::function<void(const AdValue&)> OnPaid;
    std::function<void()> OnImpressionRecorded;

    // Forgets every handler.
    virtual void Destroy();

protected:
    FullScreenAd(AdKind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {}
    void RequestLoad(const AdRequest& request,
                     std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)> done = {},
                     const Object* owner = nullptr);
    void RequestShow(std::function<void(const Reward&)> onReward);
    // Instance-loaded kinds (interstitial, rewarded) report their load through these.
    virtual void ReportLoaded() {}
    virtual void ReportLoadFailed(const AdError&) {}

private:
    friend class AdNetwork;
    enum class State { Created, Loading, Loaded, LoadFailed, Showing, Used };
    AdKind kind_;
    std::string unitId_;
    State state_ = State::Created;
    std::chrono::system_clock::time_point loadTime_{};
};

}  // namespace ew
