#pragma once
// The runtime: owns every game object and scene, dispatches the lifecycle in one fixed order and
// runs the frame loop with its fixed-step accumulator. The name and tag lookups live in
// ObjectIndex, the coroutines and Invokes in CoroutineScheduler, deep copies in Instantiator.
//
// One frame (Step):
//   1. fixed steps (0.02 s, as many as the elapsed time needs): FixedUpdate, then the
//      FixedStep systems (physics step, then trigger and collision messages)
//   2. Input systems (input sampling, UI events)
//   3. Start for behaviours enabled since the last frame, then Update
//   4. coroutines waiting for the next frame, for seconds or for a condition; due Invokes
//      (PostUpdate systems run after them: animation)
//   5. LateUpdate
//   6. Render systems (rendering, UI, audio)
//   7. coroutines waiting for the end of the frame
//   8. destruction of objects destroyed during the frame
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/coroutine_scheduler.h"
#include "platform/core/game_object.h"
#include "platform/core/object_index.h"
#include "platform/core/scene.h"

namespace ew {

enum class Stage { FixedStep, Input, PostUpdate, Render, EndOfFrame };

struct CoroutineTask;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current_; }
    static World& Get();  // Current(), which must exist

    // ---- frame loop ----
    void Step(double realDeltaSeconds);
    void RunFrames(int frames, double dt);
    void RunSeconds(double seconds, double dt);
    // Adds a system hook at a stage; returns an id for RemoveSystem. Lower order runs first.
    int AddSystem(Stage stage, std::function<void()> fn, int order = 0);
    void RemoveSystem(int id);
    bool quitRequested = false;
    int exitCode = 0;
    void Quit(int code = 0) {
        quitRequested = true;
        exitCode = code;
    }

    // ---- scenes ----
    Scene* CreateScene(std::string_view name, bool live = true);
    // Marks a scene live: every root is activated (Awake/OnEnable in load order).
    void ActivateScene(Scene* s);
    // The same spread over calls: BeginWake marks it live, each WakeStep wakes the next objects
    // while `take(objects)` allows, then runs their Starts while `take(1)` allows, and returns
    // true once all have started. No Start runs before the whole scene is awake. Plain
    // grouping objects (nothing but a transform, below plain ones) wake alone, each child
    // subtree as a piece of its own; any other object wakes with its whole subtree.
    void BeginWake(Scene* s);
    bool WakeStep(Scene* s, const std::function<bool(size_t objects)>& take);
    // Destroys every object of the scene now (deferred destruction rules apply) and forgets it.
    // Without `destroyObjects` it is only marked unloaded; it is forgotten once its caller has
    // destroyed its objects (spread over frames).
    void UnloadScene(Scene* s, bool destroyObjects = true);
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene* s) { activeScene_ = s; }
    Scene* templateScene() const { return templates_; }
    Scene* dontDestroyScene() const { return dontDestroy_; }
    Scene* FindScene(std::string_view name) const;
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    void MoveToScene(GameObject* root, Scene* s);
    void DontDestroyOnLoad(GameObject* go);

    // ---- objects ----
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // Every object, live or not, in creation order; for tools and the scene writer.
    size_t ObjectCount() const { return index_.Count(); }

    // Deep copy of a hierarchy. References inside the copy point into the copy; others stay.
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    void Destroy(Object* o, float delay = 0.0f);
    void DestroyImmediate(Object* o);

    // ---- coroutines and invokes ----
    CoroutineId StartCoroutine(Behaviour* owner, Coroutine routine);
    void StopCoroutine(Behaviour* owner, CoroutineId id);
    void StopAllCoroutines(Behaviour* owner);
    void Invoke(Behaviour* owner, std::string_view name, float delay, float repeat);
    void CancelInvoke(Behaviour* owner, std::string_view name);  // empty name: all
    bool IsInvoking(const Behaviour* owner, std::string_view name) const;

    // Per-world services (physics, audio, input ...): owned by the world and destroyed after
    // every object, newest first, so components can still reach them from OnDisable/OnDestroy.
    template <class T, class... A>
    T& AddService(A&&... args) {
        auto p = std::make_shared<T>(std::forward<A>(args)...);
        services_.push_back({std::type_index(typeid(T)), p});
        return *p;
    }
    template <class T>
    T* GetService() const {
        for (auto& s : services_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.ptr.get());
        return nullptr;
    }

    // Test and tool hooks
    size_t UpdateListSize() const { return updateList_.size(); }
    size_t CoroutineCount() const;

private:
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    friend class Object;
    friend class Coroutine;

    void RegisterObject(GameObject* go) { index_.Register(go); }
    void UnregisterObject(GameObject* go) { index_.Unregister(go); }
    void IndexTag(GameObject* go, bool add) { index_.IndexTag(go, add); }
    void IndexName(GameObject* go, bool add) { index_.IndexName(go, add); }
    void OnComponentAdded(GameObject* go, Component* c);
    void UpdateActiveState(GameObject* go, bool parentActive);
    void EnterWorld(Behaviour* b);
    void LeaveWorld(Behaviour* b);
    void AddToLists(Behaviour* b);
    void RemoveFromLists(Behaviour* b);
    void RunPendingStarts();
    template <class F>
    void Dispatch(std::vector<Behaviour*>& list, F&& call, const char* what);
    void CompactLists();
    void FixedPhase(double delta);
    void RunSystems(Stage stage);
    void ProcessDestroyQueue();
    void DestroyNow(Object* o);
    void DestroyGameObjectTree(GameObject* go);
    void DestroyComponent(Component* c);
    bool StartChild(CoroutineTask* parent, Coroutine child) {
        return coroutines_.StartChild(parent, std::move(child));
    }

    static inline World* current_ = nullptr;

    struct ServiceEntry {
        std::type_index type;
        std::shared_ptr<void> ptr;
    };
    std::vector<ServiceEntry> services_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* templates_ = nullptr;
    Scene* dontDestroy_ = nullptr;
    int nextSceneHandle_ = 1;

    ObjectIndex index_;

    std::vector<Behaviour*> updateList_, lateList_, fixedList_;
    bool listsNeedCompaction_ = false;
    std::vector<RefBase> pendingStart_, startScratch_;

    struct System {
        int id;
        Stage stage;
        int order;
        // Shared so a running system stays alive through RemoveSystem, and the frame copies a
        // pointer instead of the closure (a copy may allocate).
        std::shared_ptr<const std::function<void()>> fn;
    };
    std::vector<System> systems_;
    int nextSystemId_ = 1;

    CoroutineScheduler coroutines_;

    struct DelayedDestroy {
        RefBase target;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<RefBase> destroyQueue_;

    double fixedAccumulator_ = 0.0;
    double time_ = 0.0, unscaledTime_ = 0.0, fixedTime_ = 0.0;
    bool inFrame_ = false;
};

}  // namespace ew
