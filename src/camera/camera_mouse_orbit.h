#pragma once
// Orbit view: one finger (or the mouse held down) swings the view round the vehicle, two
// fingers (or the mouse wheel) pinch the distance; the view stops in front of obstacles.
#include "camera/camera_mode.h"
#include "platform/core/math.h"

namespace ew {

class Camera;
class CameraController;
class EventSystem;
class VehicleController;
template <class T>
class TypeBuilder;

class CameraMouseOrbit : public CameraMode {
public:
    static constexpr float kPitchMin = 2, kPitchMax = 80;  // degrees
    static constexpr float kDragGain = 0.03f;
    static constexpr float kPinchGain = 100000.0f * 3.0f;
    static constexpr float kPinchRate = 1.5f;    // per second
    static constexpr float kEaseRate = 5;        // per second: spin-down and distance easing
    static constexpr float kPivotHeight = 1.5f;  // m above the vehicle's origin

    float distance = 10;  // m, the distance the view eases toward
    float distanceMin = 3;
    float distanceMax = 50;

    float rotationYAxis = 0;  // yaw, degrees
    float rotationXAxis = 0;  // pitch, degrees
    float m_orbitDistance = 10;
    float velocityX = 0, velocityY = 0;
    bool uiBlocking = false;

    Ref<CameraController> controller;
    Ref<VehicleController> m_vehicle;
    Ref<Camera> m_camera;
    Ref<EventSystem> eventSystem;

    void SetViewConfig(VehicleView* view) override;
    void Initialize(Transform* rig) override;
    void OnEnable(Transform* rig, Transform* target) override;
    void Reset(Transform* rig, Transform* target) override;
    void Update(Transform* rig, Transform* target) override;

    static void Reflect(TypeBuilder<CameraMouseOrbit>& t);

private:
    // The lens, read where the renderer's headers are seen; the casts live in
    // camera_mouse_orbit_collision.cpp beside the vehicle's.
    struct Lens {
        bool present = false;
        float nearPlane = 0;
        float fieldOfView = 0;  // vertical, degrees
    };
    void PlaceRig(Transform* rig, const Vector3& origin, const Lens& lens) const;
    void ReadPointers(float dt);
};

}  // namespace ew
