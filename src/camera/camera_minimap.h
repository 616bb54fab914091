#pragma once
// The map camera: every frame it stands 30 m above the player's vehicle and 5 m off to the
// world's +x side, looking down at 55 degrees along the vehicle's heading.
// Scene wiring: on the map camera (rendering into the HUD minimap's texture). The target is
// the object tagged "Player"; while there is none (the vehicle is placed after the scene
// starts) it is looked for again each frame.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"

namespace ew {

class CameraMinimap : public Behaviour {
public:
    static constexpr Vector3 kOffset{5, 30, 0};  // m, world axes
    static constexpr float kPitch = 55;          // degrees

    Ref<Transform> target;

    void Start() override;
    void LateUpdate() override;

    // Where the map camera stands for a target pose.
    static Vector3 PositionFor(const Vector3& targetPosition) { return targetPosition + kOffset; }
    static Quaternion RotationFor(const Quaternion& targetRotation);

    static void Reflect(TypeBuilder<CameraMinimap>& t) { t.Field("target", &CameraMinimap::target); }
};

}  // namespace ew
