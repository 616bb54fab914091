/*
 * Builds game objects, changes their name, tag, layer and active state, and forwards a behaviour's
 * coroutine and Invoke calls to the world. An object owns its components, while the world is told
 * of what it has to track: names and tags are indexed again when they change, added components are
 * announced, and a change of activity goes through UpdateActiveState. Enabling or disabling a
 * behaviour enters it into the world or takes it out.
 */
#include "platform/core/game_object.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/world.h"

namespace ew {

GameObject::GameObject(std::string_view name, Scene* scene) {
    name_ = name;
    World& w = World::Get();
    scene_ = scene ? scene : w.activeScene_;
    // Built directly rather than through AddComponentInstance, so the Transform takes slot 0 and
    // OnComponentAdded isn't called for it here.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->SetTypeInfo(TypeRegistry::Get<Transform>());
    transform_ = t.get();
    components_.push_back(std::move(t));
    SetTypeInfo(TypeRegistry::Get<GameObject>());
    w.RegisterObject(this);
    scene_->roots_.push_back(this);
    activeInHierarchy_ = scene_->live_;
}

// The loop fixes the order, which the vector's own destructor leaves unspecified.
GameObject::~GameObject() {
    // Components go in reverse order of addition; the Transform last.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

void GameObject::SetName(std::string_view n) {
    if (name_ == n) return;
    World& w = World::Get();
    // The old entry must be removed while name_ still holds the old name, and the new one added
    // after the change.
    w.IndexName(this, false);
    name_ = n;
    w.IndexName(this, true);
}

void GameObject::SetTag(std::string_view t) {
    if (tag_ == t) return;
    World& w = World::Get();
    w.IndexTag(this, false);
    tag_ = t;
    w.IndexTag(this, true);
}

void GameObject::SetLayer(int l) {
    if (l < 0 || l > 31) {
        Debug::LogError(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]: {}", l);
        return;
    }
    if (layer_ == l) return;
    // Stored before the callback so that a listener reading layer() sees the new value.
    layer_ = l;
    if (onLayerChanged) onLayerChanged(this);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_->Parent();
    // A root has no parent and is treated as if under an active one. Under an inactive parent, a
    // child being set active passes false here.
    World::Get().UpdateActiveState(this, p ? p->gameObject()->activeInHierarchy_ : true);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    if (!raw->type()) raw->SetTypeInfo(TypeRegistry::Find(std::type_index(typeid(*raw))));
    components_.push_back(std::move(c));
    // Comes last, so the world meets a component that is already owned and linked to its object.
    World::Get().OnComponentAdded(this, raw);
    return raw;
}

GameObject* GameObject::Find(std::string_view n) {
    return World::Get().Find(n);
}
GameObject* GameObject::FindWithTag(std::string_view t) {
    return World::Get().FindWithTag(t);
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    return World::Get().FindGameObjectsWithTag(t);
}

// ---- Component / Behaviour ----

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}
std::string_view Component::Name() const {
    return gameObject_ ? gameObject_->Name() : std::string_view();
}
void Component::SetName(std::string_view n) {
    if (gameObject_) gameObject_->SetName(n);
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_ && gameObject_->CompareTag(t);
}

Behaviour::~Behaviour() {
    // The scheduler holds raw pointers to this behaviour, so its routines and Invokes must go
    // before the memory does. With no current world, the cleanup is skipped.
    if (World* w = World::Current()) {
        if (inWorld_) w->RemoveFromLists(this);
        if (coroutineCount_ > 0) w->StopAllCoroutines(this);
        if (invokeCount_ > 0) w->CancelInvoke(this, {});
    }
}

void Behaviour::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    GameObject* go = gameObject();
    // On an inactive object only the flag changes; no enter or leave call is made.
    if (!go || !go->activeInHierarchy() || IsDestroyed()) return;
    World& w = World::Get();
    if (e && !inWorld_)
        w.EnterWorld(this);
    else if (!e && inWorld_)
        w.LeaveWorld(this);
}

CoroutineId Behaviour::StartCoroutine(Coroutine routine) {
    return World::Get().StartCoroutine(this, std::move(routine));
}
void Behaviour::StopCoroutine(CoroutineId id) {
    World::Get().StopCoroutine(this, id);
}
void Behaviour::StopAllCoroutines() {
    World::Get().StopAllCoroutines(this);
}
void Behaviour::Invoke(std::string_view name, float seconds) {
    // A repeat of zero makes the call happen once.
    World::Get().Invoke(this, name, seconds, 0);
}
void Behaviour::InvokeRepeating(std::string_view name, float seconds, float repeatRate) {
    World::Get().Invoke(this, name, seconds, repeatRate);
}
void Behaviour::CancelInvoke() {
    World::Get().CancelInvoke(this, {});
}
void Behaviour::CancelInvoke(std::string_view name) {
    World::Get().CancelInvoke(this, name);
}
bool Behaviour::IsInvoking() const {
    return World::Get().IsInvoking(this, {});
}
bool Behaviour::IsInvoking(std::string_view name) const {
    return World::Get().IsInvoking(this, name);
}

}  // namespace ew
