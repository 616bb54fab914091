#pragma once
// The pool registry of the game scene: an ordered list of pools named by label (a pool's index
// is its pool id), and the pool of every object a pool has handed out.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "traffic/pool/recycle_bin.h"

namespace ew::VETRA {

class RecyclerManager : public Behaviour {
public:
    std::vector<RecycleBin> Pools;
    std::unordered_map<int, int> InstanceidToPoolid;    // never shrinks: an object keeps its pool
    std::unordered_map<std::string, int> NameToPoolId;  // lower-case label -> pool id

    // The cached registry; when none is cached, the first active one is found and cached.
    // Logs an error and returns null when there is none.
    static RecyclerManager* Instance();
    // GetPrefab on Instance(); null when there is no registry.
    static GameObject* Spawn(std::string_view label, const Vector3& position, const Quaternion& rotation);
    // The pool that handed the object out, or null.
    static RecycleBin* GetRecycleBin(GameObject* obj);

    GameObject* GetPrefab(std::string_view label, const Vector3& position, const Quaternion& rotation);
    int LabetoPoolid(std::string_view label) const;
    int IdinstanceToPoolid(int instanceId) const;
    // Parks the object in the pool that handed it out; others are left alone.
    void RecycleGameObject(GameObject* obj);
    bool IsOnPool(int instanceId) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<RecyclerManager>& t);

private:
    static inline Ref<RecyclerManager> _instance;
    // Enabled registries in the order they came up: what the accessor searches instead of
    // walking every object.
    static inline std::vector<Ref<RecyclerManager>> live_;
};

}  // namespace ew::VETRA
