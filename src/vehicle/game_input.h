#pragma once
// The four driver requests the HUD writes. They are process-wide: they survive scene loads
// until the next writer, and CarInput ramps the vehicle's inputs toward them.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class GameInput : public Behaviour {
public:
    static inline float accelAmount = 0;      // -1 … 1, negative drives backwards
    static inline float steerAmount = 0;      // -1 left … 1 right (buttons mode)
    static inline float brakeAmount = 0;      // 0 … 1
    static inline float handbrakeAmount = 0;  // 0 … 1

    void VehicleAccel(float amount) { accelAmount = amount; }
    void VehicleSteer(float amount) { steerAmount = amount; }
    void VehicleBrake(float amount) { brakeAmount = amount; }
    void VehicleHandbrake(float amount) { handbrakeAmount = amount; }

    static void ZeroAll() { accelAmount = steerAmount = brakeAmount = handbrakeAmount = 0; }

    static void Reflect(TypeBuilder<GameInput>& t) {
        t.Method("VehicleAccel", &GameInput::VehicleAccel)
            .Method("VehicleSteer", &GameInput::VehicleSteer)
            .Method("VehicleBrake", &GameInput::VehicleBrake)
            .Method("VehicleHandbrake", &GameInput::VehicleHandbrake);
    }
};

}  // namespace ew
