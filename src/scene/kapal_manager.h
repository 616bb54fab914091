#pragma once
// On the player's vehicle: the ferry watcher. While a ramp zone ("PintuKapal") or a deck zone
// ("Kapal") is inside the vehicle's volume it raises `KapalBuka` or `KapalMaju` and keeps the
// zone (`Tanda`), its parent (`Parent`) and what the buttons act on (`Barang`: the ramp, child 1
// of the ferry, or the ferry itself); `KapalTutup` says whether the zone handled last in the
// step is a closing zone ("Hambatan"). The game-scene controller mirrors them every frame.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_messages.h"

namespace ew {

class KapalManager : public Behaviour, public PhysicsMessages {
public:
    bool KapalBuka = false, KapalTutup = false, KapalMaju = false;
    Ref<GameObject> Parent;
    Ref<GameObject> Barang;
    Ref<GameObject> Tanda;  // the marker in reach

    void OnTriggerStay(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

    static void Reflect(TypeBuilder<KapalManager>& t);
};

}  // namespace ew
