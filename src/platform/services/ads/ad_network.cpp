/*
 * Simulates an ad service inside the game: load requests wait out a delay before they are
 * answered, and one advertisement at a time is shown while game time stands still. Requests from
 * any thread land in requests_; Tick moves them to loads_, answers those that are due, advances
 * the show on screen and then delivers the queued callbacks. Answers, failures and show events go
 * through Post and DeliverPending, so a caller is not re-entered from inside its own request. An
 * advertisement must be Loaded before it can be shown, and its show leaves it Used.
 */
#include "platform/services/ads/ad_network.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/services/ads/app_open_ad.h"

namespace ew {

namespace {

std::vector<HouseAd> BuiltInHouseAds() {
    return {
        {"Fuel up before the long roads",
         "Fuel stations sit along every road between the cities. Keep an eye on the gauge!", ""},
        {"Three times the wage",
         "Watch a short advertisement at the finish to take home three times your wage.", ""},
        {"Wait for the passengers",
         "Open the kerb-side door at a stop and let everyone board before you drive off.", ""},
        {"Make it yours", "Fit a body kit, set the camber and pick a livery in the garage.", ""},
        {"Ride the ferry", "Drive onto the ferry when the gate opens; it takes you across the strait.", ""},
    };
}

// Runs one handler and turns whatever it throws into a log line, so a failing callback cannot stop
// the rest of the batch. An empty function ends up here too: calling it throws
// std::bad_function_call, which the first catch takes.
void Guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError("Ad network: a {} handler failed: {}", what, e.what());
    } catch (...) {
        Debug::LogError("Ad network: a {} handler failed", what);
    }
}

}  // namespace

AdNetwork::AdNetwork(World& world, const AdSimulation& sim)
    : simulation(sim), world_(world), houseAds_(BuiltInHouseAds()) {
    systemId_ = world_.AddSystem(
        Stage::Input, [this] { Tick(Time::unscaledDeltaTime); }, 50);
}

AdNetwork::~AdNetwork() {
    // The system's lambda holds this, so it must be removed before the object goes. A show still
    // running then gives the game its time scale and sound back.
    world_.RemoveSystem(systemId_);
    if (paused_) ResumeGame();
}

AdNetwork* AdNetwork::Current() {
    World* w = World::Current();
    return w ? w->GetService<AdNetwork>() : nullptr;
}

void AdNetwork::Initialize(std::function<void(const InitializationStatus&)> done) {
    AdNetwork* n = Current();
    if (!n) {
        Debug::LogWarning("Ad network: initialise called with no ad network running; nothing will be shown");
        return;
    }
    n->Post([done = std::move(done)] {
        if (done) done(InitializationStatus{});
    });
}

std::chrono::system_clock::time_point AdNetwork::UtcNow() {
    AdNetwork* n = Current();
    return n && n->clock_ ? n->clock_() : std::chrono::system_clock::now();
}

void AdNetwork::SetHouseAds(std::vector<HouseAd> ads) {
    // An empty list falls back to the built-in tips, so houseAds_ has an entry for the modulo in
    // Present.
    houseAds_ = ads.empty() ? BuiltInHouseAds() : std::move(ads);
    nextHouseAd_ = 0;
}

void AdNetwork::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
}

// Counts requests Tick has yet to see as well as loads waiting out their delay. The mutex covers
// requests_ only; loads_ belongs to the main thread, so call this from there.
size_t AdNetwork::PendingLoadCount() const {
    std::lock_guard lock(mutex_);
    return loads_.size() + requests_.size();
}

// ---------------------------------------------------------------- loads

void AdNetwork::RequestLoad(const std::shared_ptr<FullScreenAd>& ad, const AdRequest&, LoadDone done,
                            const Object* owner) {
    PendingLoad p;
    if (done) p.held = ad;  // the caller only learns of the advertisement through the callback
    p.weak = ad;
    p.done = std::move(done);
    p.hasOwner = owner != nullptr;
    p.owner.Set(owner);
    p.validRequest = !ad->adUnitId().empty();
    // The answer time is fixed on the clock that Tick advances: asked at 12.0 s with a delay of
    // 0.5 s, the load is due at 12.5 s. The clock is atomic because this may run off the main
    // thread.
    p.due = clockSeconds_ + simulation.loadDelay;
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(p));
}

