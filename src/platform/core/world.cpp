/*
 * Owns the scenes and drives each object from waking to destruction, along with the frame loop.
 * Activation decides which behaviours get Awake and enter the update lists; Start is queued and
 * runs later, and a behaviour receives no update calls before it. Step publishes the frame's time,
 * then runs fixed steps, updates, coroutines, systems and rendering in a fixed order, and destroys
 * queued objects last. Callbacks may add, disable or destroy objects at any moment, so the loops
 * use indices, queues are swapped out before they run, and removed list entries become null until
 * a later compaction. Exceptions from lifecycle callbacks and systems are reported and do not end
 * the frame.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/instantiator.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"

namespace ew {

namespace {
constexpr double kTimeEpsilon = 1e-7;  // so 60 frames of 1/60 s count as one second
}

World::World() {
    if (current_)
        Debug::LogError("World: a second world was created while one exists; the new one is current");
    current_ = this;
    RegisterCoreTypes();
    // Created not live, so objects placed here stay inactive and get no callbacks until they move
    // to a live scene.
    templates_ = CreateScene("__templates", false);
    dontDestroy_ = CreateScene("DontDestroyOnLoad", true);
    activeScene_ = CreateScene("Untitled", true);
    // These values are static and outlive a world, so a new one has to set them back.
    Time::deltaTime = Time::unscaledDeltaTime = 0;
    Time::time = Time::unscaledTime = Time::fixedTime = Time::realtimeSinceStartup = 0;
    Time::timeAsDouble = Time::unscaledTimeAsDouble = 0;
    Time::frameCount = 0;
    Time::timeScale = 1.0f;
    Time::fixedDeltaTime = 0.02f;
}

World::~World() {
    // Objects torn down here must reach this world, even if a newer one is current.
    World* previous = current_ == this ? nullptr : current_;
    current_ = this;
    for (auto& s : scenes_) {
        // Works on a copy, because destroying a tree removes its root from roots_.
        std::vector<GameObject*> roots = s->roots_;
        for (GameObject* r : roots) DestroyGameObjectTree(r);
    }
    // Comes after the objects are gone, since their OnDisable and OnDestroy may still use
    // coroutines. The services go after that, the last one added first.
    coroutines_.DestroyAll();
    while (!services_.empty()) services_.pop_back();
    current_ = previous;
}

World& World::Get() {
    if (!current_) {
        Debug::LogError("World: no world exists");
        std::abort();
    }
    return *current_;
}

// ---------------------------------------------------------------- scenes

Scene* World::CreateScene(std::string_view name, bool live) {
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    s->handle_ = nextSceneHandle_++;
    s->isLoaded_ = true;
    s->live_ = live;
    // The list holds owning pointers, so a Scene* handed out stays valid when the vector grows.
    scenes_.push_back(std::move(s));
    return scenes_.back().get();
}

void World::ActivateScene(Scene* s) {
    if (!s || s->live_) return;
    s->live_ = true;
    // Waking a root can run callbacks that change roots_, so a copy is walked; the test below
    // skips roots that have left the scene meanwhile.
    std::vector<GameObject*> roots = s->roots_;
    for (GameObject* r : roots)
        if (r->scene_ == s) UpdateActiveState(r, true);
}

// The scene is only marked here. Its objects are queued for destruction, and ProcessDestroyQueue
// drops the scene itself once it has no roots left.
void World::UnloadScene(Scene* s, bool destroyObjects) {
    if (!s || s == templates_ || s == dontDestroy_) return;
    s->isLoaded_ = false;
    if (destroyObjects)
        for (GameObject* r : s->roots_) Destroy(r);
    if (activeScene_ == s) {
        activeScene_ = nullptr;
        // The first other loaded and live scene takes over; the templates scene does not qualify,
        // being created not live. A fresh scene is made if none is left, so there is an active
        // scene to place new objects in.
        for (auto& o : scenes_)
            if (o.get() != s && o->isLoaded_ && o->live_ && o.get() != dontDestroy_) {
                activeScene_ = o.get();
                break;
            }
        if (!activeScene_) activeScene_ = CreateScene("Untitled", true);
    }
}

Scene* World::FindScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->isLoaded_ && s->name_ == name) return s.get();
    return nullptr;
}

void World::MoveToScene(GameObject* root, Scene* s) {
    if (!root || !s) return;
    // Only parentless objects stand in a scene's roots, so the object is detached first, keeping
    // its world pose.
    if (root->transform_->parent_) root->transform_->SetParent(nullptr, true);
    Scene* old = root->scene_;
    if (old != s) {
        if (old) {
            auto& r = old->roots_;
            auto it = std::find(r.begin(), r.end(), root);
            if (it != r.end()) r.erase(it);
        }
        s->roots_.push_back(root);
        auto setScene = [&](auto& self, GameObject* g) -> void {
            g->scene_ = s;
            for (Transform* c : g->transform_->children_) self(self, c->gameObject());
        };
        setScene(setScene, root);
    }
    // Wakes the tree if the new scene is live and deactivates it if not.
    UpdateActiveState(root, true);
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The whole tree moves with its topmost object; moving only `go` would tear it from its
    // parent.
    MoveToScene(go->transform_->Root()->gameObject(), dontDestroy_);
}

// ---------------------------------------------------------------- lookups

GameObject* World::Find(std::string_view path) const {
    return index_.Find(path);
}
GameObject* World::FindWithTag(std::string_view tag) const {
    return index_.FindWithTag(tag);
}
std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    return index_.FindGameObjectsWithTag(tag);
}

// ---------------------------------------------------------------- lifecycle

#define EW_GUARDED(what, comp, stmt)        \
    try {                                   \
        stmt;                               \
    } catch (...) {                         \
        ReportCurrentException(what, comp); \
    }

// Prepares waking a scene in portions. Nothing is woken here: the hierarchy is cut into units,
// parents before children, which WakeStep works through.
void World::BeginWake(Scene* s) {
    if (!s || s->live_) return;
    // Live from now on, because UpdateActiveState activates nothing in a scene that is not;
    // waking_ holds back the Starts meanwhile.
    s->live_ = true;
    s->waking_ = true;
    s->wakeList_.clear();
    s->wakeNext_ = 0;
    s->heldStarts_.clear();
    s->startNext_ = 0;
    auto count = [](auto& self, const GameObject* g) -> size_t {
        size_t n = 1;
        for (Transform* c : g->transform_->children_) n += self(self, c->gameObject());
        return n;
    };
    auto plan = [&](auto& self, GameObject* g) -> void {
        // An object with more than its transform, or without children, is one unit with its whole
        // subtree. A bare parent is a unit of its own and its children are planned separately. A
        // bare root over three five-object trees with components gives units of 1, 5, 5 and 5.
        if (g->components_.size() > 1 || g->transform_->children_.empty()) {
            s->wakeList_.push_back({RefBase(g), true, count(count, g)});
            return;
        }
        s->wakeList_.push_back({RefBase(g), false, 1});
        for (Transform* c : g->transform_->children_) self(self, c->gameObject());
    };
    for (GameObject* r : s->roots_) plan(plan, r);
}

// Continues the wake where the last call stopped. `take` is asked before each unit with the number
// of objects it covers; when it refuses, the same unit is offered again next time. Returns true
// once everything is awake and started, or when no wake is under way.
bool World::WakeStep(Scene* s, const std::function<bool(size_t)>& take) {
    if (!s || !s->waking_) return true;
    while (s->wakeNext_ < s->wakeList_.size()) {
        const Scene::WakeUnit u = s->wakeList_[s->wakeNext_];
        if (!take(u.objects)) return false;
        // Advanced before callbacks run, so the unit is not handled twice.
        ++s->wakeNext_;
        // Objects destroyed or moved away meanwhile are skipped.
        auto* g = static_cast<GameObject*>(u.object.GetObject());
        if (!g || g->IsDestroyed() || g->scene_ != s) continue;
        Transform* parent = g->transform_->parent_;
        // The parent's state is read now, as its own unit came earlier in the list and a callback
        // may have changed it since.
        const bool parentActive = !parent || parent->gameObject()->activeInHierarchy_;
        if (u.deep) {
            UpdateActiveState(g, parentActive);
        } else {
            // Nothing but a transform: it is active without waking its children, which come
            // after it in the list.
            g->activeInHierarchy_ = g->activeSelf_ && parentActive;
        }
    }
    // Clearing the list makes this block run once, in the call that finishes the waking.
    if (!s->wakeList_.empty()) {
        s->wakeList_.clear();
        s->wakeList_.shrink_to_fit();
        // Then the Starts, a share a frame too: those woken in this frame are still pending.
        size_t keep = 0;
        for (RefBase& r : pendingStart_) {
            auto* b = static_cast<Behaviour*>(r.GetObject());
            if (b && b->gameObject()->scene_ == s)
                s->heldStarts_.push_back(r);
            else
                pendingStart_[keep++] = r;
        }
        // The entries of other scenes were moved to the front in their old order; the tail is
        // dropped.
        pendingStart_.resize(keep);
    }
    // Uses an index because the list can grow while it is worked off: RunPendingStarts adds
    // behaviours of a waking scene to it.
    while (s->startNext_ < s->heldStarts_.size()) {
        if (!take(1)) return false;
        auto* b = static_cast<Behaviour*>(s->heldStarts_[s->startNext_++].GetObject());
        if (!b) continue;
        b->pendingStart_ = false;
        // The behaviour may have been disabled or destroyed since it was queued. With
        // pendingStart_ cleared, enabling it again queues it anew.
        if (!b->inWorld_ || b->started_ || b->IsDestroyed()) continue;
        b->started_ = true;
        EW_GUARDED("Start", b, b->Start());
    }
    // Only now do Starts in this scene go through the ordinary queue again.
    s->waking_ = false;
    s->heldStarts_.clear();
    s->heldStarts_.shrink_to_fit();
    return true;
}

// On an inactive object nothing happens yet; UpdateActiveState calls Awake when the object becomes
// active.
void World::OnComponentAdded(GameObject* go, Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b || !go->activeInHierarchy_) return;
    b->awoken_ = true;
    EW_GUARDED("Awake", b, b->Awake());
    // Checked after Awake, which may have disabled the behaviour, deactivated or destroyed its
    // object, or already brought it into the world.
    if (b->enabled_ && go->activeInHierarchy_ && !b->IsDestroyed() && !b->inWorld_) EnterWorld(b);
}

// Brings an object and its subtree to the state that follows from its own flag, its parent and its
// scene. It is the common path for activation, scene changes and reparenting.
void World::UpdateActiveState(GameObject* go, bool parentActive) {
    bool now = go->activeSelf_ && parentActive && go->scene_ && go->scene_->live_ && !go->IsDestroyed();
    // No change here means none for the children either, as their state was derived from this same
    // value.
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    if (now) {
        // The size is read again on each turn, since callbacks may add components. awoken_ and
        // inWorld_ keep a component that was already handled from getting its callbacks twice.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
            if (!b || b->IsDestroyed()) continue;
            if (!b->awoken_) {
                b->awoken_ = true;
                EW_GUARDED("Awake", b, b->Awake());
            }
            if (b->enabled_ && go->activeInHierarchy_ && !b->inWorld_) EnterWorld(b);
        }
    } else {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
            if (!b) continue;
            if (b->inWorld_) LeaveWorld(b);
            // Coroutines end when the object goes inactive; LeaveWorld by itself does not stop
            // them.
            if (b->coroutineCount_ > 0) StopAllCoroutines(b);
        }
    }
    // Children follow the state the object has now (a callback may have changed it again).
    for (size_t i = 0; i < go->transform_->children_.size(); ++i)
        UpdateActiveState(go->transform_->children_[i]->gameObject(), go->activeInHierarchy_);
}

// Flags and lists are set before OnEnable, so code called from it sees the behaviour as present.
void World::EnterWorld(Behaviour* b) {
    b->inWorld_ = true;
    AddToLists(b);
    // pendingStart_ allows one queue entry at a time, so switching off and on before Start does
    // not queue it twice.
    if (!b->started_ && !b->pendingStart_) {
        b->pendingStart_ = true;
        pendingStart_.emplace_back(b);
    }
    EW_GUARDED("OnEnable", b, b->OnEnable());
}

void World::LeaveWorld(Behaviour* b) {
    b->inWorld_ = false;
    RemoveFromLists(b);
    EW_GUARDED("OnDisable", b, b->OnDisable());
}

// Each behaviour joins only the lists its mask names. It remembers its position in each, which
// makes removal possible without a search; -1 means not listed.
void World::AddToLists(Behaviour* b) {
    if ((b->lifecycleMask & kHasUpdate) && b->updateIndex_ < 0) {
        b->updateIndex_ = static_cast<int>(updateList_.size());
        updateList_.push_back(b);
    }
    if ((b->lifecycleMask & kHasLateUpdate) && b->lateIndex_ < 0) {
        b->lateIndex_ = static_cast<int>(lateList_.size());
        lateList_.push_back(b);
    }
    if ((b->lifecycleMask & kHasFixedUpdate) && b->fixedIndex_ < 0) {
        b->fixedIndex_ = static_cast<int>(fixedList_.size());
        fixedList_.push_back(b);
    }
}

// Entries are set to null and not erased, because a Dispatch may be walking the list and erasing
// would shift what follows.
void World::RemoveFromLists(Behaviour* b) {
    if (b->updateIndex_ >= 0)
        updateList_[b->updateIndex_] = nullptr, b->updateIndex_ = -1, listsNeedCompaction_ = true;
    if (b->lateIndex_ >= 0)
        lateList_[b->lateIndex_] = nullptr, b->lateIndex_ = -1, listsNeedCompaction_ = true;
    if (b->fixedIndex_ >= 0)
        fixedList_[b->fixedIndex_] = nullptr, b->fixedIndex_ = -1, listsNeedCompaction_ = true;
}

void World::CompactLists() {
    if (!listsNeedCompaction_) return;
    listsNeedCompaction_ = false;
    // Closes the gaps in order and renumbers: [A, null, C] becomes [A, C] and C's index goes from
    // 2 to 1. It must not run during a Dispatch over the same list.
    auto compact = [](std::vector<Behaviour*>& list, int Behaviour::*index) {
        size_t w = 0;
        for (Behaviour* b : list) {
            if (!b) continue;
            b->*index = static_cast<int>(w);
            list[w++] = b;
        }
        list.resize(w);
    };
    compact(updateList_, &Behaviour::updateIndex_);
    compact(lateList_, &Behaviour::lateIndex_);
    compact(fixedList_, &Behaviour::fixedIndex_);
}

void World::RunPendingStarts() {
    // Starts may enable more behaviours; those start in the same pass.
    for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
        startScratch_.clear();
        // Swapped out so that a Start which queues more behaviours adds to the other vector and
        // not to the one being walked.
        std::swap(startScratch_, pendingStart_);
        for (RefBase& r : startScratch_) {
            auto* b = static_cast<Behaviour*>(r.GetObject());
            if (!b) continue;
            if (Scene* sc = b->gameObject()->scene_; sc && sc->waking_ && b->inWorld_) {
                // pendingStart_ stays set while it is held, so it cannot be queued a second time.
                sc->heldStarts_.push_back(r);  // starts once its whole scene is awake
                continue;
            }
            b->pendingStart_ = false;
            if (!b->inWorld_ || b->started_ || b->IsDestroyed()) continue;
            // Set before the call, so a Start that throws is not repeated.
            b->started_ = true;
            EW_GUARDED("Start", b, b->Start());
        }
    }
}

// Calls one callback on each started behaviour in the list. An exception is reported and the rest
// still get their call.
template <class F>
void World::Dispatch(std::vector<Behaviour*>& list, F&& call, const char* what) {
    // Fixed at the outset: behaviours added during the pass wait for the next one. Reading by
    // index stays valid when such an addition reallocates the vector.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!b || !b->started_) continue;
        try {
            call(b);
        } catch (...) {
            ReportCurrentException(what, b);
        }
    }
}

// ---------------------------------------------------------------- frame loop

int World::AddSystem(Stage stage, std::function<void()> fn, int order) {
    int id = nextSystemId_++;
    std::shared_ptr<const std::function<void()>> shared;
    // Shared ownership lets a running system be removed, or the list reallocated, without
    // destroying the function under it.
    if (fn) shared = std::make_shared<const std::function<void()>>(std::move(fn));
    systems_.push_back({id, stage, order, std::move(shared)});
    // Sorted by stage, then order; the stable sort keeps systems with equal keys in the order they
    // were added.
    std::stable_sort(systems_.begin(), systems_.end(), [](const System& a, const System& b) {
        return a.stage != b.stage ? a.stage < b.stage : a.order < b.order;
    });
    return id;
}

// Only the function is dropped. The entry stays, so the indices of a RunSystems in progress do not
// shift.
void World::RemoveSystem(int id) {
    for (auto& s : systems_)
        if (s.id == id) s.fn.reset();
}

void World::RunSystems(Stage stage) {
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i].stage != stage || !systems_[i].fn) continue;
        auto fn = systems_[i].fn;  // a system may add or remove systems
        try {
            (*fn)();
        } catch (...) {
            ReportCurrentException("system", nullptr);
        }
    }
}

// Saves up scaled time and spends it in whole fixed steps, carrying the rest over. With steps of
// 0.02 s and frames of 1/60 s, the first frame runs none, and the second reaches 0.0333, runs one
// and keeps 0.0133.
void World::FixedPhase(double delta) {
    fixedAccumulator_ += delta;
    float frameDelta = Time::deltaTime;
    const double fdt = Time::fixedDeltaTime;
    // The test for a positive step prevents an endless loop when fixedDeltaTime is 0.
    while (fixedAccumulator_ + kTimeEpsilon >= fdt && fdt > 0) {
        fixedAccumulator_ -= fdt;
        fixedTime_ += fdt;
        Time::fixedTime = static_cast<float>(fixedTime_);
        Time::deltaTime = static_cast<float>(fdt);
        Time::inFixedTimeStep = true;
        // Starts run before each step, so behaviours enabled in the previous one take part in this
        // one.
        RunPendingStarts();
        Dispatch(
            fixedList_, [](Behaviour* b) { b->FixedUpdate(); }, "FixedUpdate");
        RunSystems(Stage::FixedStep);
        coroutines_.Resume(ResumePhase::AfterFixedStep, time_, unscaledTime_);
        CompactLists();
        Time::inFixedTimeStep = false;
    }
    // The tolerance can let a step begin slightly early and leave a tiny negative rest, which is
    // dropped.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    // The code after this phase expects the frame's own delta, which the steps replaced.
    Time::deltaTime = frameDelta;
}

// Advances the world by one frame. Time is published before the phases run, so all of them see the
// same frame time, with only the fixed steps swapping deltaTime for their own.
void World::Step(double realDelta) {
    inFrame_ = true;
    // A negative delta counts as 0 and a long one is cut: 0.5 s advances 0.3333 s by default,
    // which bounds the number of fixed steps after a stall.
    double udt = std::clamp(realDelta, 0.0, static_cast<double>(Time::maximumDeltaTime));
    double dt = udt * Time::timeScale;
    ++Time::frameCount;
    // Summed in double and copied to float, so small frame deltas are not lost as the total grows.
    time_ += dt;
    unscaledTime_ += udt;
    Time::unscaledDeltaTime = static_cast<float>(udt);
    Time::deltaTime = static_cast<float>(dt);
    Time::time = static_cast<float>(time_);
    Time::timeAsDouble = time_;
    Time::unscaledTime = static_cast<float>(unscaledTime_);
    Time::unscaledTimeAsDouble = unscaledTime_;
    Time::realtimeSinceStartup = static_cast<float>(unscaledTime_);

    // 1. fixed steps
    FixedPhase(dt);
    // 2. input
    RunSystems(Stage::Input);
    // 3. Start, Update
    RunPendingStarts();
    Dispatch(
        updateList_, [](Behaviour* b) { b->Update(); }, "Update");
    CompactLists();
    // 4. coroutines, invokes, then animation and the like
    coroutines_.Resume(ResumePhase::AfterUpdate, time_, unscaledTime_);
    coroutines_.RunInvokes(time_);
    RunSystems(Stage::PostUpdate);
    // 5. LateUpdate (behaviours that have not started yet wait for the next frame)
    Dispatch(
        lateList_, [](Behaviour* b) { b->LateUpdate(); }, "LateUpdate");
    CompactLists();
    // 6. rendering, UI, audio
    RunSystems(Stage::Render);
    // 7. end of frame
    coroutines_.Resume(ResumePhase::EndOfFrame, time_, unscaledTime_);
    // Destruction follows the last system, so an object destroyed during the frame remains in
    // memory until all stages have run.
    RunSystems(Stage::EndOfFrame);
    // 8. destruction
    ProcessDestroyQueue();
    CompactLists();
    inFrame_ = false;
}

void World::RunFrames(int frames, double dt) {
    for (int i = 0; i < frames && !quitRequested; ++i) Step(dt);
}

void World::RunSeconds(double seconds, double dt) {
    // The small subtraction absorbs rounding in the division, so that a quotient just above 60
    // gives 60 frames and not 61.
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-9));
    RunFrames(frames, dt);
}

// ---------------------------------------------------------------- coroutines

CoroutineId World::StartCoroutine(Behaviour* owner, Coroutine routine) {
    return coroutines_.Start(owner, std::move(routine));
}
void World::StopCoroutine(Behaviour* owner, CoroutineId id) {
    coroutines_.Stop(owner, id);
}
void World::StopAllCoroutines(Behaviour* owner) {
    coroutines_.StopAll(owner);
}
size_t World::CoroutineCount() const {
    return coroutines_.Count();
}
void World::Invoke(Behaviour* owner, std::string_view name, float delay, float repeat) {
    // The delay becomes a due moment in scaled game time, so a time scale of 0 holds invokes back.
    coroutines_.Invoke(owner, name, time_ + delay, repeat);
}
void World::CancelInvoke(Behaviour* owner, std::string_view name) {
    coroutines_.CancelInvoke(owner, name);
}
bool World::IsInvoking(const Behaviour* owner, std::string_view name) const {
    return coroutines_.IsInvoking(owner, name);
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0) {
        // Held by reference, so an object that is gone before its time is simply skipped. The
        // delay runs in scaled game time.
        delayedDestroy_.push_back({RefBase(o), time_ + delay});
        return;
    }
    // A second request for the same object is ignored, which keeps it in the queue once.
    if (o->destroyPending_) return;
    if (dynamic_cast<Transform*>(o)) {
        Debug::LogError("Destroying the Transform of '{}' is not allowed; destroy the game object instead",
                        o->Name());
        return;
    }
    o->destroyPending_ = true;
    destroyQueue_.emplace_back(o);
}

// Skips the queue: callbacks run and the memory is freed before this returns, so the caller must
// not use the pointer afterwards.
void World::DestroyImmediate(Object* o) {
    if (!o) return;
    DestroyNow(o);
}

void World::ProcessDestroyQueue() {
    for (auto& d : delayedDestroy_) {
        if (time_ + kTimeEpsilon >= d.due) {
            // This puts the object in the queue handled below, so it still goes in the same pass.
            // Resetting the reference marks the entry for removal.
            if (Object* o = d.target.GetObject()) Destroy(o);
            d.target.Reset();
        }
    }
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [](const DelayedDestroy& d) { return !d.target.WasAssigned(); }),
                          delayedDestroy_.end());
    // OnDestroy may queue further objects, which the next round takes. The limit keeps a chain
    // that never ends from blocking the frame.
    for (int guard = 0; guard < 64 && !destroyQueue_.empty(); ++guard) {
        std::vector<RefBase> batch;
        std::swap(batch, destroyQueue_);
        // The reference is looked up again, because destroying a parent earlier in the batch also
        // frees its children.
        for (RefBase& r : batch)
            if (Object* o = r.GetObject()) DestroyNow(o);
    }
    // Forget scenes that were unloaded and are now empty.
    for (size_t i = 0; i < scenes_.size();) {
        Scene* s = scenes_[i].get();
        if (!s->isLoaded_ && s->roots_.empty())
            scenes_.erase(scenes_.begin() + static_cast<long>(i));
        else
            ++i;
    }
    coroutines_.Compact();
}

void World::DestroyNow(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyGameObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        // A transform lives and dies with its game object, so it is not removed alone.
        if (dynamic_cast<Transform*>(c)) return;
        DestroyComponent(c);
    } else {
        Debug::LogWarning("Destroy: '{}' is not a game object or component; ignored", o->Name());
    }
}

void World::DestroyComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        // Gives OnDisable before OnDestroy. A behaviour that never woke gets neither.
        if (b->inWorld_) LeaveWorld(b);
        if (b->awoken_) EW_GUARDED("OnDestroy", b, b->OnDestroy());
        StopAllCoroutines(b);
        CancelInvoke(b, {});
    }
    auto& comps = go->components_;
    // Searched only after the callbacks, which may have changed the component list.
    for (size_t i = 0; i < comps.size(); ++i) {
        if (comps[i].get() == c) {
            comps.erase(comps.begin() + static_cast<long>(i));  // deletes it; Refs to it read null
            break;
        }
    }
}

void World::DestroyGameObjectTree(GameObject* go) {
    // OnDisable for the whole subtree first, then OnDestroy, then free bottom-up.
    go->destroyPending_ = true;
    if (go->activeInHierarchy_) {
        bool keep = go->activeSelf_;
        // Switched off for the time of the OnDisable calls, so a callback that triggers an update
        // cannot activate the object again; the flag is then put back for OnDestroy to read.
        go->activeSelf_ = false;
        UpdateActiveState(go, false);
        go->activeSelf_ = keep;
    }
    auto destroyCallbacks = [&](auto& self, GameObject* g) -> void {
        g->destroyPending_ = true;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->destroyPending_ = true;
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                // Catches a behaviour that came back into the world during the earlier callbacks.
                if (b->inWorld_) LeaveWorld(b);
                if (b->awoken_) EW_GUARDED("OnDestroy", b, b->OnDestroy());
                StopAllCoroutines(b);
                CancelInvoke(b, {});
            }
        }
        for (size_t i = 0; i < g->transform_->children_.size(); ++i)
            self(self, g->transform_->children_[i]->gameObject());
    };
    destroyCallbacks(destroyCallbacks, go);

    // Unlinked only after the callbacks, which can therefore still reach parent and children.
    Transform* t = go->transform_;
    if (t->parent_) {
        auto& sib = t->parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), t));
        t->parent_ = nullptr;
    } else if (go->scene_) {
        auto& roots = go->scene_->roots_;
        auto it = std::find(roots.begin(), roots.end(), go);
        if (it != roots.end()) roots.erase(it);
    }
    auto freeTree = [&](auto& self, GameObject* g) -> void {
        // Children are freed before their parent, and the list is cleared so that it holds no dead
        // pointers when the parent is deleted.
        for (Transform* c : g->transform_->children_) self(self, c->gameObject());
        g->transform_->children_.clear();
        UnregisterObject(g);
        delete g;
    };
    freeTree(freeTree, go);
}

// ---------------------------------------------------------------- instantiate

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    // Built in the scene that is not live, so Awake waits until the copy is posed and placed
    // below.
    GameObject* root = Instantiator::Copy(original, templates_);
    if (worldPositionStays) {
        // The copy keeps the original's world pose.
        root->transform_->localPosition_ = original->transform_->Position();
        root->transform_->localRotation_ = original->transform_->Rotation();
        root->transform_->MarkDirty();
    }
    if (parent) {
        // Without worldPositionStays the copied local values are kept and now count relative to
        // the new parent. The copy wakes inside this call if the parent is active.
        root->transform_->SetParent(parent, worldPositionStays);
    } else {
        MoveToScene(root, activeScene_);
    }
    return root;
}

GameObject* World::Instantiate(const GameObject* original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    GameObject* root = Instantiator::Copy(original, templates_);
    // Pose first, so Awake sees where the copy stands.
    root->transform_->localPosition_ = position;
    root->transform_->localRotation_ = glm::normalize(rotation);
    // The fields are written directly, so the cached pose has to be marked stale by hand, once for
    // both.
    root->transform_->MarkDirty();
    if (parent) {
        // The given pose is in world space, so SetParent converts it to local values under the
        // parent.
        root->transform_->SetParent(parent, true);
    } else {
        MoveToScene(root, activeScene_);
    }
    return root;
}

}  // namespace ew
