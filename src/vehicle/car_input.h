#pragma once
// Turns the driver's requests into the vehicle's four inputs, once per physics step, ramping
// each toward its request by a fixed amount per step. The stored control mode ("Setir" key:
// "Tombol", "Tilt", anything else = on-screen wheel) chooses where steering comes from; it is
// read every step so a change in the menu applies at once. Held steering keys (KeyboardSteer)
// take over the wheel and buttons modes until the steer is back at centre.
//
// Scene wiring: put it on the player's vehicle root, beside VehicleController (found there
// before the first frame; nothing to set).
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "vehicle/keyboard_steer.h"

namespace ew {

class VehicleController;

class CarInput : public Behaviour {
public:
    // Largest change per physics step of each input.
    static constexpr float kSteerStep = 0.1f;
    static constexpr float kAccelStep = 0.05f;
    static constexpr float kBrakeStep = 0.2f;
    static constexpr float kHandbrakeStep = 0.4f;

    Ref<VehicleController> carController;

    // The inputs as last applied.
    float Steer = 0;
    float Accell = 0;
    float Brake = 0;
    float Handbrake = 0;

    void Start() override;
    void FixedUpdate() override;

    virtual void GetInput();
    virtual void ApplyInput();

    static void Reflect(TypeBuilder<CarInput>& t);

    const KeyboardSteer& keyboard() const { return keys_; }

private:
    KeyboardSteer keys_;
    bool keysSteered_ = false;
    bool reportedMissing_ = false;
};

}  // namespace ew
