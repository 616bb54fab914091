/*
 * Keeps parked instances on a stack and moves them in and out of play. Spawn pops one, places and
 * activates it, then notifies it; Recycle notifies it, deactivates it, strips the fitted
 * components and pushes it back. The stack holds parked objects, while mCount also includes those
 * in use and is what limits creation.
 */
#include "traffic/pool/recycle_bin.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "traffic/pool/i_pooled.h"
#include "traffic/pool/pool_fitted.h"

namespace ew::VETRA {

void RecycleBin::Reflect(TypeBuilder<RecycleBin>& t) {
    t.Field("label", &RecycleBin::label)
        .Field("MaxItems", &RecycleBin::MaxItems)
        .Field("Prefab", &RecycleBin::Prefab)
        .Field("PoolParent", &RecycleBin::PoolParent)
        .Field("PreAllocateCount", &RecycleBin::PreAllocateCount);
}

void RecycleBin::InitPool(Behaviour* host) {
    if (PreAllocateCount > 0 && host) host->StartCoroutine(PreAllocate());
}

Coroutine RecycleBin::PreAllocate() {
    // One instance per frame, at the end of the frame, so filling a pool never stalls a frame.
    for (int i = 0; i < PreAllocateCount; ++i) {
        // Checked again after each wait, because a Spawn in between may have created instances of
        // its own.
        if (mCount >= MaxItems) co_return;
        RegisterPrefab();
        co_await EndOfFrame{};
    }
}

void RecycleBin::RegisterPrefab() {
    if (mCount >= MaxItems || !Prefab) return;
    GameObject* obj = World::Get().Instantiate(Prefab.get(), Vec3::zero, Quat::identity);
    if (!obj) return;
    if (Transform* parent = PoolParent.get()) {
        // If the parent's scene is not loaded and live, the instance stays unparented but is
        // pooled all the same.
        Scene* s = parent->gameObject()->scene();
        if (s && s->isLoaded() && s->isLive()) obj->transform()->SetParent(parent);
    }
    // Parking a new instance the usual way means it gets OnRecycle before its first OnSpawn.
    Recycle(obj);
    ++mCount;
}

// Looks at the top of the stack alone; a dead entry further down goes once it surfaces. mCount is
// not lowered, so a destroyed object still uses up capacity.
void RecycleBin::DropDestroyed() {
    // A parked object destroyed from outside (say, with its parent) is simply forgotten.
    while (!PooledObjects.empty() && !PooledObjects.back()) PooledObjects.pop_back();
}

GameObject* RecycleBin::Spawn(const Vector3& position, const Quaternion& rotation) {
    if (MaxItems <= 0) return nullptr;
    DropDestroyed();
    // A new instance lands on the stack, so the pop below serves both cases; at capacity the stack
    // stays empty and the result is null.
    if (PooledObjects.empty()) RegisterPrefab();
    if (PooledObjects.empty()) return nullptr;
    GameObject* obj = PooledObjects.back().get();
    PooledObjects.pop_back();
    // Placed before activation, so code that runs on enabling already sees the final position.
    obj->transform()->SetPositionAndRotation(position, rotation);
    obj->SetActive(true);
    if (auto* pooled = obj->GetComponent<IPooled>()) pooled->OnSpawn();
    return obj;
}

void RecycleBin::Recycle(GameObject* obj) {
    if (!obj) return;
    if (static_cast<int>(PooledObjects.size()) >= MaxItems) return;
    if (std::any_of(PooledObjects.begin(), PooledObjects.end(),
                    [obj](const Ref<GameObject>& r) { return r.get() == obj; }))
        return;
    if (auto* pooled = obj->GetComponent<IPooled>()) pooled->OnRecycle();
    obj->SetActive(false);
    // A car always leaves the pool bare (no path follower, no driver); the spawner fits fresh
    // ones each time.
    Component* fitted[8];
    int n = 0;
    // Gathered first and destroyed afterwards, so the component list is not changed while it is
    // being walked.
    for (const auto& c : obj->Components())
        if (n < 8 && dynamic_cast<PoolFitted*>(c.get())) fitted[n++] = c.get();
    for (int i = 0; i < n; ++i) Object::Destroy(fitted[i]);
    obj->transform()->SetPosition(Vec3::zero);
    PooledObjects.emplace_back(obj);
}

// With 6 created and 4 parked, destroying leaves mCount at 2 for those still out. Without
// destroying, mCount stays at 6, so the forgotten objects still count against MaxItems.
void RecycleBin::ClearRecycleBin(bool destroy) {
    if (destroy) {
        for (auto& r : PooledObjects) {
            if (GameObject* g = r.get()) Object::Destroy(g);
            --mCount;
        }
    }
    PooledObjects.clear();
}

}  // namespace ew::VETRA
