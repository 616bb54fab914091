/*
 * Maps labels to pools and remembers which pool each handed-out object came from. Awake builds the
 * label map and starts pre-allocation; GetPrefab finds the pool, spawns and records the object's
 * id, and RecycleGameObject follows that record back. The static calls go through Instance, which
 * depends on OnEnable and OnDisable keeping the list of live registries current.
 */
#include "traffic/pool/recycler_manager.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"

namespace ew::VETRA {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
constexpr const char* kClassName = "RecyclerManager";
}  // namespace

void RecyclerManager::Reflect(TypeBuilder<RecyclerManager>& t) {
    t.Field("Pools", &RecyclerManager::Pools);
}

RecyclerManager* RecyclerManager::Instance() {
    // The cached registry is returned without checking that it is enabled; OnDisable clears the
    // cache to make that hold.
    if (RecyclerManager* cached = _instance.get()) return cached;
    for (const auto& r : live_) {
        if (RecyclerManager* m = r.get(); m && m->isActiveAndEnabled()) {
            _instance = m;
            return m;
        }
    }
    Debug::LogError(std::string("No ") + kClassName + " instance found in the scene");
    return nullptr;
}

// Pool ids are positions in Pools, so the list must keep its order from here on. Skipped entries
// still use up their index: labels "a", "" and "b" get ids 0 and 2 for "a" and "b".
void RecyclerManager::Awake() {
    _instance = nullptr;
    InstanceidToPoolid.clear();
    NameToPoolId.clear();
    for (size_t i = 0; i < Pools.size(); ++i) {
        RecycleBin& pool = Pools[i];
        if (pool.label.empty()) {
            Debug::LogWarning(std::string("[") + kClassName +
                              "] Empty label detected, please specify a label for your Pools");
            continue;
        }
        std::string key = Lower(pool.label);
        // Compared in lower case, so "Car" and "car" clash and the first one wins. A skipped pool
        // gets no pre-allocation and cannot be reached by label.
        if (NameToPoolId.count(key)) {
            Debug::LogWarning(
                std::string("[") + kClassName + "] Duplicated label detected (" + pool.label +
                "). Please provide diferent label names in your pools, duplicated pool will be ignored.");
            continue;
        }
        NameToPoolId.emplace(std::move(key), static_cast<int>(i));
        pool.InitPool(this);
    }
}

void RecyclerManager::OnEnable() {
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Ref<RecyclerManager>& r) { return !r; }),
                live_.end());
    live_.emplace_back(this);
}

void RecyclerManager::OnDisable() {
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [this](const Ref<RecyclerManager>& r) { return !r || r.get() == this; }),
                live_.end());
    // Another registry may be the cached one; its entry must survive this one's shutdown.
    if (_instance.get() == this) _instance = nullptr;
}

GameObject* RecyclerManager::Spawn(std::string_view label, const Vector3& position,
                                   const Quaternion& rotation) {
    RecyclerManager* m = Instance();
    return m ? m->GetPrefab(label, position, rotation) : nullptr;
}

RecycleBin* RecyclerManager::GetRecycleBin(GameObject* obj) {
    RecyclerManager* m = Instance();
    if (!m || !obj) return nullptr;
    int id = m->IdinstanceToPoolid(obj->GetInstanceID());
    // The recorded id is checked against the present list, so an id beyond its end yields null
    // instead of a bad index.
    if (id < 0 || id >= static_cast<int>(m->Pools.size())) return nullptr;
    return &m->Pools[static_cast<size_t>(id)];
}

GameObject* RecyclerManager::GetPrefab(std::string_view label, const Vector3& position,
                                       const Quaternion& rotation) {
    std::string key = Lower(label);
    int poolId = LabetoPoolid(key);
    if (poolId < 0) {
        Debug::LogError("Trying to get a Pool with label: '" + key + "' That doesn't exists!");
        return nullptr;
    }
    GameObject* obj = Pools[static_cast<size_t>(poolId)].Spawn(position, rotation);
    // Recorded at hand-out, not at creation, so a pre-allocated instance is unknown to the
    // registry until its first spawn. For a reused object try_emplace keeps the existing entry.
    if (obj) InstanceidToPoolid.try_emplace(obj->GetInstanceID(), poolId);
    return obj;
}

int RecyclerManager::LabetoPoolid(std::string_view label) const {
    auto it = NameToPoolId.find(Lower(label));
    return it == NameToPoolId.end() ? -1 : it->second;
}

int RecyclerManager::IdinstanceToPoolid(int instanceId) const {
    auto it = InstanceidToPoolid.find(instanceId);
    return it == InstanceidToPoolid.end() ? -1 : it->second;
}

void RecyclerManager::RecycleGameObject(GameObject* obj) {
    if (!obj) return;
    int id = IdinstanceToPoolid(obj->GetInstanceID());
    // Objects without a record get -1 and stay as they are, still active.
    if (id < 0 || id >= static_cast<int>(Pools.size())) return;
    Pools[static_cast<size_t>(id)].Recycle(obj);
}

// The record outlives parking and respawning, so the answer is the same whether the object is in
// use or parked.
bool RecyclerManager::IsOnPool(int instanceId) const {
    int id = IdinstanceToPoolid(instanceId);
    return id >= 0 && id < static_cast<int>(Pools.size());
}

}  // namespace ew::VETRA
