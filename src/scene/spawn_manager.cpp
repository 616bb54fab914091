/*
 * Copies the destination from an entered sensor's SceneLoader, then starts the game manager's
 * LoadNewMap routine. The copy comes first, so the values are in place when the routine begins.
 */
#include "scene/spawn_manager.h"

#include "platform/physics/collider.h"
#include "scene/game_manager.h"
#include "scene/scene_loader.h"

namespace ew {

void SpawnManager::Start() {
    // Without a tagged object the wired gameManager stays; if that is null too, sensors start no
    // routine.
    if (GameObject* gc = GameObject::FindWithTag("GameController"))
        gameManager = gc->GetComponent<GameManager>();
}

void SpawnManager::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Sensor")) return;
    Tanda = other->gameObject();
    if (auto* loader = other->GetComponent<SceneLoader>()) {
        currentScene = loader->currentScene;
        nextScene = loader->nextScene;
        sensorID = loader->sensorID;
    }
    // The routine is this component's, so it stops if the vehicle is deactivated.
    if (gameManager) StartCoroutine(gameManager->LoadNewMap());
}

void SpawnManager::Reflect(TypeBuilder<SpawnManager>& t) {
    t.Field("gameManager", &SpawnManager::gameManager);
}

}  // namespace ew
