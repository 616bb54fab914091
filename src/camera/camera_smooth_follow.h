#pragma once
// Chase view: behind and above the vehicle, turning with the direction of travel rather than
// with the body, so it keeps its heading while the vehicle stands or spins on the spot.
#include "camera/camera_mode.h"
#include "platform/core/math.h"

namespace ew {

template <class T>
class TypeBuilder;

class CameraSmoothFollow : public CameraMode {
public:
    float distance = 10;           // m behind the target
    float height = 5;              // m above the target
    float viewHeightRatio = 0.5f;  // the rig looks at target + up × height × this
    float heightDamping = 2;       // per frame, not scaled by time (1 or more follows at once)
    float rotationDamping = 3;     // per second
    bool followVelocity = true;
    float velocityDamping = 5;                   // per second
    static constexpr float kMinTravelSpeed = 1;  // m/s; slower movement leaves the heading alone

    Vector3 m_smoothLastPos{0, 0, 0};
    Vector3 m_smoothVelocity{0, 0, 0};
    float m_smoothTargetAngle = 0;  // degrees

    void SetViewConfig(VehicleView* view) override;
    void OnEnable(Transform* rig, Transform* target) override;
    void Reset(Transform* rig, Transform* target) override;
    void Update(Transform* rig, Transform* target) override;

    static void Reflect(TypeBuilder<CameraSmoothFollow>& t);
};

}  // namespace ew
