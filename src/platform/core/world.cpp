#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"

namespace ew {

namespace {
constexpr double kTimeEpsilon = 1e-7;  // so 60 frames of 1/60 s count as one second
}

World::World() {
    if (current_) Debug::LogError("World: a second world was created while one exists; the new one is current");
    current_ = this;
    RegisterCoreTypes();
    templates_ = CreateScene("__templates", false);
    dontDestroy_ = CreateScene("DontDestroyOnLoad", true);
    activeScene_ = CreateScene("Untitled", true);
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
        std::vector<GameObject*> roots = s->roots_;
        for (GameObject* r : roots) DestroyGameObjectTree(r);
    }
    for (auto& t : tasks_)
        if (!t->dead && t->handle) t->handle.destroy();
    tasks_.clear();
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
    scenes_.push_back(std::move(s));
    return scenes_.back().get();
}

void World::ActivateScene(Scene* s) {
    if (!s || s->live_) return;
    s->live_ = true;
    std::vector<GameObject*> roots = s->roots_;
    for (GameObject* r : roots)
        if (r->scene_ == s) UpdateActiveState(r, true);
}

void World::UnloadScene(Scene* s) {
    if (!s || s == templates_ || s == dontDestroy_) return;
    s->isLoaded_ = false;
    for (GameObject* r : s->roots_) Destroy(r);
    if (activeScene_ == s) {
        activeScene_ = nullptr;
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
    UpdateActiveState(root, true);
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    MoveToScene(go->transform_->Root()->gameObject(), dontDestroy_);
}

// ---------------------------------------------------------------- indexes

void World::IndexAdd(std::unordered_map<std::string, IndexList>& map, const std::string& key, GameObject* go,
                     int& slot) {
    IndexList& l = map[key];
    slot = static_cast<int>(l.items.size());
    l.items.push_back(go);
}

void World::IndexRemove(std::unordered_map<std::string, IndexList>& map, const std::string& key, int& slot) {
    auto it = map.find(key);
    if (it == map.end() || slot < 0) return;
    IndexList& l = it->second;
    l.items[slot] = nullptr;
    slot = -1;
    if (++l.dead * 2 > l.items.size()) {
        size_t w = 0;
        for (GameObject* g : l.items) {
            if (!g) continue;
            if (&map == &byName_) g->nameSlot_ = static_cast<int>(w);
            else g->tagSlot_ = static_cast<int>(w);
            l.items[w++] = g;
        }
        l.items.resize(w);
        l.dead = 0;
        if (w == 0) map.erase(it);
    }
}

void World::IndexName(GameObject* go, bool add) {
    if (add) IndexAdd(byName_, go->name_, go, go->nameSlot_);
    else IndexRemove(byName_, go->name_, go->nameSlot_);
}
void World::IndexTag(GameObject* go, bool add) {
    if (add) IndexAdd(byTag_, go->tag_, go, go->tagSlot_);
    else IndexRemove(byTag_, go->tag_, go->tagSlot_);
}

void World::RegisterObject(GameObject* go) {
    go->creationOrder_ = nextCreationOrder_++;
    ++objectCount_;
    IndexName(go, true);
    IndexTag(go, true);
}

void World::UnregisterObject(GameObject* go) {
    IndexName(go, false);
    IndexTag(go, false);
    --objectCount_;
}

bool World::IsLiveObject(const GameObject* go) const { return go && go->activeInHierarchy_ && !go->IsDestroyed(); }

GameObject* World::Find(std::string_view path) const {
    bool rooted = !path.empty() && path[0] == '/';
    if (rooted) path.remove_prefix(1);
    size_t slash = path.rfind('/');
    std::string last(slash == std::string_view::npos ? path : path.substr(slash + 1));
    auto it = byName_.find(last);
    if (it == byName_.end()) return nullptr;
    for (GameObject* g : it->second.items) {
        if (!IsLiveObject(g)) continue;
        if (slash == std::string_view::npos && !rooted) return g;
        // Walk the path upwards from the candidate.
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        const Transform* t = g->transform_->parent_;
        bool ok = true;
        while (!rest.empty()) {
            size_t s = rest.rfind('/');
            std::string_view part = s == std::string_view::npos ? rest : rest.substr(s + 1);
            if (!t || t->gameObject()->name_ != part) {
                ok = false;
                break;
            }
            t = t->parent_;
            rest = s == std::string_view::npos ? std::string_view() : rest.substr(0, s);
        }
        if (ok && rooted && t) ok = false;
        if (ok) return g;
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    for (GameObject* g : it->second.items)
        if (IsLiveObject(g)) return g;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (GameObject* g : it->second.items)
        if (IsLiveObject(g)) out.push_back(g);
    return out;
}

// ---------------------------------------------------------------- lifecycle

void World::ReportException(const char* what, Component* c) {
    std::string where = c ? fmt::format("{}.{} on '{}'", c->TypeName(), what, c->Name()) : std::string(what);
    try {
        throw;
    } catch (const NullReferenceError& e) {
        Debug::LogError("NullReferenceException in {}: {}", where, e.what());
    } catch (const std::exception& e) {
        Debug::LogError("Exception in {}: {}", where, e.what());
    } catch (...) {
        Debug::LogError("Exception in {}", where);
    }
}

#define EW_GUARDED(what, comp, stmt) \
    try {                            \
        stmt;                        \
    } catch (...) {                  \
        ReportException(what, comp); \
    }

void World::OnComponentAdded(GameObject* go, Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b || !go->activeInHierarchy_) return;
    b->awoken_ = true;
    EW_GUARDED("Awake", b, b->Awake());
    if (b->enabled_ && go->activeInHierarchy_ && !b->IsDestroyed() && !b->inWorld_) EnterWorld(b);
}

void World::UpdateActiveState(GameObject* go, bool parentActive) {
    bool now = go->activeSelf_ && parentActive && go->scene_ && go->scene_->live_ && !go->IsDestroyed();
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    if (now) {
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
            if (b->coroutineCount_ > 0) StopAllCoroutines(b);
        }
    }
    // Children follow the state the object has now (a callback may have changed it again).
    for (size_t i = 0; i < go->transform_->children_.size(); ++i)
        UpdateActiveState(go->transform_->children_[i]->gameObject(), go->activeInHierarchy_);
}

