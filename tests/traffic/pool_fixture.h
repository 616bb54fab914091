/*
 * Supplies the pool tests with template objects, pool descriptions and a running registry.
 * Template makes an object with a PoolProbe, Pool wraps it in a RecycleBin, and Registry hands the
 * bins to a RecyclerManager. The instances' probes then count the spawn and recycle calls they
 * receive.
 */
#pragma once
// A registry with pools of template cars carrying a probe that records pool moves.
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "support/test_world.h"
#include "traffic/pool/i_pooled.h"
#include "traffic/pool/recycler_manager.h"
#include "traffic/pool/register_pool.h"
#include "traffic/register_traffic.h"

namespace ew::test {

// Stores the active state and position seen inside the callbacks, so tests can tell whether an
// object was placed and activated before it was notified.
class PoolProbe : public Behaviour, public VETRA::IPooled {
public:
    int spawns = 0, recycles = 0;
    bool activeAtSpawn = false, activeAtRecycle = false;
    Vector3 positionAtSpawn{0, 0, 0};
    void OnSpawn() override {
        ++spawns;
        activeAtSpawn = gameObject()->activeInHierarchy();
        positionAtSpawn = transform()->Position();
    }
    void OnRecycle() override {
        ++recycles;
        activeAtRecycle = gameObject()->activeInHierarchy();
    }
};

class PoolFixture : public TestWorld {
public:
    void SetUp() override {
        RegisterPoolTypes();
        RegisterTrafficTypes();
        TypeRegistry::Register<PoolProbe>("PoolProbe");
    }

    GameObject* Template(std::string_view name) {
        auto* t = new GameObject(name, world->templateScene());
        t->AddComponent<PoolProbe>();
        return t;
    }

    static VETRA::RecycleBin Pool(std::string label, int maxItems, GameObject* prefab, int preAllocate = 0) {
        VETRA::RecycleBin b;
        b.label = std::move(label);
        b.MaxItems = maxItems;
        b.Prefab = prefab;
        b.PreAllocateCount = preAllocate;
        return b;
    }

    // The registry comes up with its pools set, as when a scene loads.
    VETRA::RecyclerManager* Registry(std::vector<VETRA::RecycleBin> pools) {
        GameObject* g = Make("Recycler");
        // Kept inactive until Pools is filled. Otherwise the manager could start up with no pools
        // to register or pre-allocate.
        g->SetActive(false);
        auto* m = g->AddComponent<VETRA::RecyclerManager>();
        m->Pools = std::move(pools);
        g->SetActive(true);
        return m;
    }
};

}  // namespace ew::test
