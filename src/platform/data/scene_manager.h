#pragma once
// Scenes by name: "<asset root>/scenes/<name>.scene.json". A load reads and parses the file off
// the main thread, creates the objects on it (spread over frames for asynchronous loads) in a
// scene that is not live yet, lets its heavy components prepare (Preparable), and only then
// brings the scene to life, so Awake and OnEnable run when every object of it exists. An
// unload switches the scene off at once and destroys its objects over the next frames. Single replaces every
// loaded scene (objects marked DontDestroyOnLoad stay); Additive adds one. A file that cannot be read or
// parsed changes nothing: the error is logged and the scenes loaded before stay.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"

namespace ew {

class GameObject;
class Scene;
class SceneDocument;

enum class LoadSceneMode { Single, Additive };

// What LoadSceneAsync and UnloadSceneAsync return; coroutines `co_await` it.
class SceneOperation : public AsyncOperation {
public:
    std::string sceneName;
    std::string error;  // set when the operation failed (then nothing of the scene was loaded)
};

// A scene as scripts see it.
struct SceneHandle {
    Scene* scene = nullptr;
    std::string name;
    bool isLoaded = false;  // live and not being unloaded
    bool IsValid() const { return scene != nullptr; }
    int rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;
};

class SceneManager {
public:
    static std::string ScenePath(std::string_view name);  // full path of a scene name
    // Loads at once; the scene, or an invalid handle (after an error) when the file is unusable.
    static SceneHandle LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Objects are destroyed at the end of this frame; the operation is done in the next one.
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);
    static SceneHandle GetSceneByName(std::string_view name);
    static SceneHandle GetActiveScene();
    static bool SetActiveScene(const SceneHandle& scene);
    static int sceneCount();  // loaded scenes, not counting the template and DontDestroyOnLoad scenes
    static void DontDestroyOnLoad(GameObject* go);

    // Builds an already parsed document as a scene named `name` (tools, tests, benchmarks).
    static SceneHandle LoadDocument(std::shared_ptr<const SceneDocument> doc, std::string_view name,
                                    LoadSceneMode mode = LoadSceneMode::Additive);
    // Steps an asynchronous load or unload does per frame at most (an object built, destroyed,
    // prepared or woken, a component's fields set or its Start); 0, the default, means 250 with
    // a fixed frame time and no step limit in normal play, where the time limit holds.
    static void SetAsyncBudget(size_t unitsPerFrame);
    // Milliseconds of such work per frame in normal play (default 4; 0: 250 steps instead).
    static void SetAsyncTimeBudget(double ms);
    // Deterministic runs (a fixed frame time, tests): a load waits for its file to be parsed and
    // for work on other threads, and counts steps only, so every run loads in the same frames.
    static void SetWaitForParse(bool wait);
};

}  // namespace ew
