// The traffic's hot paths on the real game scene: a headless "Play" frame with about 150 live
// traffic cars, the GPS searching and the HUD (per-frame median and worst over 5,000 frames);
// spawning and parking a car from a warm pool, counting allocations; and a route search over
// the whole world's road graph, with the frames the GPS waits for it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <unordered_map>

#include "navigation/graphway.h"
#include "navigation/graphway_gps.h"
#include "navigation/gw_search.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/player_prefs.h"
#include "platform/data/scene_manager.h"
#include "platform/physics/rigidbody.h"
#include "support/game_world.h"
#include "traffic/car_ai_controller.h"
#include "traffic/move_path.h"
#include "traffic/pool/object_pooling_extentions.h"
#include "traffic/pool/recycler_manager.h"
#include "traffic/traffic_manager.h"

// Counts every allocation of the program, so a benchmark can say how many a cycle makes.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocs{0};
}
void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace ew;

std::string Assets() {
    if (const char* e = std::getenv("EW_ASSETS")) return e;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "assets").string();
}

// One game with "Play" loaded at city 1 and the heavy traffic group on.
struct Game {
    std::unique_ptr<World> world = std::make_unique<World>();
    Game() {
        test::InstallHeadlessGame(*world, Assets());
        PlayerPrefs::SetString("Traffic", "High");
        PlayerPrefs::SetString("Origin", "Satu");
        PlayerPrefs::SetString("Destination", "Delapan");
        SceneManager::LoadScene("Play");
        for (int i = 0; i < 600 && !SceneManager::GetSceneByName("Terrain 1").isLoaded; ++i)
            world->Step(1.0 / 60);
        world->RunFrames(120, 1.0 / 60);
    }
    std::vector<TrafficManager*> Roads() {
        std::vector<TrafficManager*> out;
        for (const char* g : {"TrafficHight"})
            if (GameObject* group = GameObject::Find(g))
                for (TrafficManager* tm : group->GetComponentsInChildren<TrafficManager>()) out.push_back(tm);
        return out;
    }
    // Fills the roads near the player up to `target` live cars (outside any timed frame).
    void TopUp(int target) {
        for (TrafficManager* tm : Roads()) {
            if (CarAIController::LiveCount() >= target) return;
            tm->SpawnAwal();
        }
    }
};

Game& TheGame() {
    static Game g;
    return g;
}

