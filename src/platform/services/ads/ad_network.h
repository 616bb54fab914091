#pragma once
// The simulated ad network, one per World: `world.AddService<AdNetwork>(world)`. Loads answer
// after `simulation.loadDelay` seconds of real time: with an error when `offline`, with
// "No fill." when the fill roll says no, else with an advertisement. A show puts a house
// advertisement over everything with a countdown; meanwhile game time stops (Time::timeScale
// 0, restored after) and the audio hooks pause and resume the sound.
//
// Every callback and event is queued and delivered by the network's frame system on the main
// thread (the Input stage), never inside the call that caused it; requests may come from any
// thread. Tests drive shows with Complete / Abandon / FailNextShow and loads with
// FinishPendingLoads, and set the clock that app-open validity is measured by.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include "platform/core/object.h"
#include "platform/services/ads/ad_types.h"
#include "platform/services/ads/house_ad.h"
#include "platform/services/settings/settings.h"

namespace ew {

class World;
class FullScreenAd;

class AdNetwork {
public:
    static constexpr float kInterstitialSeconds = 5.0f;  // until the close button appears
    static constexpr float kRewardedSeconds = 10.0f;     // until the reward is earned

    explicit AdNetwork(World& world, const AdSimulation& simulation = Settings::Get().adSimulation);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The network of the current World (null when none was added).
    static AdNetwork* Current();

    // The completion runs once on the main thread; requests made before it are served anyway.
    static void Initialize(std::function<void(const InitializationStatus&)> done);

    AdSimulation simulation;
    void Seed(uint32_t seed) { rng_.seed(seed); }

    // Sound pause and resume while an advertisement covers the screen.
    std::function<void()> pauseAudio, resumeAudio;

    // Universal time as the network sees it (app-open validity); tests set the clock.
    static std::chrono::system_clock::time_point UtcNow();
    void SetClock(std::function<std::chrono::system_clock::time_point()> clock) { clock_ = std::move(clock); }

    // The house advertisements shown in turn (a built-in set of tips until set).
    void SetHouseAds(std::vector<HouseAd> ads);

    // ---- the show on screen, for the overlay
    struct Show {
        AdKind kind;
        HouseAd content;
        float elapsed = 0;  // s of real time since it appeared
        float length = 0;   // s of the countdown
        bool rewarded = false;
        bool rewardEarned = false;
        float SecondsLeft() const { return length > elapsed ? length - elapsed : 0.0f; }
        // Interstitials and app-open ads close after the countdown; rewarded kinds at any
        // time (early: without the reward).
        bool Closable() const { return rewarded || elapsed >= length; }
    };
    const Show* CurrentShow() const { return show_ ? &*show_ : nullptr; }
    // The overlay's close button: ignored while an interstitial's countdown runs.
    void Close();

    // ---- test drivers
    void Complete();                        // the show runs to its end (rewards earned) and closes
    void Abandon();                         // the player closes it now, without the reward
    void FailNextShow(std::string reason);  // the next show fails to present
    void FinishPendingLoads();              // every pending load answers now
    size_t PendingLoadCount() const;
    // Delivers queued callbacks now (the frame system does this every frame).
    void DeliverPending();

    // ---- used by the advertisement classes
    using LoadDone = std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)>;
    void RequestLoad(const std::shared_ptr<FullScreenAd>& ad, const AdRequest& request, LoadDone done,
                     const Object* owner);
    void RequestShow(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);
    void Post(std::function<void()> fn);  // any thread

private:
    struct PendingLoad {
        std::weak_ptr<FullScreenAd> weak;    // instance loads: dropped with the advertisement
        std::shared_ptr<FullScreenAd> held;  // callback loads: kept until the answer
        LoadDone done;
        RefBase owner;
        bool hasOwner = false;
        double due = 0;
        bool validRequest = true;
    };
    void Tick(float realDt);
    void Answer(PendingLoad& p);
    void Present(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);
    void EarnReward();
    void EndShow();
    void PostFailure(const std::shared_ptr<FullScreenAd>& ad, AdErrorCode code, std::string message);
    void PauseGame();
    void ResumeGame();

    World& world_;
    int systemId_ = 0;
    std::atomic<double> clockSeconds_{0};  // real time seen by Tick, s
    std::mt19937 rng_{20261223u};
    std::function<std::chrono::system_clock::time_point()> clock_;
    std::vector<HouseAd> houseAds_;
    size_t nextHouseAd_ = 0;
    std::string failNextShow_;
    bool failArmed_ = false;

    mutable std::mutex mutex_;           // guards requests_ and queue_
    std::vector<PendingLoad> requests_;  // arrived, not yet seen by the main thread
    std::vector<std::function<void()>> queue_;
    std::vector<PendingLoad> loads_;  // main thread only

    std::optional<Show> show_;
    std::weak_ptr<FullScreenAd> showAd_;
    std::function<void(const Reward&)> showReward_;
    float savedTimeScale_ = 1.0f;
    bool paused_ = false;
};

}  // namespace ew
