// Taking a car from a warm pool and giving it back: stack operations with no creation.
#include <benchmark/benchmark.h>

#include "platform/core/world.h"
#include "traffic/pool/object_pooling_extentions.h"
#include "traffic/pool/recycler_manager.h"
#include "traffic/pool/register_pool.h"
#include "traffic/register_traffic.h"

namespace {

using namespace ew;
using namespace ew::VETRA;

// Fills 20 pools from one shared template and warms each, then times taking a batch from a single
// pool and giving the whole batch back.
void BM_PoolSpawnRecycle(benchmark::State& state) {
    RegisterPoolTypes();
    RegisterTrafficTypes();
    World world;
    // A car-like template: a body with a few child parts.
    auto* car = new GameObject("Car", world.templateScene());
    for (int i = 0; i < 6; ++i)
        (new GameObject("Part", world.templateScene()))->transform()->SetParent(car->transform());
    auto* host = new GameObject("Recycler");
    // The host stays inactive until the list is complete, so the manager first becomes active with
    // all 20 pools in place.
    host->SetActive(false);
    auto* m = host->AddComponent<RecyclerManager>();
    for (int k = 1; k <= 20; ++k) {
        RecycleBin b;
        b.label = "Car" + std::to_string(k);
        b.MaxItems = 8;
        b.Prefab = car;
        m->Pools.push_back(b);
    }
    host->SetActive(true);
    const int batch = static_cast<int>(state.range(0));
    std::vector<GameObject*> out;
    // Warm every pool first.
    for (int k = 1; k <= 20; ++k) {
        std::string label = "Car" + std::to_string(k);
        // The whole batch is taken before any car goes back; returning each at once could hand out
        // the same car again and warm only one. The larger batch, 8, equals MaxItems.
        for (int i = 0; i < batch; ++i)
            out.push_back(RecyclerManager::Spawn(label, Vec3::zero, Quat::identity));
        for (GameObject* g : out) ObjectPoolingExtentions::Recycle(g);
        // clear() keeps the capacity, so the timed pushes of the same batch size don't allocate.
        out.clear();
    }
    const std::string label = "Car7";
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            out.push_back(RecyclerManager::Spawn(label, Vector3(1, 0, 2), Quat::identity));
        for (GameObject* g : out) ObjectPoolingExtentions::Recycle(g);
        out.clear();
    }
    // Counts cars, not iterations: 10 iterations at batch 8 report 80 items.
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PoolSpawnRecycle)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
