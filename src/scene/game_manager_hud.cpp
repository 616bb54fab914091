// The per-frame mirror of the vehicle's watchers into the controller.
#include "scene/game_manager.h"
#include "scene/spawn_manager.h"

namespace ew {

void GameManager::Update() {
    // The vehicle must carry a SpawnManager.
    if (spawnManager) {
        currentScene = spawnManager->currentScene;
        nextScene = spawnManager->nextScene;
        sensorID = spawnManager->sensorID;
    }
}

}  // namespace ew
