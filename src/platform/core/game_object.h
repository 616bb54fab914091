/*
 * Defines a named, tagged and layered object that owns a list of components, the first being its
 * Transform. AddComponent passes through AddComponentInstance, which takes ownership and tells the
 * world. The typed searches walk that list, and the Transform hierarchy for children and parents,
 * skipping components marked destroyed. The same searches on Component are defined at the end, as
 * they need the full GameObject type.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"

namespace ew {

class Scene;

inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerIgnoreRaycast = 2;

class GameObject : public Object {
public:
    // Created in the world's active scene (or in `scene`), active, with a Transform.
    explicit GameObject(std::string_view name = "GameObject", Scene* scene = nullptr);
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    void SetName(std::string_view n) override;
    const std::string& tag() const { return tag_; }
    void SetTag(std::string_view t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    // Told of every layer change (the renderer's cull keeps layers in flat arrays).
    static inline void (*onLayerChanged)(GameObject* go) = nullptr;
    int layer() const { return layer_; }
    void SetLayer(int l);
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // The object keeps ownership; the returned pointer is borrowed.
    template <class T>
    T* AddComponent();
    // Adds an already constructed component (the registry's factories use this).
    Component* AddComponentInstance(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // The raw list, which may include components already marked destroyed that the typed searches
    // skip.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Lookups over active objects, in load order then hierarchy order; indexed by name and tag.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend class ObjectIndex;
    friend class Instantiator;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // The object's own switch. A child may have this true and still be inactive because of a
    // parent.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;  // owned, also components_[0]
    // Kept in order of addition, which decides the match GetComponent returns and, reversed, the
    // order of destruction.
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t creationOrder_ = 0;
    int nameSlot_ = -1, tagSlot_ = -1;
};

// ---- templates ----

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>();
    // Set before the world is told of the component, and while T is known at compile time. A class
    // overriding just Update gets 1, since &T::LateUpdate and &T::FixedUpdate still have
    // Behaviour's member type.
    if constexpr (std::is_base_of_v<Behaviour, T>) c->lifecycleMask = LifecycleMaskOf<T>();
    T* raw = c.get();
    AddComponentInstance(std::move(c));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    // The dynamic_cast also matches classes derived from T. With several matches the earliest
    // added wins.
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object cuts off its whole subtree, itself included.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    // Depth first: a match deep under the first child beats one directly on the second child.
    for (Transform* ch : transform_->Children())
        if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    // A lambda can't name itself, so it is passed in as self to recurse; all levels fill the same
    // vector.
    auto walk = [&](auto& self, const GameObject* g) -> void {
        if (!includeInactive && !g->activeInHierarchy_) return;
        for (auto& c : g->components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (Transform* ch : g->transform_->Children()) self(self, ch->gameObject());
    };
    walk(walk, this);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at this object and does not look at active state, unlike the default search through
    // children.
    for (const Transform* t = transform_; t; t = t->Parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

// These forwarders need an attached component, since gameObject_ is null until an object takes the
// component in.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
// The search begins on the component's own object, so it can return the calling component itself.
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace ew
