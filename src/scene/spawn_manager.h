#pragma once
// On the player's vehicle: notices chunk-edge sensors and asks the scene controller to offer
// the next chunk.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_messages.h"

namespace ew {

class GameManager;

class SpawnManager : public Behaviour, public PhysicsMessages {
public:
    std::string currentScene, nextScene;
    int sensorID = 0;
    Ref<GameObject> Tanda;  // the last sensor entered
    Ref<GameManager> gameManager;

    void Start() override;
    void OnTriggerEnter(Collider* other) override;

    static void Reflect(TypeBuilder<SpawnManager>& t);
};

}  // namespace ew
