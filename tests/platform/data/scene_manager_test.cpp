// Loading scenes by name: replace and add, asynchronously with progress, unload, and the
// objects kept across loads.
#include "platform/data/scene_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data_test_support.h"
#include "platform/core/reflect.h"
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
        Assets::SetRoot(dir.path);
        g_awakes = 0;
    }
    void TearDown() override { SceneManager::SetAsyncBudget(4000); }
    // Steps frames until `done` (files are parsed on another thread, so frames that take no
    // time may need to wait for it); gives up after about five seconds.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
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
        EXPECT_EQ(g_awakes == 0, !SceneManager::GetSceneByName("Terrain 2").isLoaded);
        return loader->resumed;
    }));
    EXPECT_TRUE(loader->sawLoaded);
    EXPECT_EQ(g_awakes, 50);  // all at once, when the scene went live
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

    auto unload = SceneManager::UnloadSceneAsync("Terrain 2");
    EXPECT_FALSE(SceneManager::GetSceneByName("Terrain 2").isLoaded);
    Frame();
    EXPECT_EQ(GameObject::Find("Terrain 2 50"), nullptr);
    Frame();
    EXPECT_TRUE(unload->isDone);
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