void World::EnterWorld(Behaviour* b) {
    b->inWorld_ = true;
    AddToLists(b);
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

void World::RemoveFromLists(Behaviour* b) {
    if (b->updateIndex_ >= 0) updateList_[b->updateIndex_] = nullptr, b->updateIndex_ = -1, listsNeedCompaction_ = true;
    if (b->lateIndex_ >= 0) lateList_[b->lateIndex_] = nullptr, b->lateIndex_ = -1, listsNeedCompaction_ = true;
    if (b->fixedIndex_ >= 0) fixedList_[b->fixedIndex_] = nullptr, b->fixedIndex_ = -1, listsNeedCompaction_ = true;
}

void World::CompactLists() {
    if (!listsNeedCompaction_) return;
    listsNeedCompaction_ = false;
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
        std::swap(startScratch_, pendingStart_);
        for (RefBase& r : startScratch_) {
            auto* b = static_cast<Behaviour*>(r.GetObject());
            if (!b) continue;
            b->pendingStart_ = false;
            if (!b->inWorld_ || b->started_ || b->IsDestroyed()) continue;
            b->started_ = true;
            EW_GUARDED("Start", b, b->Start());
        }
    }
}

template <class F>
void World::Dispatch(std::vector<Behaviour*>& list, F&& call, const char* what) {
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (!b || !b->started_) continue;
        try {
            call(b);
        } catch (...) {
            ReportException(what, b);
        }
    }
}

// ---------------------------------------------------------------- frame loop

