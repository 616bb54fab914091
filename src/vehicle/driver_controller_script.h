#pragma once
// The driver figure turns its arms with the "Horizontal" axis: parameter "Steer" of its
// animator goes from 0 (full left) through 0.5 (straight) to 1 (full right).
//
// Scene wiring: on the driver figure, beside its Animator (`anim`, found there when not set).
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Animator;

class DriverControllerScript : public Behaviour {
public:
    Ref<Animator> anim;

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<DriverControllerScript>& t);
};

}  // namespace ew
