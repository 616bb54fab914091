#pragma once
// A chunk-edge sensor: a trigger tagged "Sensor" that leads to the previous or the next chunk.
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"

namespace ew {

class SceneLoader : public Behaviour {
public:
    std::string currentScene, nextScene;
    bool before = false;  // true: leads to chunk N - 1; false: to N + 1
    int sensorID = 0;     // which entry point of the new chunk receives the vehicle (1..4)
    int currentSceneID = 0, beforeSceneID = 0, nextSceneID = 0;
    Ref<Transform> Parent;

    void Start() override;

    static void Reflect(TypeBuilder<SceneLoader>& t);
};

// The chunk number in a name like "Terrain 3": every "Terrain " removed, the rest parsed;
// 0 (and an error naming the text) when what is left is not a number.
int ChunkNumberOfSceneName(const std::string& sceneName);

}  // namespace ew
