/*
 * Adds the wage, trip phase, seated passenger count and cargo name to a JSON object, reading them
 * from the GameManager on the object tagged "GameController"; without one, no key is added.
 */
#include "scene/telemetry_trip.h"

#include "platform/core/game_object.h"
#include "scene/game_manager.h"
#include "scene/penumpang_manager.h"
#include "scene/pickup_manager.h"

namespace ew {

void AddTripTelemetry(nlohmann::json& j) {
    GameObject* gc = GameObject::FindWithTag("GameController");
    GameManager* gm = gc ? gc->GetComponent<GameManager>() : nullptr;
    if (!gm) return;
    j["wage"] = gm->TotalGaji;
    // Finish is tested first, so it outranks a set Penumpang.
    j["trip"] = gm->Finish ? "finished" : (gm->Penumpang ? "at stop" : "driving");
    if (gm->penumpangManager) j["passengersSeated"] = gm->penumpangManager->Seated();
    if (gm->pickupManager && gm->pickupManager->pickupPoint &&
        gm->pickupManager->pickupPoint->ChildCount() > 0)
        j["cargo"] = std::string(gm->pickupManager->pickupPoint->GetChild(0)->gameObject()->Name());
}

}  // namespace ew
