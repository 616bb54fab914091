#pragma once
// Look left and right: turns its own object about its vertical axis in 5-degree steps, one
// step a frame. KeKanan / KeKiri turn 10 steps (50 degrees) right or left; NoKanan / NoKiri
// come back, stopping when the local yaw, cut to a whole number, is 0 (at most 10 steps).
// Every call starts a routine of its own, so presses close together add up.
// Scene wiring: on the driving camera (below the rig, so the driver view's pose plus this turn
// is what the player sees); the HUD look buttons call KeKiri/KeKanan on press and
// NoKiri/NoKanan on release.
#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/reflect.h"

namespace ew {

class CameraRotate : public Behaviour {
public:
    static constexpr float kStep = 5;  // degrees a frame
    static constexpr int kSteps = 10;

    void KeKanan();
    void NoKanan();
    void KeKiri();
    void NoKiri();

    static void Reflect(TypeBuilder<CameraRotate>& t);

private:
    Coroutine Turn(float step);
    Coroutine Return(float step);
};

}  // namespace ew
