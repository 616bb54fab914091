#include "vehicle/car_input.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/data/player_prefs.h"
#include "platform/input/input.h"
#include "vehicle/game_input.h"
#include "vehicle/setir.h"
#include "vehicle/vehicle_controller.h"

namespace ew {

void CarInput::Start() {
    carController = GetComponent<VehicleController>();
}

void CarInput::FixedUpdate() {
    GetInput();
    ApplyInput();
}

void CarInput::GetInput() {
    // Short words stay in the string's own buffer: no allocation per step.
    const std::string mode = PlayerPrefs::GetString("Setir");
    if (mode == "Tombol") {
        Steer = Mathf::MoveTowards(Steer, GameInput::steerAmount, kSteerStep);
    } else if (mode == "Tilt") {
        Steer = Mathf::MoveTowards(Steer, Input::acceleration().x, kSteerStep);
    } else {
        Steer = Setir::GetInput();
    }
    // Keys steer in the wheel and buttons modes; tilt mode keeps the input layer's own keys.
    const VehicleController* c = carController.get();
    keys_.Step(KeyboardSteer::request, c ? c->speed() * 3.6f : 0.0f, Time::fixedDeltaTime);
    // The step that brings it back to centre still applies, so the wheel is left at 0.
    const bool keysActive = keys_.active();
    if (mode != "Tilt" && (keysActive || keysSteered_)) {
        Steer = keys_.value;
        if (mode != "Tombol")
            Setir::wheelAngle = keys_.value * std::abs(Setir::maxAngle);  // the wheel shows it
    }
    keysSteered_ = keysActive;
    Accell = Mathf::MoveTowards(Accell, GameInput::accelAmount, kAccelStep);
    Brake = Mathf::MoveTowards(Brake, GameInput::brakeAmount, kBrakeStep);
    Handbrake = Mathf::MoveTowards(Handbrake, GameInput::handbrakeAmount, kHandbrakeStep);
}

void CarInput::ApplyInput() {
    VehicleController* c = carController.get();
    if (!c) {
        // A vehicle template without its dynamics: say it once rather than every step.
        if (!reportedMissing_) {
            Debug::LogError("CarInput on \"" + std::string(gameObject()->Name()) +
                            "\": no VehicleController on the object; inputs are not applied");
            reportedMissing_ = true;
        }
        return;
    }
    c->steerInput = Steer;
    c->throttleInput = Accell;
    c->brakeInput = Brake;
    c->handbrakeInput = Handbrake;
}

void CarInput::Reflect(TypeBuilder<CarInput>& t) {
    t.Field("Steer", &CarInput::Steer)
        .Field("Accell", &CarInput::Accell)
        .Field("Brake", &CarInput::Brake)
        .Field("Handbrake", &CarInput::Handbrake);
}

}  // namespace ew