int World::AddSystem(Stage stage, std::function<void()> fn, int order) {
    int id = nextSystemId_++;
    systems_.push_back({id, stage, order, std::move(fn)});
    std::stable_sort(systems_.begin(), systems_.end(), [](const System& a, const System& b) {
        return a.stage != b.stage ? a.stage < b.stage : a.order < b.order;
    });
    return id;
}

void World::RemoveSystem(int id) {
    for (auto& s : systems_)
        if (s.id == id) s.fn = nullptr;
}

void World::RunSystems(Stage stage) {
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i].stage != stage || !systems_[i].fn) continue;
        auto fn = systems_[i].fn;  // a system may add or remove systems
        try {
            fn();
        } catch (...) {
            ReportException("system", nullptr);
        }
    }
}

void World::FixedPhase(double delta) {
    fixedAccumulator_ += delta;
    float frameDelta = Time::deltaTime;
    const double fdt = Time::fixedDeltaTime;
    while (fixedAccumulator_ + kTimeEpsilon >= fdt && fdt > 0) {
        fixedAccumulator_ -= fdt;
        fixedTime_ += fdt;
        Time::fixedTime = static_cast<float>(fixedTime_);
        Time::deltaTime = static_cast<float>(fdt);
        Time::inFixedTimeStep = true;
        RunPendingStarts();
        Dispatch(fixedList_, [](Behaviour* b) { b->FixedUpdate(); }, "FixedUpdate");
        RunSystems(Stage::FixedStep);
        ResumeCoroutines(2);
        CompactLists();
        Time::inFixedTimeStep = false;
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    Time::deltaTime = frameDelta;
}

void World::Step(double realDelta) {
    inFrame_ = true;
    double udt = std::clamp(realDelta, 0.0, static_cast<double>(Time::maximumDeltaTime));
    double dt = udt * Time::timeScale;
    ++Time::frameCount;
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
    Dispatch(updateList_, [](Behaviour* b) { b->Update(); }, "Update");
    CompactLists();
    // 4. coroutines, invokes, then animation and the like
    ResumeCoroutines(0);
    RunInvokes();
    RunSystems(Stage::PostUpdate);
    // 5. LateUpdate (behaviours that have not started yet wait for the next frame)
    Dispatch(lateList_, [](Behaviour* b) { b->LateUpdate(); }, "LateUpdate");
    CompactLists();
    // 6. rendering, UI, audio
    RunSystems(Stage::Render);
    // 7. end of frame
    ResumeCoroutines(1);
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
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-9));
    RunFrames(frames, dt);
}

// ---------------------------------------------------------------- coroutines

CoroutineTask* World::NewTask(Behaviour* owner, Coroutine::Handle h, CoroutineTask* parent) {
    auto t = std::make_unique<CoroutineTask>();
    t->handle = h;
    t->owner = owner;
    t->id = nextCoroutineId_++;
    t->parent = parent;
    h.promise().task = t.get();
    ++owner->coroutineCount_;
    tasks_.push_back(std::move(t));
    return tasks_.back().get();
}

CoroutineId World::StartCoroutine(Behaviour* owner, Coroutine routine) {
    Coroutine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy_) {
        Debug::LogError("Coroutine couldn't be started because the game object '{}' is inactive!",
                        owner ? std::string(owner->Name()) : std::string("?"));
        h.destroy();
        return {};
    }
    CoroutineTask* t = NewTask(owner, h, nullptr);
    CoroutineId id{t->id};
    ResumeTask(t);
    return id;
}

bool World::StartChild(CoroutineTask* parent, Coroutine child) {
    Coroutine::Handle h = child.Release();
    if (!h) return true;
    CoroutineTask* t = NewTask(parent->owner, h, parent);
    parent->childTask = t;
    parent->wait = WaitKind::Child;
    ResumeTask(t);
    return t->dead;
}

