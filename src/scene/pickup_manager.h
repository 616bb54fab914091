#pragma once
// On the player's vehicle: while a cargo place's marker zone ("Pickup") touches the vehicle it raises
// `Pickup` and keeps the place, its marker and its cargo (the place's child 1); the game-scene
// controller mirrors it into the load button every frame and moves the cargo onto `pickupPoint`.
//
// Scene wiring: on the vehicle root beside its rigid body; `pickupPoint` is the vehicle's load slot,
// which always holds one child (the present load or a placeholder).
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_messages.h"

namespace ew {

class PickupManager : public Behaviour, public PhysicsMessages {
public:
    Ref<Transform> pickupPoint;
    Ref<GameObject> Parent;  // the cargo place
    Ref<GameObject> Tanda;   // its marker in reach
    Ref<GameObject> Barang;  // its cargo
    bool Pickup = false;

    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

    static void Reflect(TypeBuilder<PickupManager>& t);
};

}  // namespace ew
