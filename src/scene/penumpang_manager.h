#pragma once
// On the player's vehicle: while a passenger stop's marker zone ("Penumpang") touches the vehicle it
// raises `Penumpang` and keeps the stop, its marker and the passenger container (the stop's child 1);
// the game-scene controller mirrors the flag into the board button every frame. Boarding moves the
// marker away and switches on every waiting passenger's path follower at once.
//
// Scene wiring: on the vehicle root beside its rigid body (trigger messages of the vehicle's volume
// arrive there); nothing to set.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_messages.h"

namespace ew {

class PenumpangManager : public Behaviour, public PhysicsMessages {
public:
    // A used zone is moved this far down its own up axis, so it no longer touches the vehicle.
    static constexpr float kZoneDrop = 10;  // m

    bool Penumpang = false;
    Ref<GameObject> Parent;  // the stop
    Ref<GameObject> Tanda;   // the stop marker in reach
    Ref<GameObject> Barang;  // the passenger container
    std::vector<Ref<GameObject>> daftarPenumpang;

    // Releases the passengers of the present stop.
    void AngkutPenumpang();
    // Passengers of the last stop whose walk to their seat is over.
    int Seated() const;

    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

    static void Reflect(TypeBuilder<PenumpangManager>& t);
};

// Moves a used zone `PenumpangManager::kZoneDrop` down along its own up axis.
void DropZone(GameObject* zone);

}  // namespace ew
