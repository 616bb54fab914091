#pragma once
// Chooses, once before its first frame, which junction set is live: `PerempatanKiri` for
// traffic keeping left, `PerempatanKanan` for traffic keeping right (the game-scene
// controller's lajurTraffic). The other set is hidden and does not run.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class GameManager;

class TrafficLightManager : public Behaviour {
public:
    Ref<GameObject> PerempatanKiri, PerempatanKanan;
    Ref<GameManager> gameManager;

    void Start() override;
    static void Reflect(TypeBuilder<TrafficLightManager>& t);
};

}  // namespace ew
