/*
 * Reads the lane side from the object tagged GameController and turns one junction set on and the
 * other off, once at start.
 */
#include "traffic/traffic_light_manager.h"

#include "platform/core/game_object.h"
#include "scene/game_manager.h"

namespace ew {

void TrafficLightManager::Reflect(TypeBuilder<TrafficLightManager>& t) {
    t.Field("PerempatanKiri", &TrafficLightManager::PerempatanKiri)
        .Field("PerempatanKanan", &TrafficLightManager::PerempatanKanan);
}

void TrafficLightManager::Start() {
    GameObject* gc = GameObject::FindWithTag("GameController");
    gameManager = gc ? gc->GetComponent<GameManager>() : nullptr;
    // Without a controller the lane side is its default, traffic keeping left.
    const bool right = gameManager && gameManager->lajurTraffic == LajurTraffic::LajurKanan;
    // The two calls take opposite values, so with both sets wired exactly one ends up active. A
    // reference left unset is skipped.
    if (GameObject* kiri = PerempatanKiri.get()) kiri->SetActive(!right);
    if (GameObject* kanan = PerempatanKanan.get()) kanan->SetActive(right);
}

}  // namespace ew
