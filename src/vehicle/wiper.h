#pragma once
// The older wiper switch some models still carry: the same toggle as VehicleWiper, found at
// the first frame, and without the click.
//
// Scene wiring: Wiper1, Wiper2 are the arm objects with their Animators; Suara is the object
// with the wiper sound.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Animator;

class wiper : public Behaviour {
public:
    Ref<GameObject> Wiper1, Wiper2;
    Ref<GameObject> Suara;
    Ref<Animator> sapi1, sapi2;
    bool isWiper = false;

    void TombolWiper();

    void Start() override;
    static void Reflect(TypeBuilder<wiper>& t);
};

}  // namespace ew