bool World::ResumeTask(CoroutineTask* t) {
    CoroutineTask* prev = runningTask_;
    runningTask_ = t;
    t->wait = WaitKind::None;
    t->running = true;
    t->handle.resume();
    t->running = false;
    runningTask_ = prev;
    auto& promise = t->handle.promise();
    if (promise.error) {
        auto err = promise.error;
        promise.error = nullptr;
        try {
            std::rethrow_exception(err);
        } catch (...) {
            ReportException("coroutine", t->owner);
        }
        KillTask(t);
        return false;
    }
    if (t->cancelled) {
        KillTask(t);
        return false;
    }
    if (t->handle.done()) {
        FinishTask(t);
        return false;
    }
    return true;
}

void World::FinishTask(CoroutineTask* t) {
    CoroutineTask* parent = t->parent;
    t->handle.destroy();
    t->handle = {};
    t->dead = true;
    --t->owner->coroutineCount_;
    tasksNeedCompaction_ = true;
    if (parent && !parent->dead && parent->childTask == t) {
        parent->childTask = nullptr;
        // The awaiting routine goes on at once, unless it is the one that started this child
        // and is still on the stack (then the awaiter saw the child finish synchronously).
        if (!parent->running && parent->wait == WaitKind::Child) ResumeTask(parent);
    }
}

void World::KillTask(CoroutineTask* t) {
    if (t->dead) return;
    if (t->running) {
        t->cancelled = true;
        return;
    }
    if (t->childTask) {
        CoroutineTask* c = t->childTask;
        t->childTask = nullptr;
        c->parent = nullptr;
        KillTask(c);
    }
    if (t->parent && t->parent->childTask == t) t->parent->childTask = nullptr;
    if (t->handle) t->handle.destroy();
    t->handle = {};
    t->dead = true;
    --t->owner->coroutineCount_;
    tasksNeedCompaction_ = true;
}

void World::StopCoroutine(Behaviour* owner, CoroutineId id) {
    if (!id) return;
    for (auto& t : tasks_)
        if (t->id == id.value && t->owner == owner && !t->dead) {
            KillTask(t.get());
            return;
        }
}

void World::StopAllCoroutines(Behaviour* owner) {
    if (owner->coroutineCount_ == 0) return;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        CoroutineTask* t = tasks_[i].get();
        if (t->owner == owner && !t->dead && !t->parent) KillTask(t);
    }
    for (size_t i = 0; i < tasks_.size(); ++i) {
        CoroutineTask* t = tasks_[i].get();
        if (t->owner == owner && !t->dead) KillTask(t);
    }
}

size_t World::CoroutineCount() const {
    size_t n = 0;
    for (auto& t : tasks_) n += !t->dead;
    return n;
}

// phase 0: the coroutine phase after Update; 1: end of frame; 2: after a fixed step
void World::ResumeCoroutines(int phase) {
    size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        CoroutineTask* t = tasks_[i].get();
        if (t->dead || t->running) continue;
        bool go = false;
        switch (t->wait) {
            case WaitKind::NextFrame: go = phase == 0 && t->frameQueued < Time::frameCount; break;
            case WaitKind::Seconds: go = phase == 0 && t->frameQueued < Time::frameCount && time_ + kTimeEpsilon >= t->until; break;
            case WaitKind::RealSeconds:
                go = phase == 0 && t->frameQueued < Time::frameCount && unscaledTime_ + kTimeEpsilon >= t->until;
                break;
            case WaitKind::Until:
                if (phase == 0 && t->frameQueued < Time::frameCount) {
                    try {
                        go = t->predicate();
                    } catch (...) {
                        ReportException("WaitUntil", t->owner);
                        KillTask(t);
                    }
                }
                break;
            case WaitKind::While:
                if (phase == 0 && t->frameQueued < Time::frameCount) {
                    try {
                        go = !t->predicate();
                    } catch (...) {
                        ReportException("WaitWhile", t->owner);
                        KillTask(t);
                    }
                }
                break;
            case WaitKind::Async: {
                AsyncOperation* op = t->op ? t->op.get() : t->opRaw;
                go = phase == 0 && (!op || op->isDone);
                break;
            }
            case WaitKind::Child: go = phase == 0 && !t->childTask; break;
            case WaitKind::EndOfFrame: go = phase == 1; break;
            case WaitKind::FixedUpdate: go = phase == 2; break;
            case WaitKind::None: break;
        }
        if (go && !t->dead) {
            t->predicate = nullptr;
            t->op.reset();
            t->opRaw = nullptr;
            ResumeTask(t);
        }
    }
}

