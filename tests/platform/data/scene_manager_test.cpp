// Loading scenes by name: replace and add, asynchronously with progress, unload, and the
// objects kept across loads.
#include "platform/data/scene_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "data_test_support.h"
#include "platform/core/preparable.h"
#include "platform/core/reflect.h"
#include "platform/core/releasable.h"
#include "platform/core/time.h"
#include "platform/core/uploadable.h"
#include "platform/core/world.h"
#include "platform/data/register_data.h"
#include "support/test_world.h"

namespace ew {
namespace {

int g_awakes = 0;

class Marker : public Behaviour {
public:
    int value = 0;
    void Awake() override { ++g_awakes; }
    static void Reflect(TypeBuilder<Marker>& t) { t.Field("value", &Marker::value); }
};

// A component with heavy waking, half of it on another thread: it records the frame of each
// step of its life, so a test can see how a load spread them.
struct Life {
    std::map<int, int> prepares, awakes, starts, destroys;  // frame -> count
    int allPrepared = -1;                                   // frame the last prepare finished in
    int workerMs = 0;                                       // how long the other thread takes
    int prepared = 0, objects = 0;
    int events = 0, lastAwake = -1, firstStart = -1;  // in the order they happened
};
Life g_life;

class Heavy : public Behaviour, public Preparable {
public:
    bool ready = false;
    std::future<void> work;
    bool Prepare(bool wait) override {
        if (!work.valid()) {
            ++g_life.prepares[Time::frameCount];
            const int ms = g_life.workerMs;
            work = std::async(std::launch::async,
                              [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
        }
        if (wait) work.wait();
        if (work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        if (!ready && ++g_life.prepared == g_life.objects) g_life.allPrepared = Time::frameCount;
        ready = true;
        return true;
    }
    void Awake() override {
        EXPECT_TRUE(ready) << "woke before it was prepared";
        ++g_life.awakes[Time::frameCount];
        g_life.lastAwake = g_life.events++;
    }
    void Start() override {
        ++g_life.starts[Time::frameCount];
        if (g_life.firstStart < 0) g_life.firstStart = g_life.events;
        ++g_life.events;
    }
    void OnDestroy() override { ++g_life.destroys[Time::frameCount]; }
    static void Reflect(TypeBuilder<Heavy>&) {}
};

// A component with GL data to make, the last piece on another thread: records the frame of
// each upload call and when each finished.
struct Uploads {
    std::map<int, int> calls, done;  // frame -> count
    int workerMs = 0;
    int lastAwake = -1, firstCall = -1;
    bool heldWhileWaiting = true;
};
Uploads g_up;

class Drawn : public Behaviour, public Uploadable {
public:
    bool finished = false;
    std::future<void> work;
    void Awake() override { g_up.lastAwake = std::max(g_up.lastAwake, Time::frameCount); }
    bool Upload(bool wait) override {
        ++g_up.calls[Time::frameCount];
        if (g_up.firstCall < 0) g_up.firstCall = Time::frameCount;
        g_up.heldWhileWaiting = g_up.heldWhileWaiting && uploadHeld;
        if (!work.valid()) {
            const int ms = g_up.workerMs;
            work = std::async(std::launch::async,
                              [ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
        }
        if (wait) work.wait();
        if (work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        if (!finished) ++g_up.done[Time::frameCount];
        finished = true;
        return true;
    }
    static void Reflect(TypeBuilder<Drawn>&) {}
};

// A component with heavy data that goes a piece at a time: records the frame of each piece and
// of its destruction, and whether every piece had gone before it was destroyed.
struct Releases {
    std::map<int, int> steps;  // frame -> pieces freed and objects destroyed
    int pieces = 0, freed = 0, destroyed = 0;
    bool wholeBeforeDestroy = true;
};
Releases g_rel;

class Weighty : public Behaviour, public Releasable {
public:
    int left = g_rel.pieces;
    bool ReleaseStep() override {
        if (left == 0) return false;
        --left;
        ++g_rel.freed;
        ++g_rel.steps[Time::frameCount];
        return true;
    }
    void OnDestroy() override {
        g_rel.wholeBeforeDestroy = g_rel.wholeBeforeDestroy && left == 0;
        ++g_rel.destroyed;
        ++g_rel.steps[Time::frameCount];
    }
    static void Reflect(TypeBuilder<Weighty>&) {}
};

int MostInOneFrame(const std::map<int, int>& perFrame) {
    int most = 0;
    for (auto& [frame, n] : perFrame) most = std::max(most, n);
    return most;
}

// Awaits an additive load and records its progress every frame.
class Loader : public Behaviour {
public:
    std::vector<float> progress;
    bool resumed = false;
    bool sawLoaded = false;
    Coroutine Load(std::string name) {
        auto op = SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive);
        StartCoroutine(Watch(op));
        co_await op;
        resumed = true;
        sawLoaded = SceneManager::GetSceneByName(name).isLoaded;
    }
    Coroutine Watch(std::shared_ptr<SceneOperation> op) {
        while (!op->isDone) {
            progress.push_back(op->progress);
            co_await NextFrame{};
        }
        progress.push_back(op->progress);
    }
};

class Scenes : public test::TestWorld {
public:
    test::TempDir dir;
    void SetUp() override {
        RegisterDataTypes();
        TypeRegistry::Register<Marker>("Marker");
        TypeRegistry::Register<Loader>("Loader");
        TypeRegistry::Register<Heavy>("Heavy");
        TypeRegistry::Register<Drawn>("Drawn");
        TypeRegistry::Register<Weighty>("Weighty");
        g_life = {};
        g_up = {};
        g_rel = {};
        Assets::SetRoot(dir.path);
        g_awakes = 0;
    }
    void TearDown() override {
        Uploadable::gpuPresent = false;
        SceneManager::SetAsyncBudget(0);
        SceneManager::SetWaitForParse(false);
    }
    // Steps frames until `done` (files are parsed on another thread, so frames that take no
    // time may need to wait for it); gives up after about five seconds.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void HeavyScene(const std::string& name, int objects) {
        std::string json = R"({"objects":[)";
        for (int i = 1; i <= objects; ++i)
            json += fmt::format(R"({}{{"id":{},"name":"{} {}","components":[{{"type":"Heavy"}}]}})",
                                i > 1 ? "," : "", i, name, i);
        test::WriteText(dir / ("scenes/" + name + ".scene.json"), json + "]}");
        g_life.objects = objects;
    }
    void DrawnScene(const std::string& name, int objects) {
        std::string json = R"({"objects":[)";
        for (int i = 1; i <= objects; ++i)
            json += fmt::format(R"({}{{"id":{},"name":"{} {}","components":[{{"type":"Drawn"}}]}})",
                                i > 1 ? "," : "", i, name, i);
        test::WriteText(dir / ("scenes/" + name + ".scene.json"), json + "]}");
    }
    void Scene(const std::string& name, int objects) {
        std::string json = R"({"objects":[)";
        for (int i = 1; i <= objects; ++i)
            json += fmt::format(
                R"({}{{"id":{},"name":"{} {}","components":[{{"type":"Marker","fields":{{"value":{}}}}}]}})",
                i > 1 ? "," : "", i, name, i, i);
        test::WriteText(dir / ("scenes/" + name + ".scene.json"), json + "]}");
    }
};

TEST_F(Scenes, AdditiveAsyncLoadReachesOneThenUnloads) {
    Scene("Terrain 2", 50);
    SceneManager::SetAsyncBudget(10);  // spread over several frames
    auto* loader = Make("Loader")->AddComponent<Loader>();
    EXPECT_FALSE(SceneManager::GetSceneByName("Terrain 2").isLoaded);
    loader->StartCoroutine(loader->Load("Terrain 2"));
    ASSERT_TRUE(FramesUntil([&] {
        if (SceneManager::GetSceneByName("Terrain 2").isLoaded) {
            EXPECT_EQ(g_awakes, 50);
        }
        return loader->resumed;
    }));
    EXPECT_TRUE(loader->sawLoaded);
    EXPECT_EQ(g_awakes, 50);  // loaded once every object is awake
    ASSERT_GE(loader->progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(loader->progress.begin(), loader->progress.end()));
    EXPECT_EQ(loader->progress.back(), 1.0f);
    EXPECT_GT(std::count_if(loader->progress.begin(), loader->progress.end(),
                            [](float p) { return p > 0 && p < 1; }),
              3);
    GameObject* last = GameObject::Find("Terrain 2 50");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetComponent<Marker>()->value, 50);
    EXPECT_EQ(SceneManager::GetActiveScene().scene, loader->gameObject()->scene());  // additive keeps it

    const size_t objects = World::Get().ObjectCount();
    auto unload = SceneManager::UnloadSceneAsync("Terrain 2");
    EXPECT_FALSE(SceneManager::GetSceneByName("Terrain 2").isLoaded);
    EXPECT_EQ(GameObject::Find("Terrain 2 50"), nullptr);  // switched off at once
    int frames = 0;
    ASSERT_TRUE(FramesUntil([&] {
        ++frames;
        return unload->isDone;
    }));
    EXPECT_GE(frames, 5);  // 50 objects, 10 a frame
    EXPECT_EQ(World::Get().ObjectCount(), objects - 50);
    EXPECT_TRUE(unload->error.empty());
    EXPECT_NE(GameObject::Find("Loader"), nullptr);
}

TEST_F(Scenes, SingleLoadReplacesEverythingButDontDestroyOnLoad) {
    Scene("Menu", 2);
    Scene("Play", 3);
    ASSERT_TRUE(SceneManager::LoadScene("Menu").isLoaded);
    GameObject* keep = Make("Splash");
    SceneManager::DontDestroyOnLoad(keep);
    auto op = SceneManager::LoadSceneAsync("Play");
    ASSERT_TRUE(FramesUntil([&] { return op->isDone; }));
    Frame();
    EXPECT_EQ(GameObject::Find("Menu 1"), nullptr);
    EXPECT_NE(GameObject::Find("Play 3"), nullptr);
    EXPECT_EQ(GameObject::Find("Splash"), keep);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Play");
    EXPECT_EQ(SceneManager::sceneCount(), 1);  // the DontDestroyOnLoad scene is not counted
}

TEST_F(Scenes, MissingOrBrokenScenesLeaveTheLoadedOnesAlone) {
    Scene("Menu", 1);
    ASSERT_TRUE(SceneManager::LoadScene("Menu").isLoaded);
    test::WriteText(dir / "scenes/Broken.scene.json", "{\"objects\": [");
    for (const char* name : {"Nowhere", "Broken"}) {
        SCOPED_TRACE(name);
        log.Clear();
        auto op = SceneManager::LoadSceneAsync(name);
        ASSERT_TRUE(FramesUntil([&] { return op->isDone; }));
        EXPECT_FALSE(op->error.empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_FALSE(SceneManager::GetSceneByName(name).IsValid());
        EXPECT_NE(GameObject::Find("Menu 1"), nullptr);
    }
    auto unload = SceneManager::UnloadSceneAsync("Nowhere");
    EXPECT_TRUE(unload->isDone);
    EXPECT_FALSE(unload->error.empty());
}

// Whatever is wrong with a scene file, it gives one error naming the file, and the loads
// queued behind it still happen, loaded at once or asynchronously.
TEST_F(Scenes, EveryBadSceneFileGivesOneErrorAndLaterLoadsStillHappen) {
    Scene("Menu", 1);
    struct Case {
        const char* name;
        const char* text;  // null: no file
    } cases[] = {
        {"Missing", nullptr},
        {"Truncated", R"({"objects": [)"},
        {"OutOfRange",
         R"({"objects": [{"id": 1, "components": [{"type": "Marker", "fields": {"value": 1e400}}]}]})"},
        {"NegativeOutOfRange", R"({"objects": [], "x": -1e999})"},
        {"NotAnObject", "[1, 2]"},
        {"NoObjects", R"({"version": 1})"},
        {"NewerVersion", R"({"version": 9, "objects": []})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) test::WriteText(dir / (std::string("scenes/") + c.name + ".scene.json"), c.text);
        const std::string file = std::string("scenes/") + c.name + ".scene.json";
        for (bool async : {false, true}) {
            SCOPED_TRACE(async ? "async" : "at once");
            log.Clear();
            if (async) {
                auto bad = SceneManager::LoadSceneAsync(c.name);
                auto good = SceneManager::LoadSceneAsync("Menu");
                ASSERT_TRUE(FramesUntil([&] { return good->isDone; }));
                EXPECT_TRUE(bad->isDone);
                EXPECT_FALSE(bad->error.empty());
                EXPECT_TRUE(good->error.empty());
            } else {
                EXPECT_FALSE(SceneManager::LoadScene(c.name).IsValid());
                EXPECT_TRUE(SceneManager::LoadScene("Menu").isLoaded);
            }
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(LogLevel::Error, file));
            EXPECT_FALSE(SceneManager::GetSceneByName(c.name).IsValid());
            EXPECT_NE(GameObject::Find("Menu 1"), nullptr);
            Frames(3);
            EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the failure is logged again in later frames";
        }
    }
}

// A chunk's heavy waking is done a share a frame before it goes live, it wakes a share a frame
// once all of it is prepared, it is loaded only when whole, and an unload destroys it a share
// a frame.
TEST_F(Scenes, HeavyWorkIsSpreadOverFramesAndTheSceneWakesWhole) {
    HeavyScene("Terrain 3", 40);
    SceneManager::SetAsyncBudget(8);
    auto op = SceneManager::LoadSceneAsync("Terrain 3", LoadSceneMode::Additive);
    ASSERT_TRUE(FramesUntil([&] { return op->isDone; }));
    ASSERT_TRUE(SceneManager::GetSceneByName("Terrain 3").isLoaded);
    EXPECT_EQ(g_life.prepared, 40);
    int awake = 0;
    for (auto& [frame, n] : g_life.awakes) awake += n;
    EXPECT_EQ(awake, 40);
    EXPECT_LE(MostInOneFrame(g_life.prepares), 8);
    // Waking starts in a frame after the last prepare and goes a share a frame, then the
    // Starts; none before the whole scene is awake.
    EXPECT_GT(g_life.awakes.begin()->first, g_life.allPrepared);
    EXPECT_LE(MostInOneFrame(g_life.awakes), 8);
    EXPECT_GE(g_life.awakes.size(), 5u);
    int started = 0;
    for (auto& [frame, n] : g_life.starts) started += n;
    EXPECT_EQ(started, 40);  // before the load is done, so the chunk is whole when entered
    EXPECT_GT(g_life.firstStart, g_life.lastAwake);
    EXPECT_LE(MostInOneFrame(g_life.starts), 8);

    auto unload = SceneManager::UnloadSceneAsync("Terrain 3");
    ASSERT_TRUE(FramesUntil([&] { return unload->isDone; }));
    int destroyed = 0;
    for (auto& [frame, n] : g_life.destroys) destroyed += n;
    EXPECT_EQ(destroyed, 40);
    EXPECT_LE(MostInOneFrame(g_life.destroys), 8);
}

// An unloaded chunk lets go of its heavy data a piece per step before each object is destroyed,
// within the frame's share; without such data (headless) it takes the same frames as ever.
TEST_F(Scenes, UnloadFreesHeavyDataAPieceAStepBeforeDestroying) {
    for (int pieces : {0, 3}) {
        SCOPED_TRACE(testing::Message() << pieces << " pieces an object");
        g_rel = {};
        g_rel.pieces = pieces;
        std::string json = R"({"objects":[)";
        for (int i = 1; i <= 20; ++i)
            json += fmt::format(R"({}{{"id":{},"name":"Terrain 7 {}","components":[{{"type":"Weighty"}}]}})",
                                i > 1 ? "," : "", i, i);
        test::WriteText(dir / "scenes/Terrain 7.scene.json", json + "]}");
        SceneManager::SetAsyncBudget(8);
        auto op = SceneManager::LoadSceneAsync("Terrain 7", LoadSceneMode::Additive);
        ASSERT_TRUE(FramesUntil([&] { return op->isDone; }));
        const int start = Time::frameCount;
        auto unload = SceneManager::UnloadSceneAsync("Terrain 7");
        ASSERT_TRUE(FramesUntil([&] { return unload->isDone; }));
        EXPECT_EQ(g_rel.destroyed, 20);
        EXPECT_EQ(g_rel.freed, 20 * pieces);
        EXPECT_TRUE(g_rel.wholeBeforeDestroy);
        EXPECT_LE(MostInOneFrame(g_rel.steps), 8) << "pieces count against the frame's share";
        EXPECT_GT(g_rel.steps.begin()->first, start) << "not in the frame that switched it off";
        // 20 (or 80) steps at 8 a frame.
        EXPECT_EQ(static_cast<int>(g_rel.steps.size()), (20 * (pieces + 1) + 7) / 8);
    }
}

// With GL, a chunk's uploads go a share a frame after it has woken, and the load is done only
// once all are: the chunk is whole when the overlay lifts. Without GL nothing is asked.
TEST_F(Scenes, UploadsAreSpreadAndDoneBeforeTheLoadIs) {
    struct Case {
        bool gpu;
        int workerMs;
    };
    for (const Case c : {Case{true, 0}, Case{true, 40}, Case{false, 0}}) {
        SCOPED_TRACE(testing::Message() << "gpu " << c.gpu << ", worker " << c.workerMs << " ms");
        g_up = {};
        g_up.workerMs = c.workerMs;
        Uploadable::gpuPresent = c.gpu;
        DrawnScene("Terrain 5", 30);
        SceneManager::SetAsyncBudget(8);
        auto op = SceneManager::LoadSceneAsync("Terrain 5", LoadSceneMode::Additive);
        ASSERT_TRUE(FramesUntil([&] { return op->isDone; }));
        int done = 0;
        for (auto& [frame, n] : g_up.done) done += n;
        if (!c.gpu) {
            EXPECT_TRUE(g_up.calls.empty());
        } else {
            EXPECT_EQ(done, 30) << "every upload finished before the load was done";
            EXPECT_GE(g_up.firstCall, g_up.lastAwake) << "uploads follow the wake";
            EXPECT_LE(MostInOneFrame(g_up.calls), 8);
            EXPECT_GE(g_up.calls.size(), 4u);
            EXPECT_TRUE(g_up.heldWhileWaiting);
            for (int i = 1; i <= 30; ++i) {
                GameObject* go = GameObject::Find(fmt::format("Terrain 5 {}", i));
                ASSERT_NE(go, nullptr);
                EXPECT_FALSE(go->GetComponent<Drawn>()->uploadHeld) << "let go once done";
            }
        }
        auto unload = SceneManager::UnloadSceneAsync("Terrain 5");
        ASSERT_TRUE(FramesUntil([&] { return unload->isDone; }));
    }
}

// With a fixed frame time the uploads wait for their threads: the same frames whatever they take.
TEST_F(Scenes, DeterministicUploadsWaitForOtherThreads) {
    SceneManager::SetWaitForParse(true);
    SceneManager::SetAsyncBudget(8);
    Uploadable::gpuPresent = true;
    std::vector<std::map<int, int>> calls;
    for (int ms : {0, 30}) {
        DrawnScene("Terrain 6", 20);
        g_up = {};
        g_up.workerMs = ms;
        const int start = Time::frameCount;
        auto op = SceneManager::LoadSceneAsync("Terrain 6", LoadSceneMode::Additive);
        for (int i = 0; i < 100 && !op->isDone; ++i) Frame();
        ASSERT_TRUE(op->isDone);
        std::map<int, int> relative;
        for (auto& [frame, n] : g_up.calls) relative[frame - start] = n;
        calls.push_back(relative);
        auto unload = SceneManager::UnloadSceneAsync("Terrain 6");
        for (int i = 0; i < 100 && !unload->isDone; ++i) Frame();
    }
    EXPECT_EQ(calls[0], calls[1]);
    int total = 0;
    for (auto& [frame, n] : calls[0]) total += n;
    EXPECT_EQ(total, 20) << "each asked once: waiting means done";
}

// With a fixed frame time the same frames do the same work however long the other thread takes.
TEST_F(Scenes, DeterministicLoadsWaitForOtherThreadsAndCountSteps) {
    SceneManager::SetWaitForParse(true);
    SceneManager::SetAsyncBudget(8);
    std::vector<std::map<int, int>> prepares;
    std::vector<int> woke;
    for (int ms : {0, 30}) {
        HeavyScene("Terrain 4", 20);
        g_life = {};
        g_life.objects = 20;
        g_life.workerMs = ms;
        const int start = Time::frameCount;
        auto op = SceneManager::LoadSceneAsync("Terrain 4", LoadSceneMode::Additive);
        for (int i = 0; i < 100 && !op->isDone; ++i) Frame();
        ASSERT_TRUE(op->isDone);
        std::map<int, int> relative;
        for (auto& [frame, n] : g_life.prepares) relative[frame - start] = n;
        prepares.push_back(relative);
        woke.push_back(g_life.awakes.begin()->first - start);
        auto unload = SceneManager::UnloadSceneAsync("Terrain 4");
        for (int i = 0; i < 100 && !unload->isDone; ++i) Frame();
    }
    EXPECT_EQ(prepares[0], prepares[1]);
    EXPECT_EQ(woke[0], woke[1]);
    EXPECT_GE(prepares[0].size(), 3u);  // 20 prepares, 8 a frame
}

TEST_F(Scenes, ActivationWaitsWhileNotAllowed) {
    Scene("Play", 2);
    auto op = SceneManager::LoadSceneAsync("Play", LoadSceneMode::Additive);
    op->allowSceneActivation = false;
    EXPECT_FALSE(FramesUntil([&] { return op->progress >= 0.9f; }) && op->isDone);
    Frames(10);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(g_awakes, 0);
    op->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(g_awakes, 2);
}

}  // namespace
}  // namespace ew
