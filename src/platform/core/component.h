#pragma once
#include <string>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace ew {

class GameObject;
class Transform;
class World;
template <class T>
class TypeBuilder;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    std::string_view Name() const override;
    void SetName(std::string_view n) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
};

// Which lifecycle methods a class overrides; worked out at compile time so the world only
// dispatches to behaviours that have something to do.
enum LifecycleBits : unsigned {
    kHasUpdate = 1,
    kHasLateUpdate = 2,
    kHasFixedUpdate = 4,
    kHasAll = 7,
};

// A component with `enabled` and the lifecycle calls. Overrides must be public: the world
// detects them at compile time.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return inWorld_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Coroutines owned by this behaviour; they stop when its object is deactivated or destroyed.
    CoroutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();
    int RunningCoroutineCount() const { return coroutineCount_; }

    // Calls the registered method `name` after `seconds` of game time (then every `repeatRate`
    // seconds when it is above zero).
    void Invoke(std::string_view name, float seconds);
    void InvokeRepeating(std::string_view name, float seconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

    unsigned lifecycleMask = kHasAll;
    static void ReflectBase(TypeBuilder<Behaviour>& t);

private:
    friend class World;
    friend class CoroutineScheduler;
    friend class Coroutine;
    bool enabled_ = true;
    bool inWorld_ = false;  // active in hierarchy and enabled, OnEnable delivered
    bool awoken_ = false;
    bool started_ = false;
    bool pendingStart_ = false;
    int updateIndex_ = -1, lateIndex_ = -1, fixedIndex_ = -1;
    int coroutineCount_ = 0;
    int invokeCount_ = 0;
};

template <class T>
constexpr unsigned LifecycleMaskOf() {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        unsigned m = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kHasUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kHasLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= kHasFixedUpdate;
        return m;
    } else {
        return 0;
    }
}

}  // namespace ew