void World::RunInvokes() {
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || time_ + kTimeEpsilon < invokes_[i].due) continue;
        Behaviour* owner = invokes_[i].owner;
        std::string name = invokes_[i].name;
        if (invokes_[i].repeat > 0) {
            invokes_[i].due += invokes_[i].repeat;
        } else {
            invokes_[i].cancelled = true;
            --owner->invokeCount_;
        }
        bool called = false;
        try {
            called = TypeRegistry::Call(owner, name);
        } catch (...) {
            ReportException(name.c_str(), owner);
            called = true;
        }
        if (!called) Debug::LogError("Trying to Invoke method: {}.{} couldn't be called.", owner->TypeName(), name);
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                   invokes_.end());
}

void World::Invoke(Behaviour* owner, std::string_view name, float delay, float repeat) {
    invokes_.push_back({owner, std::string(name), time_ + delay, repeat, false});
    ++owner->invokeCount_;
}

void World::CancelInvoke(Behaviour* owner, std::string_view name) {
    if (owner->invokeCount_ == 0) return;
    for (auto& e : invokes_)
        if (e.owner == owner && !e.cancelled && (name.empty() || e.name == name)) {
            e.cancelled = true;
            --owner->invokeCount_;
        }
}

bool World::IsInvoking(const Behaviour* owner, std::string_view name) const {
    if (owner->invokeCount_ == 0) return false;
    for (auto& e : invokes_)
        if (e.owner == owner && !e.cancelled && (name.empty() || e.name == name)) return true;
    return false;
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0) {
        delayedDestroy_.push_back({RefBase(o), time_ + delay});
        return;
    }
    if (o->destroyPending_) return;
    if (dynamic_cast<Transform*>(o)) {
        Debug::LogError("Destroying the Transform of '{}' is not allowed; destroy the game object instead", o->Name());
        return;
    }
    o->destroyPending_ = true;
    destroyQueue_.emplace_back(o);
}

void World::DestroyImmediate(Object* o) {
    if (!o) return;
    DestroyNow(o);
}

void World::ProcessDestroyQueue() {
    for (auto& d : delayedDestroy_) {
        if (time_ + kTimeEpsilon >= d.due) {
            if (Object* o = d.target.GetObject()) Destroy(o);
            d.target.Reset();
        }
    }
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [](const DelayedDestroy& d) { return !d.target.WasAssigned(); }),
                          delayedDestroy_.end());
    for (int guard = 0; guard < 64 && !destroyQueue_.empty(); ++guard) {
        std::vector<RefBase> batch;
        std::swap(batch, destroyQueue_);
        for (RefBase& r : batch)
            if (Object* o = r.GetObject()) DestroyNow(o);
    }
    // Forget scenes that were unloaded and are now empty.
    for (size_t i = 0; i < scenes_.size();) {
        Scene* s = scenes_[i].get();
        if (!s->isLoaded_ && s->roots_.empty()) scenes_.erase(scenes_.begin() + static_cast<long>(i));
        else ++i;
    }
    if (tasksNeedCompaction_ && !runningTask_) {
        tasksNeedCompaction_ = false;
        tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->dead; }), tasks_.end());
    }
}

void World::DestroyNow(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyGameObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (dynamic_cast<Transform*>(c)) return;
        DestroyComponent(c);
    } else {
        Debug::LogWarning("Destroy: '{}' is not a game object or component; ignored", o->Name());
    }
}

