#pragma once
// The showroom camera: orbits `target` at `distance`, turned by a one-finger (or mouse) drag,
// zoomed by a two-finger pinch or the mouse wheel, and, with AutoRotate, turning slowly by
// itself. Drags and pinches that are over a menu control move nothing. Velocities are degrees
// per frame and ease toward their goals by smoothTime × frame time.
//
// Scene wiring (on the menu's camera): target = the showroom vehicle's stand point.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class EventSystem;

class CameraMenu : public Behaviour {
public:
    Ref<Transform> target;
    float distance = 5;
    float lerpDistance = 5;
    float distanceMin = 3;
    float distanceMax = 15;
    float smoothTime = 2;     // 1/s
    float rotationYAxis = 0;  // degrees
    float rotationXAxis = 0;  // degrees, 0..50
    float velocityX = 0;      // degrees per frame
    float velocityY = 0;      // degrees per frame
    bool AutoRotate = false;
    float orbitingSpeed = 0.2f;  // degrees per frame
    float wheelZoomStep = 1.5f;  // m per wheel notch
    bool uiBlocking = false;
    Ref<EventSystem> eventSystem;

    void ResetValues();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<CameraMenu>& t);

private:
    static float Signed(float degrees);  // [0, 360) to (-180, 180]
};

}  // namespace ew
