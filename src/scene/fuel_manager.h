#pragma once
// On the player's vehicle: raises `FuelPump` while a fuel station's zone (tagged "POM") is
// inside the vehicle's volume and keeps that zone as `Tanda`; the game-scene controller mirrors
// both into the HUD every frame.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_messages.h"

namespace ew {

class FuelManager : public Behaviour, public PhysicsMessages {
public:
    bool FuelPump = false;
    Ref<GameObject> Tanda;  // the station's marker in reach

    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

    static void Reflect(TypeBuilder<FuelManager>& t);
};

}  // namespace ew