void World::DestroyComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->inWorld_) LeaveWorld(b);
        if (b->awoken_) EW_GUARDED("OnDestroy", b, b->OnDestroy());
        StopAllCoroutines(b);
        CancelInvoke(b, {});
    }
    auto& comps = go->components_;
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
                if (b->inWorld_) LeaveWorld(b);
                if (b->awoken_) EW_GUARDED("OnDestroy", b, b->OnDestroy());
                StopAllCoroutines(b);
                CancelInvoke(b, {});
            }
        }
        for (size_t i = 0; i < g->transform_->children_.size(); ++i) self(self, g->transform_->children_[i]->gameObject());
    };
    destroyCallbacks(destroyCallbacks, go);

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
        for (Transform* c : g->transform_->children_) self(self, c->gameObject());
        g->transform_->children_.clear();
        UnregisterObject(g);
        delete g;
    };
    freeTree(freeTree, go);
}

// ---------------------------------------------------------------- instantiate

GameObject* World::CloneTree(const GameObject* src, Transform* parent,
                             std::vector<std::pair<const Object*, Object*>>& map) {
    auto* copy = new GameObject(src->name_, templates_);
    copy->tag_ == src->tag_ ? void() : copy->SetTag(src->tag_);
    copy->layer_ = src->layer_;
    copy->activeSelf_ = src->activeSelf_;
    map.emplace_back(src, copy);
    map.emplace_back(src->transform_, copy->transform_);
    Transform* ct = copy->transform_;
    const Transform* st = src->transform_;
    ct->localPosition_ = st->localPosition_;
    ct->localRotation_ = st->localRotation_;
    ct->localScale_ = st->localScale_;
    if (parent) {
        auto& roots = templates_->roots_;
        roots.erase(std::find(roots.begin(), roots.end(), copy));
        ct->parent_ = parent;
        parent->children_.push_back(ct);
    }
    ct->MarkDirty();
    for (size_t i = 1; i < src->components_.size(); ++i) {
        const Component* sc = src->components_[i].get();
        const TypeInfo* ti = sc->type();
        if (!ti || !ti->create) {
            Debug::LogError("Instantiate: component {} on '{}' is not registered; it was not copied", sc->TypeName(),
                            src->name_);
            continue;
        }
        std::unique_ptr<Component> nc = ti->create();
        TypeRegistry::CopyFields(sc, nc.get());
        Component* raw = copy->AddComponentInstance(std::move(nc));
        map.emplace_back(sc, raw);
    }
    for (Transform* ch : st->children_) CloneTree(ch->gameObject(), ct, map);
    return copy;
}

GameObject* World::CloneWithRemap(const GameObject* original) {
    std::vector<std::pair<const Object*, Object*>> map;
    map.reserve(64);
    GameObject* root = CloneTree(original, nullptr, map);
    std::sort(map.begin(), map.end());
    auto remap = [&](RefBase& r) {
        Object* o = r.GetObject();
        if (!o) return;
        auto it = std::lower_bound(map.begin(), map.end(), std::pair<const Object*, Object*>(o, nullptr));
        if (it != map.end() && it->first == o) r.Set(it->second);
    };
    for (auto& [from, to] : map)
        if (auto* c = dynamic_cast<Component*>(to); c && !dynamic_cast<Transform*>(c)) TypeRegistry::VisitRefs(c, remap);
    return root;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    GameObject* root = CloneWithRemap(original);
    if (worldPositionStays) {
        // The copy keeps the original's world pose.
        root->transform_->localPosition_ = original->transform_->Position();
        root->transform_->localRotation_ = original->transform_->Rotation();
        root->transform_->MarkDirty();
    }
    if (parent) {
        root->transform_->SetParent(parent, worldPositionStays);
    } else {
        MoveToScene(root, activeScene_);
    }
    return root;
}

GameObject* World::Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    GameObject* root = CloneWithRemap(original);
    // Pose first, so Awake sees where the copy stands.
    root->transform_->localPosition_ = position;
    root->transform_->localRotation_ = glm::normalize(rotation);
    root->transform_->MarkDirty();
    if (parent) {
        root->transform_->SetParent(parent, true);
    } else {
        MoveToScene(root, activeScene_);
    }
    return root;
}

}  // namespace ew