// Settles the state at once and queues the news for DeliverPending. The random roll is drawn only
// for a valid request while online, so other loads do not advance the seeded sequence. With a fill
// rate of 0.8, rolls from 0.8 up give no fill.
void AdNetwork::Answer(PendingLoad& p) {
    std::shared_ptr<FullScreenAd> ad = p.held ? p.held : p.weak.lock();
    if (!ad) return;  // nobody holds it any more
    std::optional<AdError> error;
    if (!p.validRequest)
        error = AdError{AdErrorCode::InvalidRequest, "Invalid request: the ad unit id is empty."};
    else if (simulation.offline)
        error = AdError{AdErrorCode::NetworkError, "Network error: the ad network is offline."};
    else if (std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) >= simulation.fillRate)
        error = AdError{AdErrorCode::NoFill, "No fill."};

    if (error) {
        ad->state_ = FullScreenAd::State::LoadFailed;
    } else {
        ad->state_ = FullScreenAd::State::Loaded;
        ad->loadTime_ = UtcNow();
    }
    std::weak_ptr<FullScreenAd> weak = ad;
    // The owner is looked up when the queued function runs, not here, so an owner destroyed in
    // between loses the answer too.
    auto post = [&](std::function<void()> fn) {
        if (!p.hasOwner) return Post(std::move(fn));
        Post([owner = p.owner, fn = std::move(fn)] {
            if (owner.GetObject()) fn();  // the screen that asked is gone: drop the answer
        });
    };
    if (p.done) {
        // The queued function carries held, which keeps the advertisement alive until the callback
        // can take its own reference. The error pointer is good only during the call.
        post([held = p.held, done = std::move(p.done), error] {
            if (error)
                done(nullptr, &*error);
            else
                done(held, nullptr);
        });
    } else {
        post([weak, error] {
            if (auto a = weak.lock()) {
                if (error)
                    a->ReportLoadFailed(*error);
                else
                    a->ReportLoaded();
            }
        });
    }
}

// Ignores the due times, but the callbacks still wait in the queue for the next DeliverPending.
void AdNetwork::FinishPendingLoads() {
    {
        std::lock_guard lock(mutex_);
        for (auto& r : requests_) loads_.push_back(std::move(r));
        requests_.clear();
    }
    auto loads = std::move(loads_);
    loads_.clear();
    for (auto& p : loads) Answer(p);
}

// ---------------------------------------------------------------- shows

void AdNetwork::PostFailure(const std::shared_ptr<FullScreenAd>& ad, AdErrorCode code, std::string message) {
    Debug::LogWarning("Ad network: the {} ad failed to present: {}", AdKindName(ad->kind()), message);
    std::weak_ptr<FullScreenAd> weak = ad;
    Post([weak, e = AdError{code, std::move(message)}] {
        if (auto a = weak.lock(); a && a->OnFailedToPresent) a->OnFailedToPresent(e);
    });
}

// NotReady and AnotherAdShowing leave the state alone, so the same advertisement may be shown
// later; expiry and an armed failure use it up. The armed failure is tested last, so a request
// refused earlier does not spend it.
void AdNetwork::RequestShow(const std::shared_ptr<FullScreenAd>& ad,
                            std::function<void(const Reward&)> onReward) {
    using S = FullScreenAd::State;
    if (ad->state_ == S::Used || ad->state_ == S::Showing)
        return PostFailure(ad, AdErrorCode::AlreadyUsed, "The ad has already been shown.");
    if (ad->state_ != S::Loaded) return PostFailure(ad, AdErrorCode::NotReady, "The ad is not ready.");
    if (show_) return PostFailure(ad, AdErrorCode::AnotherAdShowing, "Another ad is already showing.");
    if (ad->kind() == AdKind::AppOpen && UtcNow() - ad->loadTime_ >= AppOpenAd::kValidity) {
        ad->state_ = S::Used;
        return PostFailure(ad, AdErrorCode::Expired, "The ad has expired.");
    }
    if (failArmed_) {
        failArmed_ = false;
        ad->state_ = S::Used;
        return PostFailure(ad, AdErrorCode::PresentFailed, std::move(failNextShow_));
    }
    Present(ad, std::move(onReward));
}

