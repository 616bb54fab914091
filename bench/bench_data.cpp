// Data layer hot paths: cached preference reads, durable writes under each journal setting,
// and parsing plus building a 20,000-object scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/world.h"
#include "platform/data/player_prefs.h"
#include "platform/data/register_data.h"
#include "platform/data/scene_document.h"
#include "platform/data/scene_manager.h"
#include "platform/data/scene_writer.h"

namespace ew {
namespace {

// Times the preference store and the scene loader. The preference runs share one SQLite file in
// the temp directory, so each deletes leftovers before opening it, and they must not run at the
// same time. The scene runs share a generated JSON text, made once before timing, and either parse
// it alone or parse it and build the objects in a new World. The gap between those two figures is
// roughly the cost of building.
std::string BenchFile() {
    return (std::filesystem::temp_directory_path() / "ew-bench-prefs.sqlite3").string();
}
// SQLite may leave write-ahead log, shared-memory or rollback files beside the database, and a
// stale one must not meet a new database. Removing a file that does not exist is not an error, so
// this also works on a first run.
void RemoveStore() {
    for (const char* s : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(BenchFile() + s);
}

void BM_PrefsCachedRead(benchmark::State& state) {
    RemoveStore();
    PlayerPrefs::Open(BenchFile());
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("Car" + std::to_string(i), i);
    PlayerPrefs::SetInt("Currency", 3000);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("Currency"));
    state.SetItemsProcessed(state.iterations());
    PlayerPrefs::Close();
}
BENCHMARK(BM_PrefsCachedRead);

// One durable key write per iteration; reports the median and the 99th percentile.
void PrefsWrite(benchmark::State& state, const char* journal, const char* sync) {
    RemoveStore();
    PlayerPrefs::Open(BenchFile(), {journal, sync});
    // Holds one sample per write, because the benchmark's own timer gives a mean and would hide
    // slow writes.
    std::vector<double> us;
    int v = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The value changes on each pass, so no write can be skipped as unchanged.
        PlayerPrefs::SetInt("Currency", ++v);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        // With 2000 sorted samples the median is index 1000 and the 99th percentile is index 1980.
        // The check for an empty list keeps these lookups in range.
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
    PlayerPrefs::Close();
    RemoveStore();
}
BENCHMARK_CAPTURE(PrefsWrite, wal_full, "WAL", "FULL")->Iterations(2000);
BENCHMARK_CAPTURE(PrefsWrite, wal_normal, "WAL", "NORMAL")->Iterations(2000);
BENCHMARK_CAPTURE(PrefsWrite, delete_full, "DELETE", "FULL")->Iterations(1000);

class BenchProp : public Behaviour {
public:
    float speed = 0;
    int lane = 0;
    Ref<GameObject> next;
    static void Reflect(TypeBuilder<BenchProp>& t) {
        t.Field("speed", &BenchProp::speed).Field("lane", &BenchProp::lane).Field("next", &BenchProp::next);
    }
};

// Builds the scene in a temporary World and returns only its text. For 20,000 objects there are
// also 200 groups, with prop i under group i / 100.
std::string MakeScene(int objects) {
    World w;
    Scene* s = w.CreateScene("Big", false);
    GameObject* group = nullptr;
    GameObject* prev = nullptr;
    for (int i = 0; i < objects; ++i) {
        // True at i = 0, so group is set before the first prop needs a parent.
        if (i % 100 == 0) group = new GameObject("Group", s);
        auto* g = new GameObject("Prop", s);
        g->transform()->SetParent(group->transform(), false);
        g->transform()->SetLocalPosition({float(i), 0.5f, float(i % 7)});
        auto* p = g->AddComponent<BenchProp>();
        p->speed = i * 0.25f;
        p->lane = i % 3;
        // Links each prop to the one before it, so the loader has 19,999 references to resolve,
        // some of them across groups. The first prop's link stays null.
        p->next = prev;
        prev = g;
    }
    return SceneWriter::Write(*s, {false, true});
}

void BM_SceneParseAndBuild20k(benchmark::State& state) {
    LogCapture quiet{true};
    RegisterDataTypes();
    TypeRegistry::Register<BenchProp>("BenchProp");
    std::string text = MakeScene(20000);
    for (auto _ : state) {
        // Made inside the loop so that scenes do not pile up between passes; creating and
        // destroying the World is therefore part of the time.
        World w;
        auto doc = SceneDocument::Parse(text, "big.scene.json");
        SceneHandle h = SceneManager::LoadDocument(doc, "Big");
        benchmark::DoNotOptimize(h.scene);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SceneParseAndBuild20k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SceneParseOnly20k(benchmark::State& state) {
    RegisterDataTypes();
    TypeRegistry::Register<BenchProp>("BenchProp");
    std::string text = MakeScene(20000);
    for (auto _ : state) benchmark::DoNotOptimize(SceneDocument::Parse(text, "big.scene.json"));
}
BENCHMARK(BM_SceneParseOnly20k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace ew
