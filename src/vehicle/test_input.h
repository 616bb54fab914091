#pragma once
// Debug overlay: shows the four inputs the player's vehicle receives.
//
// Scene wiring: anywhere in the game scene; `Setir`, `Gas`, `rem`, `Handrem` are four HUD
// labels (each optional). The vehicle is the object tagged "Player".
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Text;
class VehicleController;

class TestInput : public Behaviour {
public:
    Ref<Text> Setir, Gas, rem, Handrem;
    Ref<VehicleController> carController;

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<TestInput>& t);
};

}  // namespace ew
