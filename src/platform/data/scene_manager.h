#pragma once
// Scenes by name: "<asset root>/scenes/<name>.scene.json". A load reads and parses the file off
// the main thread, creates the objects on it (spread over frames for asynchronous loads) in a
// scene that is not live yet, and only then brings the scene to life, so Awake and OnEnable
// run when every object of it exists. Single replaces every loaded scene (objects marked
// DontDestroyOnLoad stay); Additive adds one. A file that cannot be read or parsed changes
// nothing: the error is logged and the scenes loaded before stay.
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
    // Work units (objects or components' fields) an asynchronous load does per frame.
    static void SetAsyncBudget(size_t unitsPerFrame);
    // Deterministic runs (a fixed frame time, tests): a load waits for its file to be parsed
    // instead of going on in a later frame, so every run loads in the same frames.
    static void SetWaitForParse(bool wait);
};

}  // namespace ew
