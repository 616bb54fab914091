/*
 * Works out from its own scene's name which chunk a sensor leads to. Start parses the number once
 * and stores the neighbours, which SpawnManager reads when the vehicle enters the sensor.
 */
#include "scene/scene_loader.h"

#include <charconv>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace ew {

int ChunkNumberOfSceneName(const std::string& sceneName) {
    std::string rest = sceneName;
    const std::string word = "Terrain ";
    for (size_t p; (p = rest.find(word)) != std::string::npos;) rest.erase(p, word.size());
    int n = 0;
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // The whole rest must be a number: "3" passes, while "3b", an empty text or a value too large
    // for int logs the error and gives 0.
    if (ec != std::errc() || ptr != rest.data() + rest.size()) {
        Debug::LogError("'{}' is not a chunk scene name (\"Terrain \" and a number)", sceneName);
        return 0;
    }
    return n;
}

void SceneLoader::Start() {
    currentScene = gameObject()->scene() ? gameObject()->scene()->name() : std::string();
    int n = ChunkNumberOfSceneName(currentScene);
    currentSceneID = n;
    beforeSceneID = n - 1;
    nextSceneID = n + 1;
    // In "Terrain 3" this gives "Terrain 2" when `before` is set, otherwise "Terrain 4".
    nextScene = "Terrain " + std::to_string(before ? n - 1 : n + 1);
    Parent = transform()->Parent();
}

void SceneLoader::Reflect(TypeBuilder<SceneLoader>& t) {
    t.Field("before", &SceneLoader::before).Field("sensorID", &SceneLoader::sensorID);
}

}  // namespace ew
