#pragma once
// On a train: closes and opens the rail crossings it passes. Going forward (`Maju`), a zone
// tagged "KAclose" closes its crossing (its parent: barriers at children 1 and 2, the bell on
// barrier 1, `Sensor` at child 3) and one tagged "KAopen" opens it; coming back the two swap
// roles. Leaving a "KAclose" zone sets the direction forward, leaving a "KAopen" zone backward,
// so a train running forth and back closes the crossing ahead of itself and opens it behind.
//
// Scene wiring: a trigger volume on the train's object (with a kinematic body), the zones in
// the crossing's scene.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_messages.h"

namespace ew {

class Animator;
class AudioSource;

class KAManager : public Behaviour, public PhysicsMessages {
public:
    bool Maju = true;
    Ref<GameObject> Parent, Tanda;
    Ref<GameObject> Palang1, Palang2;
    Ref<Animator> animPintu1, animPintu2;
    Ref<GameObject> Sensor;
    Ref<AudioSource> audioSource;

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

    // Whether the last crossing stored is closed (its Sensor shown).
    bool CrossingClosed() const;

    static void Reflect(TypeBuilder<KAManager>& t);

private:
    void Take(GameObject* zone);
    void Close();
    void Open();
};

}  // namespace ew
