#pragma once
// One pool: parked instances of a template on a stack (last parked is reused first), created
// on demand or ahead of use, never more than MaxItems in all.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew::VETRA {

class RecycleBin {
public:
    // Scene settings
    std::string label;          // matched without regard to letter case
    int MaxItems = 0;           // most instances ever created; 0 or less disables the pool
    Ref<GameObject> Prefab;     // template
    Ref<Transform> PoolParent;  // optional parent of every instance
    int PreAllocateCount = 0;   // made ahead of use, one per frame

    // Run-time state
    std::vector<Ref<GameObject>> PooledObjects;  // parked, top = back
    int mCount = 0;                              // instances created so far

    const std::string& Label() const { return label; }
    int ObjectCount() const { return mCount; }

    // Starts the pre-allocation routine on `host` when PreAllocateCount > 0. The routine refers
    // to this pool, so the host's pool list must not be resized while it runs.
    void InitPool(Behaviour* host);
    // Takes a parked instance (creating one while below capacity); null when none is left.
    GameObject* Spawn(const Vector3& position, const Quaternion& rotation);
    // Parks an object; ignored when it is parked already or the stack is full.
    void Recycle(GameObject* obj);
    // Empties the stack; with `destroy`, destroys each parked object and counts it as uncreated.
    void ClearRecycleBin(bool destroy);
    // Creates one parked instance unless at capacity or without a template.
    void RegisterPrefab();

    static void Reflect(TypeBuilder<RecycleBin>& t);

private:
    Coroutine PreAllocate();
    void DropDestroyed();
};

}  // namespace ew::VETRA
