#pragma once
// On the player's vehicle: raises a flag while a fuel station ("POM") is in reach; the game-scene
// controller mirrors it into the HUD every frame. The zone's trigger handling comes with the
// trip, fuel and ferry behaviour; the HUD reads only these fields.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_messages.h"

namespace ew {

class FuelManager : public Behaviour, public PhysicsMessages {
public:
    bool FuelPump = false;
    Ref<GameObject> Tanda;  // the marker in reach

    static void Reflect(TypeBuilder<FuelManager>&) {}
};

}  // namespace ew