void AdNetwork::Present(const std::shared_ptr<FullScreenAd>& ad,
                        std::function<void(const Reward&)> onReward) {
    ad->state_ = FullScreenAd::State::Showing;
    Show s;
    s.kind = ad->kind();
    s.rewarded = s.kind == AdKind::Rewarded || s.kind == AdKind::RewardedInterstitial;
    s.length = s.rewarded ? kRewardedSeconds : kInterstitialSeconds;
    // Takes the house advertisements in turn: with five of them, the sixth show has index 5 % 5 =
    // 0 and starts over.
    s.content = houseAds_[nextHouseAd_++ % houseAds_.size()];
    show_ = std::move(s);
    showAd_ = ad;
    showReward_ = std::move(onReward);
    PauseGame();
    std::weak_ptr<FullScreenAd> weak = ad;
    // Each handler is guarded on its own, so one that throws does not cost the others their event.
    // The locked pointer keeps the advertisement alive across all three.
    Post([weak] {
        if (auto a = weak.lock()) {
            if (a->OnPresented) Guarded("presented", a->OnPresented);
            if (a->OnImpressionRecorded) Guarded("impression", a->OnImpressionRecorded);
            if (a->OnPaid) {
                AdValue v{"USD", 1500};
                Guarded("paid", [&] { a->OnPaid(v); });
            }
        }
    });
}

void AdNetwork::EarnReward() {
    // Tick calls this every frame once the countdown is over, and Complete may call it as well;
    // the rewardEarned flag keeps the reward to one per show.
    if (!show_ || !show_->rewarded || show_->rewardEarned) return;
    show_->rewardEarned = true;
    std::weak_ptr<FullScreenAd> weak = showAd_;
    Post([weak, cb = showReward_] {
        if (weak.lock() && cb) cb(Reward{"coins", 10});
    });
}

void AdNetwork::EndShow() {
    if (!show_) return;
    // The weak pointer is copied before showAd_ is reset, since the dismissed event still needs
    // it. A reward posted earlier stays ahead of that event in the queue.
    std::weak_ptr<FullScreenAd> weak = showAd_;
    if (auto a = weak.lock()) a->state_ = FullScreenAd::State::Used;
    show_.reset();
    showAd_.reset();
    showReward_ = nullptr;
    ResumeGame();  // before the handler, so it sees the game running again
    Post([weak] {
        if (auto a = weak.lock(); a && a->OnDismissed) a->OnDismissed();
    });
}

void AdNetwork::Close() {
    if (!show_ || !show_->Closable()) return;
    EndShow();
}

void AdNetwork::Complete() {
    if (!show_) return;
    EarnReward();
    EndShow();
}

void AdNetwork::Abandon() {
    EndShow();
}

void AdNetwork::FailNextShow(std::string reason) {
    failArmed_ = true;
    failNextShow_ = reason.empty() ? "The ad failed to present." : std::move(reason);
}

void AdNetwork::PauseGame() {
    // A second pause must not save the time scale again: it would store 0, and resuming would
    // leave the game frozen.
    if (paused_) return;
    paused_ = true;
    savedTimeScale_ = Time::timeScale;
    Time::timeScale = 0.0f;
    if (pauseAudio) Guarded("audio pause", pauseAudio);
}

void AdNetwork::ResumeGame() {
    if (!paused_) return;
    paused_ = false;
    Time::timeScale = savedTimeScale_;
    if (resumeAudio) Guarded("audio resume", resumeAudio);
}

// ---------------------------------------------------------------- frame

void AdNetwork::Tick(float realDt) {
    clockSeconds_ = clockSeconds_ + realDt;
    {
        // The lock ends with this block because Answer calls Post, which takes the same
        // non-recursive mutex.
        std::lock_guard lock(mutex_);
        for (auto& r : requests_) loads_.push_back(std::move(r));
        requests_.clear();
    }
    for (size_t i = 0; i < loads_.size();) {
        // The small slack absorbs rounding from adding up frame times, so a load is not held back
        // a frame by a tiny shortfall.
        if (loads_[i].due <= clockSeconds_ + 1e-9) {
            // Moved out before the erase, which slides the next load into index i; that is why i
            // advances only in the other branch.
            PendingLoad p = std::move(loads_[i]);
            loads_.erase(loads_.begin() + static_cast<long>(i));
            Answer(p);
        } else {
            ++i;
        }
    }
    if (show_) {
        // A show whose advertisement was let go (a scene change under it) still runs out on
        // screen; its events are dropped with it.
        show_->elapsed += realDt;
        if (show_->rewarded && show_->elapsed >= show_->length) EarnReward();
    }
    // Comes last so that answers and rewards produced above reach their handlers in this same
    // frame.
    DeliverPending();
}

void AdNetwork::DeliverPending() {
    // Handlers may post more (a dismissed handler that loads the next one); those wait a frame.
    std::vector<std::function<void()>> batch;
    {
        // The queue is swapped out under the lock and run after it is released, since a handler
        // that calls Post would otherwise deadlock.
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& fn : batch) Guarded("callback", fn);
}

}  // namespace ew