void BM_PlayFrameWith150Cars(benchmark::State& state) {
    Game& g = TheGame();
    std::vector<double> ms;
    ms.reserve(5000);
    long liveSum = 0;
    for (auto _ : state) {
        ms.clear();
        liveSum = 0;
        for (int f = 0; f < 5000; ++f) {
            if (f % 30 == 0) g.TopUp(150);
            liveSum += CarAIController::LiveCount();
            auto t0 = std::chrono::steady_clock::now();
            g.world->Step(1.0 / 60);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["worst_ms"] = sorted.back();
    state.counters["live_cars_avg"] = static_cast<double>(liveSum) / 5000.0;
    if (GraphwayGPS* gps = GraphwayGPS::Current()) state.counters["gps_route_m"] = gps->routeLength();
}
BENCHMARK(BM_PlayFrameWith150Cars)->Iterations(1)->Unit(benchmark::kMillisecond);

// Take a car as the spawner does (pool, fresh follower and driver) and park it again.
void BM_SpawnAndParkWarm(benchmark::State& state) {
    Game& g = TheGame();
    const bool fit = state.range(0) != 0;
    auto* rm = VETRA::RecyclerManager::Instance();
    // Warm: one parked car of this kind exists.
    GameObject* warm = VETRA::RecyclerManager::Spawn("Car3", {0, -500, 0}, Quat::identity);
    VETRA::ObjectPoolingExtentions::Recycle(warm);
    g.world->Step(1.0 / 60);
    long allocs = 0, n = 0;
    for (auto _ : state) {
        const long a0 = g_allocs.load();
        GameObject* car = rm->GetPrefab("Car3", {0, -500, 0}, Quat::identity);
        if (fit) {
            car->AddComponent<MovePath>();
            car->AddComponent<CarAIController>();
        }
        VETRA::ObjectPoolingExtentions::Recycle(car);
        allocs += g_allocs.load() - a0;
        ++n;
        if (fit) {
            // The removed follower and driver are destroyed at the frame's end, as in the game,
            // where a car is taken or parked at most once a frame.
            state.PauseTiming();
            g.world->Step(1.0 / 60);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_cycle"] = static_cast<double>(allocs) / static_cast<double>(n);
    // Where they come from: the take and the park on their own.
    long a0 = g_allocs.load();
    GameObject* car = rm->GetPrefab("Car3", {0, -500, 0}, Quat::identity);
    state.counters["allocs_take"] = static_cast<double>(g_allocs.load() - a0);
    a0 = g_allocs.load();
    car->SetActive(false);
    state.counters["allocs_deactivate"] = static_cast<double>(g_allocs.load() - a0);
    car->SetActive(true);
    a0 = g_allocs.load();
    VETRA::ObjectPoolingExtentions::Recycle(car);
    state.counters["allocs_park"] = static_cast<double>(g_allocs.load() - a0);
    a0 = g_allocs.load();
    car->SetActive(true);
    state.counters["allocs_activate"] = static_cast<double>(g_allocs.load() - a0);
    car->SetActive(false);
}
BENCHMARK(BM_SpawnAndParkWarm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// City 1's stop to city 8's over the world graph, expanding 100 nodes a frame as the game does.
void BM_WorldRouteSearch(benchmark::State& state) {
    TheGame();
    Graphway* gw = Graphway::instance.get();
    GwNodeMap nodes = gw->nodes;
    GameObject* s1 = GameObject::Find("Spawn1");
    GameObject* s8 = GameObject::Find("Spawn8");
    auto closest = [&](const Vector3& p) {
        int best = -1;
        float d = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (float x = GwDistance(p, nodes[i].position); best < 0 || x < d)
                best = static_cast<int>(i), d = x;
        return best;
    };
    const int a = closest(s1->transform()->Position()), b = closest(s8->transform()->Position());
    GwSearch search;
    int frames = 0, expansions = 0;
    bool reached = false;
    for (auto _ : state) {
        search.Begin(nodes, a, b);
        frames = 1;
        GwSearch::Status st;
        while ((st = search.Run(gw->pathfindFrameLimit)) == GwSearch::Status::Paused) ++frames;
        reached = st == GwSearch::Status::Reached;
        expansions = search.expansions();
    }
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.counters["expansions"] = expansions;
    state.counters["frames"] = frames;
    state.counters["reached"] = reached;
}
BENCHMARK(BM_WorldRouteSearch)->Unit(benchmark::kMicrosecond);

// Ten minutes of game time with the heavy traffic on open highway, the bus parked beside the
// road: the live count and the pools stay bounded, and no car is left standing or on its side.
void BM_HighwaySoak10Minutes(benchmark::State& state) {
    Game& g = TheGame();
    GameObject* bus = GameObject::FindWithTag("Player");
    const float x = 3000;
    const float hz = 70.0f * std::sin(x / 900.0f) + 35.0f * std::sin(x / 370.0f + 1.0f);
    const float hy = 32.0f + 6.0f * std::sin(x / 1300.0f) + 3.0f * std::sin(x / 520.0f + 2.0f);
    bus->transform()->SetPositionAndRotation({x, hy + 0.3f, hz + 11.0f}, Quat::Euler(0, 90, 0));
    int maxLive = 0, minLive = 1 << 30, maxCreated = 0, overturned = 0, longStill = 0;
    double liveSum = 0;
    float longestStill = 0;
    std::unordered_map<const GameObject*, float> still;  // s slower than 1 m/s, per live car
    const int frames = 60 * 600;
    for (auto _ : state) {
        for (int f = 0; f < frames; ++f) {
            g.world->Step(1.0 / 60);
            if (f % 60 != 59) continue;
            const int live = CarAIController::LiveCount();
            if (f > 60 * 30) minLive = std::min(minLive, live), maxLive = std::max(maxLive, live);
            liveSum += live;
            int created = 0;
            for (const auto& b : VETRA::RecyclerManager::Instance()->Pools) created += b.ObjectCount();
            maxCreated = std::max(maxCreated, created);
            std::unordered_map<const GameObject*, float> next;
            for (GameObject* car : GameObject::FindGameObjectsWithTag("Car")) {
                auto* ai = car->GetComponent<CarAIController>();
                if (!ai) continue;
                if (car->transform()->Up().y < 0.7f) ++overturned;
                const bool slow = Vec3::Magnitude(ai->rigbody->velocity()) < 1.0f;
                float s = slow ? (still.count(car) ? still[car] : 0.0f) + 1.0f : 0.0f;
                next[car] = s;
                longestStill = std::max(longestStill, s);
            }
            still.swap(next);
        }
    }
    for (auto& [car, s] : still) longStill += s > 60;
    state.counters["live_min"] = minLive;
    state.counters["live_max"] = maxLive;
    state.counters["live_mean"] = liveSum / (frames / 60);
    state.counters["pool_created_max"] = maxCreated;
    state.counters["overturned_samples"] = overturned;
    state.counters["longest_still_s"] = longestStill;
    state.counters["still_over_60s_at_end"] = longStill;
}
BENCHMARK(BM_HighwaySoak10Minutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
