#pragma once
// Starts and stops the windscreen wipers: each arm's animator sweeps it while enabled, and
// disabling it stops the arm where it is.
//
// Scene wiring (on the vehicle root): WiperKiri, WiperKanan are the arm objects, each with an
// Animator playing the sweep (Generate finds "wiper-kiri", "wiper-kanan"); SuaraWiper is an object
// with the looping wiper sound ("wiper_Suara"), hidden while the wipers are off. A model without
// wipers leaves them unset; the button then only clicks.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Animator;

class VehicleWiper : public Behaviour {
public:
    Ref<GameObject> WiperKiri, WiperKanan;
    Ref<GameObject> SuaraWiper;
    Ref<Animator> animWiperKiri, animWiperKanan;
    bool isWiper = false;

    void TombolWiper();
    // Model preparation (not used in play).
    void Generate();

    void Awake() override;
    static void Reflect(TypeBuilder<VehicleWiper>& t);
};

}  // namespace ew
